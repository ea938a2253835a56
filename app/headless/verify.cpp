// The exhaustive check: breadth-first exploration by replay, the rules on every transition, and
// the liveness bounds as longest paths over the strongly connected parts of the state graph.
#include "app/headless/verify.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>

#include "app/headless/headless_program.h"
#include "app/platform/keys.h"
#include "control/System1T1P.h"
#include "control/System2T2P.h"

namespace headless {
namespace {

// A frame long enough for any step to fall due.
constexpr float kStepFrame = 10.0f;
// A guard against a controller whose states never repeat.
constexpr std::size_t kMostStates = 100000;
// Violations written out per system; the rest are counted.
constexpr std::size_t kWrittenViolations = 20;

void Put(std::string& key, const Device& device) {
  key += static_cast<char>(device.get_state());
  key += static_cast<char>(device.get_blinking());
  const float delay = device.get_timedelay();
  char bytes[sizeof delay];
  std::memcpy(bytes, &delay, sizeof delay);
  key.append(bytes, sizeof delay);
}

void Put(std::string& key, const Lamp& lamp) {
  Put(key, static_cast<const Device&>(lamp));
  key += static_cast<char>(lamp.get_color());
}

void Put(std::string& key, const TrafficLight& light) {
  Put(key, static_cast<const Device&>(light));
  key += static_cast<char>(light.get_trafficstate());
  for (const Lamp* lamp : {light.get_redlamp(), light.get_orangelamp(), light.get_greenlamp()})
    Put(key, *lamp);
}

void Put(std::string& key, const PedestrianLight& light) {
  Put(key, static_cast<const Device&>(light));
  key += static_cast<char>(light.get_pedstate());
  for (const Lamp* lamp : {light.get_redlamp(), light.get_greenlamp()})
    Put(key, *lamp);
}

void Put(std::string& key, const Lightsystem& system, int phase) {
  Put(key, static_cast<const Device&>(system));
  key += static_cast<char>(system.get_pedrequest());
  key += static_cast<char>(phase);
}

// Every field that decides what the program does next with its current system.
std::string StateKey(CRender& render) {
  std::string key(1, render.get_nexttime() <= render.get_simtime() ? 'D' : 'W');
  if (render.get_activesystem() == 1) {
    const System2T2P& s = *render.GetSystem2();
    Put(key, s, s.get_phase());
    Put(key, *s.get_traflightNS());
    Put(key, *s.get_traflightEW());
    Put(key, *s.get_pedlightNS());
    Put(key, *s.get_pedlightEW());
  } else {
    const System1T1P& s = *render.GetSystem1();
    Put(key, s, s.get_phase());
    Put(key, *s.get_traflight());
    Put(key, *s.get_pedlight());
  }
  return key;
}

// A fresh program at the start of the system of `kind`, driven frame by frame.
class Replay {
 public:
  Replay(safety::Kind kind, SystemMakers makers) : program_(makers) {
    CRender& render = program_.Render();
    render.SetViolationReports(false);
    if ((render.get_activesystem() == 0) != (kind == safety::Kind::crossing))
      render.SwitchSystem();
  }

  void Frame(std::uint8_t inputs) {
    ScriptedKeyboard& keys = program_.Keys();
    keys.Set(kKeyR, (inputs & kInputR) != 0);
    keys.Set(kKeyO, (inputs & kInputO) != 0);
    keys.Set(kKeyA, (inputs & kInputA) != 0);
    keys.Set(kKeyB, (inputs & kInputB) != 0);
    program_.Frame((inputs & kInputStep) != 0 ? kStepFrame : 0.0f);
    keys.ReleaseAll();
  }

  CRender& Render() { return program_.Render(); }

 private:
  HeadlessProgram program_;
};

// Inputs frame by frame, InputBits each.
using Path = std::vector<std::uint8_t>;

struct Node {
  std::string key;
  Path path;  // shortest inputs from the start
  safety::SignalView view;
  float delay = 0.0f;  // seconds from this state to its next step
};

struct Edge {
  std::size_t from = 0;
  std::size_t to = 0;
  std::uint8_t inputs = 0;
};

struct Graph {
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  std::vector<std::vector<std::size_t>> out;  // edge indices per node
};

Node Observe(CRender& render, std::vector<std::uint8_t> path) {
  Node node;
  node.key = StateKey(render);
  node.path = std::move(path);
  node.view = render.CurrentSignals();
  node.delay = render.get_nexttime() > render.get_simtime()
                   ? static_cast<float>(render.get_nexttime() - render.get_simtime())
                   : 0.0f;
  return node;
}

void AddViolation(SystemReport& report, std::vector<std::string>& seen, const std::string& rule,
                  std::vector<std::uint8_t> inputs) {
  if (std::find(seen.begin(), seen.end(), rule) != seen.end())
    return;
  seen.push_back(rule);
  report.violations.push_back(Violation{rule, std::move(inputs), {}});
}

// Breadth first from the start; every transition checked against the rules.
bool BuildGraph(safety::Kind kind, SystemMakers makers, Graph& graph, SystemReport& report) {
  std::map<std::string, std::size_t> index;
  std::vector<std::string> seen;
  {
    Replay start(kind, makers);
    graph.nodes.push_back(Observe(start.Render(), {}));
    index[graph.nodes.back().key] = 0;
  }
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    for (unsigned inputs = 0; inputs < kInputCombinations; ++inputs) {
      std::vector<std::uint8_t> path = graph.nodes[n].path;
      path.push_back(static_cast<std::uint8_t>(inputs));
      Replay replay(kind, makers);
      for (const std::uint8_t frame : path)
        replay.Frame(frame);
      Node next = Observe(replay.Render(), path);
      const std::string broken = safety::CheckTransition(graph.nodes[n].view, next.view);
      if (!broken.empty())
        AddViolation(report, seen, broken, path);
      const auto [it, added] = index.emplace(next.key, graph.nodes.size());
      if (added) {
        if (graph.nodes.size() >= kMostStates)
          return false;
        graph.nodes.push_back(std::move(next));
      }
      graph.edges.push_back(Edge{n, it->second, static_cast<std::uint8_t>(inputs)});
    }
  }
  graph.out.assign(graph.nodes.size(), {});
  for (std::size_t e = 0; e < graph.edges.size(); ++e)
    graph.out[graph.edges[e].from].push_back(e);
  return true;
}

// A graph of obligations: nodes where something is owed, edges that keep it owed, edges that
// fulfil it (exits), each with the steps and seconds it takes.
struct Obligation {
  std::vector<std::vector<std::size_t>> next;  // per node: indices into `arcs`
  struct Arc {
    std::size_t to = 0;  // a node, or kExit
    int steps = 0;
    double seconds = 0.0;
    std::uint8_t inputs = 0;
  };
  std::vector<Arc> arcs;
  static constexpr std::size_t kExit = static_cast<std::size_t>(-1);
};

// Strongly connected components, numbered so that every arc leads to a component of the same or a
// lower number (Tarjan's order), iteratively.
std::vector<std::size_t> Components(const Obligation& g, std::size_t& count) {
  const std::size_t n = g.next.size();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> order(n, kNone), low(n, 0), component(n, kNone), stack;
  std::vector<std::pair<std::size_t, std::size_t>> work;  // node, next arc position
  std::size_t counter = 0;
  count = 0;
  for (std::size_t root = 0; root < n; ++root) {
    if (order[root] != kNone)
      continue;
    work.push_back({root, 0});
    order[root] = low[root] = counter++;
    stack.push_back(root);
    while (!work.empty()) {
      auto& [v, position] = work.back();
      if (position < g.next[v].size()) {
        const std::size_t w = g.arcs[g.next[v][position++]].to;
        if (w == Obligation::kExit)
          continue;
        if (order[w] == kNone) {
          order[w] = low[w] = counter++;
          stack.push_back(w);
          work.push_back({w, 0});
        } else if (component[w] == kNone) {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      const std::size_t done = v;
      work.pop_back();
      if (!work.empty())
        low[work.back().first] = std::min(low[work.back().first], low[done]);
      if (low[done] != order[done])
        continue;
      std::size_t w = kNone;
      do {
        w = stack.back();
        stack.pop_back();
        component[w] = count;
      } while (w != done);
      ++count;
    }
  }
  return component;
}

// The longest number of steps (and seconds) until an exit, over every node; a step taken inside
// a component means a run that never exits: `cycleArc` then names such an arc.
Bound Longest(const Obligation& g, std::size_t& cycleArc) {
  Bound bound;
  std::size_t count = 0;
  const std::vector<std::size_t> component = Components(g, count);
  std::vector<int> steps(count, 0);
  std::vector<double> seconds(count, 0.0);
  std::vector<std::vector<std::size_t>> members(count);
  for (std::size_t v = 0; v < g.next.size(); ++v)
    members[component[v]].push_back(v);
  cycleArc = Obligation::kExit;
  for (std::size_t c = 0; c < count; ++c) {
    for (const std::size_t v : members[c]) {
      for (const std::size_t a : g.next[v]) {
        const Obligation::Arc& arc = g.arcs[a];
        const bool inside = arc.to != Obligation::kExit && component[arc.to] == c;
        if (inside && arc.steps > 0 && cycleArc == Obligation::kExit)
          cycleArc = a;
        if (inside)
          continue;
        const bool exit = arc.to == Obligation::kExit;
        steps[c] = std::max(steps[c], arc.steps + (exit ? 0 : steps[component[arc.to]]));
        seconds[c] = std::max(seconds[c], arc.seconds + (exit ? 0.0 : seconds[component[arc.to]]));
      }
    }
    bound.steps = std::max(bound.steps, steps[c]);
    bound.seconds = std::max(bound.seconds, seconds[c]);
  }
  bound.bounded = cycleArc == Obligation::kExit;
  return bound;
}

bool Green(const safety::SignalView& view, std::size_t head) {
  return (view.lamps[head] & safety::kGreen) != 0;
}

bool On(const safety::SignalView& view) {
  return view.mode == safety::Mode::on;
}

// The obligation "head `head` shows green" over the crossroads' states while it stays on.
Obligation HeadObligation(const Graph& graph, std::size_t head, std::vector<Path>& pathOf) {
  Obligation g;
  std::vector<std::size_t> local(graph.nodes.size(), Obligation::kExit);
  for (std::size_t v = 0; v < graph.nodes.size(); ++v) {
    const Node& node = graph.nodes[v];
    if (!On(node.view) || Green(node.view, head))
      continue;
    local[v] = g.next.size();
    pathOf.push_back(node.path);
    g.next.emplace_back();
  }
  for (const Edge& e : graph.edges) {
    if (local[e.from] == Obligation::kExit || (e.inputs & kInputO) != 0)
      continue;
    const Node& to = graph.nodes[e.to];
    const bool exit = Green(to.view, head);
    if (!exit && local[e.to] == Obligation::kExit)
      continue;
    const bool step = (e.inputs & kInputStep) != 0;
    g.next[local[e.from]].push_back(g.arcs.size());
    g.arcs.push_back(Obligation::Arc{exit ? Obligation::kExit : local[e.to], step ? 1 : 0,
                                     step ? graph.nodes[e.from].delay : 0.0, e.inputs});
  }
  return g;
}

// The crossing's obligation "a request is served": states paired with whether a request waits for
// the pedestrians' green. A request counts when made while the system is on and the pedestrians do
// not see green; switching off (or blinking) forgets it, as a restart of the crossing.
Obligation RequestObligation(const Graph& graph, std::vector<Path>& pathOf) {
  constexpr std::size_t kPedestrians = 1;
  const std::size_t n = graph.nodes.size();
  // Product nodes v * 2 + waiting, reachable from the start without a request waiting.
  std::vector<bool> reached(2 * n, false);
  std::vector<Path> paths(2 * n);
  std::vector<std::size_t> queue = {0};
  reached[0] = true;
  const auto waitingAfter = [&](const Edge& e, bool waiting) {
    const Node& to = graph.nodes[e.to];
    const bool served = Green(to.view, kPedestrians);
    const bool request =
        (e.inputs & kInputR) != 0 && !Green(graph.nodes[e.from].view, kPedestrians);
    return On(to.view) && !served && (waiting || request);
  };
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const std::size_t p = queue[q];
    for (const std::size_t e : graph.out[p / 2]) {
      const std::size_t next =
          graph.edges[e].to * 2 + (waitingAfter(graph.edges[e], p % 2) ? 1 : 0);
      if (!reached[next]) {
        reached[next] = true;
        paths[next] = paths[p];
        paths[next].push_back(graph.edges[e].inputs);
        queue.push_back(next);
      }
    }
  }
  Obligation g;
  std::vector<std::size_t> local(2 * n, Obligation::kExit);
  for (std::size_t p = 1; p < 2 * n; p += 2) {
    if (!reached[p] || !On(graph.nodes[p / 2].view))
      continue;
    local[p] = g.next.size();
    pathOf.push_back(paths[p]);
    g.next.emplace_back();
  }
  for (std::size_t p = 1; p < 2 * n; p += 2) {
    if (local[p] == Obligation::kExit)
      continue;
    for (const std::size_t e : graph.out[p / 2]) {
      const Edge& edge = graph.edges[e];
      if ((edge.inputs & kInputO) != 0)
        continue;
      const bool waiting = waitingAfter(edge, true);
      const std::size_t next = edge.to * 2 + (waiting ? 1 : 0);
      if (waiting && local[next] == Obligation::kExit)
        continue;
      const bool step = (edge.inputs & kInputStep) != 0;
      g.next[local[p]].push_back(g.arcs.size());
      g.arcs.push_back(Obligation::Arc{waiting ? local[next] : Obligation::kExit, step ? 1 : 0,
                                       step ? graph.nodes[edge.from].delay : 0.0, edge.inputs});
    }
  }
  return g;
}

// The inputs of a cycle that starts with `arc` and comes back to where it began, within `g`.
std::vector<std::uint8_t> CycleThrough(const Obligation& g, std::size_t arc,
                                       const std::vector<std::size_t>& fromOf) {
  const std::size_t start = fromOf[arc];
  const std::size_t target = g.arcs[arc].to;
  std::vector<std::uint8_t> cycle = {g.arcs[arc].inputs};
  if (target == start)
    return cycle;
  // Breadth first from the arc's end back to its start; both lie in one component.
  std::vector<std::size_t> via(g.next.size(), Obligation::kExit);
  std::vector<std::size_t> queue = {target};
  for (std::size_t q = 0; q < queue.size() && via[start] == Obligation::kExit; ++q) {
    for (const std::size_t a : g.next[queue[q]]) {
      const std::size_t w = g.arcs[a].to;
      if (w == Obligation::kExit || w == target || via[w] != Obligation::kExit)
        continue;
      via[w] = a;
      queue.push_back(w);
    }
  }
  std::vector<std::uint8_t> back;
  for (std::size_t v = start; v != target && via[v] != Obligation::kExit; v = fromOf[via[v]])
    back.push_back(g.arcs[via[v]].inputs);
  cycle.insert(cycle.end(), back.rbegin(), back.rend());
  return cycle;
}

void CheckBound(const Obligation& g, const std::vector<Path>& pathOf, const std::string& what,
                SystemReport& report) {
  std::size_t cycleArc = Obligation::kExit;
  Bound bound = Longest(g, cycleArc);
  bound.what = what;
  report.bounds.push_back(bound);
  if (bound.bounded)
    return;
  std::vector<std::size_t> fromOf(g.arcs.size(), 0);
  for (std::size_t v = 0; v < g.next.size(); ++v) {
    for (const std::size_t a : g.next[v])
      fromOf[a] = v;
  }
  Violation violation;
  violation.rule = what + ": never, on a run that keeps the system on";
  violation.inputs = pathOf[fromOf[cycleArc]];
  violation.cycle = CycleThrough(g, cycleArc, fromOf);
  report.violations.push_back(violation);
}

void CheckLiveness(safety::Kind kind, const Graph& graph, SystemReport& report) {
  if (kind == safety::Kind::crossing) {
    std::vector<Path> pathOf;
    const Obligation g = RequestObligation(graph, pathOf);
    CheckBound(g, pathOf, "a request is served (Pedestrians green)", report);
    return;
  }
  for (std::size_t head = 0; head < safety::HeadCount(kind); ++head) {
    std::vector<Path> pathOf;
    const Obligation g = HeadObligation(graph, head, pathOf);
    CheckBound(g, pathOf, std::string(safety::HeadLabel(kind, head)) + " green", report);
  }
}

std::string Sequence(const std::vector<std::uint8_t>& inputs) {
  std::string out;
  for (const std::uint8_t frame : inputs) {
    if (!out.empty())
      out += ' ';
    out += InputName(frame);
  }
  return out;
}

void Write(std::ostream& out, const SystemReport& report) {
  out << safety::KindId(report.kind)
      << (report.kind == safety::Kind::crossing ? " (SYSTEM 1T1P)" : " (SYSTEM 2T2P)") << ": "
      << report.states << " states, " << report.transitions << " transitions (" << report.distinct
      << " between distinct states), " << report.violations.size() << " violations\n";
  for (const Bound& bound : report.bounds) {
    if (!bound.bounded)
      continue;
    out << "  " << bound.what << " within " << bound.steps << " steps while on (at most "
        << bound.seconds << " s)\n";
  }
  for (std::size_t i = 0; i < report.violations.size() && i < kWrittenViolations; ++i) {
    const Violation& v = report.violations[i];
    out << "  VIOLATION: " << v.rule << "\n    keys from the start: " << Sequence(v.inputs) << "\n";
    if (!v.cycle.empty())
      out << "    then again and again: " << Sequence(v.cycle) << "\n";
  }
  if (report.violations.size() > kWrittenViolations)
    out << "  and " << report.violations.size() - kWrittenViolations << " more violations\n";
}

}  // namespace

std::string InputName(std::uint8_t inputs) {
  static constexpr std::pair<std::uint8_t, const char*> kNames[] = {
      {kInputR, "R"}, {kInputO, "O"}, {kInputA, "A"}, {kInputB, "B"}, {kInputStep, "step"}};
  std::string name;
  for (const auto& [bit, text] : kNames) {
    if ((inputs & bit) == 0)
      continue;
    if (!name.empty())
      name += '+';
    name += text;
  }
  return name.empty() ? "-" : name;
}

SystemReport Explore(safety::Kind kind, SystemMakers makers) {
  SystemReport report;
  report.kind = kind;
  Graph graph;
  if (!BuildGraph(kind, makers, graph, report)) {
    report.violations.push_back(
        Violation{"more than " + std::to_string(kMostStates) + " states: not explored", {}, {}});
  }
  report.states = graph.nodes.size();
  report.transitions = graph.edges.size();
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const Edge& e : graph.edges)
    pairs.emplace_back(e.from, e.to);
  std::sort(pairs.begin(), pairs.end());
  report.distinct =
      static_cast<std::size_t>(std::unique(pairs.begin(), pairs.end()) - pairs.begin());
  if (graph.out.size() == graph.nodes.size())
    CheckLiveness(kind, graph, report);
  return report;
}

int RunVerify(std::ostream& out, SystemMakers makers) {
  std::size_t violations = 0;
  for (const safety::Kind kind : {safety::Kind::crossroads, safety::Kind::crossing}) {
    const SystemReport report = Explore(kind, makers);
    Write(out, report);
    violations += report.violations.size();
  }
  out << (violations == 0 ? "no violation: every rule holds in every reachable state\n"
                          : "safety check failed\n");
  return violations == 0 ? 0 : 3;
}

}  // namespace headless
