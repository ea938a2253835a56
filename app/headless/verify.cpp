// The exhaustive check: breadth-first exploration by replay, the rules on every transition, and
// the liveness bounds as longest paths over the strongly connected parts of the state graph.
#include "app/headless/verify.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>

#include "sim/Simulation.h"

namespace headless {
namespace {

// A frame long enough for any step to fall due: longer than any delay a controller sets.
constexpr float kStepFrame = 3600.0f;
// A guard against a controller whose states never repeat.
constexpr std::size_t kMostStates = 100000;
// Violations written out per system; the rest are counted.
constexpr std::size_t kWrittenViolations = 20;

// A figure of seconds as the report writes it.
std::string Figure(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// Every field that decides what the simulation does next with its junction.
std::string StateKey(const sim::Simulation& simulation) {
  std::string key(1, simulation.NextStep() <= simulation.Now() ? 'D' : 'W');
  sim::TypeOf(simulation.Current()).putState(simulation.System(), key);
  return key;
}

// The program that times junction `kind`: its own where a file describes it, else the run's.
const programs::SignalProgram* ProgramFor(junction::Kind kind, const Explored& explored) {
  for (const sim::Setup::FileProgram& file : explored.filePrograms) {
    if (file.kind == kind)
      return file.program;
  }
  return explored.program;
}

sim::Setup SetupFor(junction::Kind kind, const Explored& explored) {
  sim::Setup setup;
  setup.start = kind;
  setup.program = explored.program;
  setup.filePrograms = explored.filePrograms;
  setup.makers = explored.makers;
  return setup;
}

// Whether junction `kind` runs by its detectors under `explored`.
bool Actuated(junction::Kind kind, const Explored& explored) {
  const programs::SignalProgram* program = ProgramFor(kind, explored);
  return junction::IsFile(kind) && program != nullptr && program->stagePlan != nullptr &&
         program->stagePlan->actuated;
}

// Per head of junction `kind`, the first of its detectors (the demand input's), or none.
std::vector<std::optional<std::uint8_t>> DemandDetectors(junction::Kind kind,
                                                         const Explored& explored) {
  const junction::Description& junction = junction::Describe(kind);
  std::vector<std::optional<std::uint8_t>> first(junction.HeadCount());
  if (!Actuated(kind, explored))
    return first;
  for (std::size_t d = junction.detectors.size(); d-- > 0;) {
    if (junction.detectors[d].head < first.size())
      first[junction.detectors[d].head] = static_cast<std::uint8_t>(d);
  }
  return first;
}

// A fresh simulation at the start of junction `kind`, driven frame by frame.
class Replay {
 public:
  Replay(junction::Kind kind, const Explored& explored,
         const std::vector<std::optional<std::uint8_t>>& detectors)
      : simulation_(SetupFor(kind, explored)), detectors_(detectors) {
    simulation_.SetViolationReports(false);
  }

  void Frame(FrameInputs inputs) {
    static constexpr std::pair<std::uint8_t, sim::Input> kBits[] = {{kInputR, sim::Input::request},
                                                                    {kInputO, sim::Input::off},
                                                                    {kInputA, sim::Input::on},
                                                                    {kInputB, sim::Input::blink}};
    std::array<sim::Event, 4 + junction::kMaxHeads> events{};
    std::size_t count = 0;
    for (const auto& [bit, input] : kBits) {
      if ((inputs & bit) != 0)
        events[count++] = sim::Event{input, false};
    }
    for (std::size_t head = 0; head < detectors_.size(); ++head) {
      if ((inputs & DemandBit(head)) != 0 && detectors_[head])
        events[count++] = sim::Event{sim::Input::detector, false, *detectors_[head]};
    }
    simulation_.Frame((inputs & kInputStep) != 0 ? kStepFrame : 0.0f,
                      sim::Events(events.data(), count));
  }

  const sim::Simulation& Simulation() const { return simulation_; }

 private:
  sim::Simulation simulation_;
  const std::vector<std::optional<std::uint8_t>>& detectors_;
};

// Inputs frame by frame.
using Path = std::vector<FrameInputs>;

struct Node {
  std::string key;
  Path path;  // shortest inputs from the start
  safety::SignalView view;
  float delay = 0.0f;  // seconds from this state to its next step
};

struct Edge {
  std::size_t from = 0;
  std::size_t to = 0;
  FrameInputs inputs = 0;
};

struct Graph {
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  std::vector<std::vector<std::size_t>> out;  // edge indices per node
};

Node Observe(const sim::Simulation& simulation, Path path) {
  Node node;
  node.key = StateKey(simulation);
  node.path = std::move(path);
  node.view = simulation.Signals();
  node.delay = simulation.NextStep() > simulation.Now()
                   ? static_cast<float>(simulation.NextStep() - simulation.Now())
                   : 0.0f;
  return node;
}

void AddViolation(SystemReport& report, std::vector<std::string>& seen, const std::string& rule,
                  Path inputs) {
  if (std::find(seen.begin(), seen.end(), rule) != seen.end())
    return;
  seen.push_back(rule);
  report.violations.push_back(Violation{rule, std::move(inputs), {}});
}

// Every set of demands explored in a state whose step falls due at once, up to this many heads.
constexpr std::size_t kMostDemandsTogether = 8;

// The frames explored from a state: the key combinations, and the demands (see verify.h).
std::vector<FrameInputs> Alphabet(bool due, const std::vector<std::size_t>& demanded) {
  std::vector<FrameInputs> frames;
  for (FrameInputs keys = 0; keys < kInputCombinations; ++keys)
    frames.push_back(keys);
  std::vector<FrameInputs> demands;
  if (due && demanded.size() <= kMostDemandsTogether) {
    for (std::size_t set = 1; set < (std::size_t{1} << demanded.size()); ++set) {
      FrameInputs bits = 0;
      for (std::size_t i = 0; i < demanded.size(); ++i)
        bits |= (set >> i & 1u) != 0 ? DemandBit(demanded[i]) : 0;
      demands.push_back(bits);
    }
  } else {
    for (const std::size_t head : demanded)
      demands.push_back(DemandBit(head));
  }
  for (const FrameInputs demand : demands) {
    frames.push_back(demand);
    frames.push_back(demand | kInputStep);
  }
  return frames;
}

// Breadth first from the start; every transition checked against the rules.
bool BuildGraph(junction::Kind kind, const Explored& explored, Graph& graph, SystemReport& report) {
  const programs::SignalProgram* program = ProgramFor(kind, explored);
  const safety::Expectations expected =
      sim::Covers(kind, program) ? sim::TypeOf(kind).expect(*program) : safety::Expectations{};
  std::map<std::string, std::size_t> index;
  std::vector<std::string> seen;
  const std::vector<std::optional<std::uint8_t>> detectors = DemandDetectors(kind, explored);
  std::vector<std::size_t> demanded;
  for (std::size_t head = 0; head < detectors.size(); ++head) {
    if (detectors[head])
      demanded.push_back(head);
  }
  {
    Replay start(kind, explored, detectors);
    graph.nodes.push_back(Observe(start.Simulation(), {}));
    index[graph.nodes.back().key] = 0;
  }
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    for (const FrameInputs inputs : Alphabet(graph.nodes[n].key[0] == 'D', demanded)) {
      Path path = graph.nodes[n].path;
      path.push_back(inputs);
      Replay replay(kind, explored, detectors);
      for (const FrameInputs frame : path)
        replay.Frame(frame);
      Node next = Observe(replay.Simulation(), path);
      const std::string broken = safety::CheckTransition(graph.nodes[n].view, next.view, expected);
      if (!broken.empty())
        AddViolation(report, seen, broken, path);
      const auto [it, added] = index.emplace(next.key, graph.nodes.size());
      if (added) {
        if (graph.nodes.size() >= kMostStates)
          return false;
        graph.nodes.push_back(std::move(next));
      }
      graph.edges.push_back(Edge{n, it->second, inputs});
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
    FrameInputs inputs = 0;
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

// The obligation of the state graph paired with one thing owed: `owedAfter(edge, owed)` says
// whether it is owed after `edge`, from a state that owes it or not. Its nodes are the states
// reachable from the start owing it while the system is on (the shortest inputs to each in
// `pathOf`); an arc that pays it exits; switching off leaves it.
template <typename OwedAfter>
Obligation OwedObligation(const Graph& graph, const OwedAfter& owedAfter,
                          std::vector<Path>& pathOf) {
  const std::size_t n = graph.nodes.size();
  // Product nodes v * 2 + owed, reached from the start owing nothing.
  std::vector<bool> reached(2 * n, false);
  std::vector<Path> paths(2 * n);
  std::vector<std::size_t> queue = {0};
  reached[0] = true;
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const std::size_t p = queue[q];
    for (const std::size_t e : graph.out[p / 2]) {
      const std::size_t next = graph.edges[e].to * 2 + (owedAfter(graph.edges[e], p % 2) ? 1 : 0);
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
      const bool owed = owedAfter(edge, true);
      const std::size_t next = edge.to * 2 + 1;
      if (owed && local[next] == Obligation::kExit)
        continue;
      const bool step = (edge.inputs & kInputStep) != 0;
      g.next[local[p]].push_back(g.arcs.size());
      g.arcs.push_back(Obligation::Arc{owed ? local[next] : Obligation::kExit, step ? 1 : 0,
                                       step ? graph.nodes[edge.from].delay : 0.0, edge.inputs});
    }
  }
  return g;
}

// The obligation "a request for head `head` is served": states paired with whether a request
// (an input of `bit`) waits for the head's green. A request counts when made while the system is
// on and the head does not show green; switching off (or blinking) forgets it, as a restart.
// The crossing's request key asks for its pedestrians' green, a demand for a head for its own.
Obligation RequestObligation(const Graph& graph, std::size_t head, FrameInputs bit,
                             std::vector<Path>& pathOf) {
  const auto waitingAfter = [&](const Edge& e, bool waiting) {
    const Node& to = graph.nodes[e.to];
    const bool served = Green(to.view, head);
    const bool request = (e.inputs & bit) != 0 && !Green(graph.nodes[e.from].view, head);
    return On(to.view) && !served && (waiting || request);
  };
  return OwedObligation(graph, waitingAfter, pathOf);
}

// The inputs of a cycle that starts with `arc` and comes back to where it began, within `g`.
Path CycleThrough(const Obligation& g, std::size_t arc, const std::vector<std::size_t>& fromOf) {
  const std::size_t start = fromOf[arc];
  const std::size_t target = g.arcs[arc].to;
  Path cycle = {g.arcs[arc].inputs};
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
  Path back;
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

// The obligation "head `head`'s green ends" from where, while it shows green, a demand was made
// for a head outside `stage`, the heads of the head's stages; it ends when the head shows other
// than green.
Obligation GreenEndObligation(const Graph& graph, std::size_t head,
                              const std::vector<std::size_t>& stage, std::vector<Path>& pathOf) {
  const auto outside = [&](FrameInputs inputs, const safety::SignalView& view) {
    for (std::size_t other = 0; other < junction::kMaxHeads; ++other) {
      if ((inputs & DemandBit(other)) != 0 && !Green(view, other) &&
          std::find(stage.begin(), stage.end(), other) == stage.end()) {
        return true;
      }
    }
    return false;
  };
  const auto owedAfter = [&](const Edge& e, bool owed) {
    const Node& to = graph.nodes[e.to];
    return On(to.view) && Green(to.view, head) &&
           (owed || outside(e.inputs, graph.nodes[e.from].view));
  };
  return OwedObligation(graph, owedAfter, pathOf);
}

// The longest from the end of stage `from`'s green to the start of stage `to`'s when `to` follows
// it: the amber and red-amber, or the longest intergreen from a head that ends to one that starts.
programs::Millis Transition(const programs::StagePlan& plan, std::size_t from, std::size_t to) {
  const std::vector<std::size_t>& ending = plan.stages[from].heads;
  const std::vector<std::size_t>& starting = plan.stages[to].heads;
  const auto in = [](const std::vector<std::size_t>& heads, std::size_t head) {
    return std::find(heads.begin(), heads.end(), head) != heads.end();
  };
  programs::Millis longest = plan.amber + plan.redAmber;
  for (const std::size_t clearing : ending) {
    for (const std::size_t entering : starting) {
      if (!in(starting, clearing) && !in(ending, entering))
        longest = std::max(longest, plan.intergreens[clearing][entering]);
    }
  }
  return longest;
}

// The longest a green of `head` may last once a group outside all its stages (`stages`, in the
// program's order) is called: the maximum greens of its stages and, where it is in several, the
// transitions between them, in which it stays green when the stages between are skipped (every
// transition from one of its stages to the next but the longest, where the called group's stage
// comes); for a pedestrian head the red-amber before it, when its green starts already.
double LongestGreen(const programs::StagePlan& plan, const std::vector<std::size_t>& stages,
                    std::size_t head) {
  programs::Millis longest{0};
  std::vector<programs::Millis> transitions;
  for (std::size_t k = 0; k < stages.size(); ++k) {
    const programs::StagePlan::Stage& s = plan.stages[stages[k]];
    longest += s.actuated ? s.maxGreen : s.green;
    if (stages.size() > 1)
      transitions.push_back(Transition(plan, stages[k], stages[(k + 1) % stages.size()]));
  }
  std::sort(transitions.begin(), transitions.end());
  for (std::size_t k = 0; k + 1 < transitions.size(); ++k)
    longest += transitions[k];
  const bool traffic = plan.junction->IsTraffic(head);
  return programs::Seconds(longest + (traffic ? programs::Millis{0} : plan.redAmber));
}

// For a junction run by its detectors: every demand served, and every green of a head ended by
// the maximum greens of its stages (and the transitions between them) once a head outside its
// stages is called.
void CheckActuated(junction::Kind kind, const Explored& explored, const Graph& graph,
                   SystemReport& report) {
  const junction::Description& junction = junction::Describe(kind);
  const programs::StagePlan& plan = *ProgramFor(kind, explored)->stagePlan;
  const std::vector<std::optional<std::uint8_t>> detectors = DemandDetectors(kind, explored);
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    const std::string label = junction.heads[head].label;
    std::vector<Path> pathOf;
    if (detectors[head]) {
      const Obligation g = RequestObligation(graph, head, DemandBit(head), pathOf);
      CheckBound(g, pathOf, "a call of " + label + " is served (" + label + " green)", report);
    } else {
      const Obligation g = HeadObligation(graph, head, pathOf);
      CheckBound(g, pathOf, label + " green", report);
    }
  }
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    std::vector<std::size_t> stages;
    for (std::size_t k = 0; k < plan.stages.size(); ++k) {
      const std::vector<std::size_t>& heads = plan.stages[k].heads;
      if (std::find(heads.begin(), heads.end(), head) != heads.end())
        stages.push_back(k);
    }
    if (stages.empty())
      continue;
    std::vector<std::size_t> alongside;
    for (const std::size_t k : stages)
      alongside.insert(alongside.end(), plan.stages[k].heads.begin(), plan.stages[k].heads.end());
    std::vector<Path> pathOf;
    const Obligation g = GreenEndObligation(graph, head, alongside, pathOf);
    const std::string label = junction.heads[head].label;
    const std::string what = label + " green ends once another group is called";
    const std::size_t before = report.violations.size();
    CheckBound(g, pathOf, what, report);
    const Bound& bound = report.bounds.back();
    const double longest = LongestGreen(plan, stages, head);
    if (report.violations.size() == before && bound.seconds > longest + 1e-9) {
      std::size_t worst = 0;
      for (std::size_t v = 0; v < pathOf.size(); ++v) {
        if (pathOf[v].size() < pathOf[worst].size())
          worst = v;
      }
      report.violations.push_back(Violation{what + ": after up to " + Figure(bound.seconds) +
                                                " s, longer than its maximum green (" +
                                                Figure(longest) + " s)",
                                            pathOf.empty() ? Path{} : pathOf[worst],
                                            {}});
    }
  }
}

void CheckLiveness(junction::Kind kind, const Explored& explored, const Graph& graph,
                   SystemReport& report) {
  if (kind == junction::Kind::crossing) {
    std::vector<Path> pathOf;
    const Obligation g = RequestObligation(graph, 1, kInputR, pathOf);
    CheckBound(g, pathOf, "a request is served (Pedestrians green)", report);
    return;
  }
  if (Actuated(kind, explored)) {
    CheckActuated(kind, explored, graph, report);
    return;
  }
  const junction::Description& junction = junction::Describe(kind);
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    std::vector<Path> pathOf;
    const Obligation g = HeadObligation(graph, head, pathOf);
    CheckBound(g, pathOf, std::string(junction.heads[head].label) + " green", report);
  }
}

std::string Sequence(const Path& inputs, const junction::Description& junction) {
  std::string out;
  for (const FrameInputs frame : inputs) {
    if (!out.empty())
      out += ' ';
    out += InputName(frame, &junction);
  }
  return out;
}

void Write(std::ostream& out, const SystemReport& report) {
  const junction::Description& junction = junction::Describe(report.kind);
  out << junction.id << " (" << junction.system << "): " << report.states << " states, "
      << report.transitions << " transitions (" << report.distinct << " between distinct states), "
      << report.violations.size() << " violations\n";
  for (const Bound& bound : report.bounds) {
    if (!bound.bounded)
      continue;
    out << "  " << bound.what << " within " << bound.steps << " steps while on (at most "
        << bound.seconds << " s)\n";
  }
  for (std::size_t i = 0; i < report.violations.size() && i < kWrittenViolations; ++i) {
    const Violation& v = report.violations[i];
    out << "  VIOLATION: " << v.rule
        << "\n    keys from the start: " << Sequence(v.inputs, junction) << "\n";
    if (!v.cycle.empty())
      out << "    then again and again: " << Sequence(v.cycle, junction) << "\n";
  }
  if (report.violations.size() > kWrittenViolations)
    out << "  and " << report.violations.size() - kWrittenViolations << " more violations\n";
}

}  // namespace

std::string InputName(FrameInputs inputs, const junction::Description* junction) {
  static constexpr std::pair<std::uint8_t, const char*> kNames[] = {
      {kInputR, "R"}, {kInputO, "O"}, {kInputA, "A"}, {kInputB, "B"}};
  std::string name;
  const auto add = [&name](const std::string& text) {
    if (!name.empty())
      name += '+';
    name += text;
  };
  for (const auto& [bit, text] : kNames) {
    if ((inputs & bit) != 0)
      add(text);
  }
  for (std::size_t head = 0; head < junction::kMaxHeads; ++head) {
    if ((inputs & DemandBit(head)) == 0)
      continue;
    const bool named = junction != nullptr && head < junction->HeadCount();
    add("D:" + (named ? std::string(junction->heads[head].id) : std::to_string(head)));
  }
  if ((inputs & kInputStep) != 0)
    add("step");
  return name.empty() ? "-" : name;
}

SystemReport Explore(junction::Kind kind, const Explored& explored) {
  SystemReport report;
  report.kind = kind;
  Graph graph;
  if (!BuildGraph(kind, explored, graph, report)) {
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
    CheckLiveness(kind, explored, graph, report);
  return report;
}

namespace {

// What is checked, in one line before the junctions' reports.
void WriteSubject(std::ostream& out, const programs::SignalProgram* program,
                  const programs::SignalProgram& timing, const programs::Norm* norm) {
  if (program == nullptr && norm == nullptr)
    return;
  out << (program != nullptr ? "program \"" + program->name + "\"" : "the classic timing");
  if (program != nullptr && norm != nullptr && !program->norm.empty() && program->norm != norm->id)
    out << " (claims norm " << program->norm << ")";
  if (norm == nullptr) {
    out << ", no norm claimed: its timing is held against none (--norm " << programs::NormIds("|")
        << " holds it against one)\n";
    return;
  }
  out << ", held against norm " << norm->id << " (" << norm->title << ") at " << timing.speedLimit
      << " km/h\n";
}

}  // namespace

int RunVerify(std::ostream& out, const Explored& explored, const programs::Norm* asked) {
  const programs::SignalProgram* program = explored.program;
  const programs::SignalProgram timing = program != nullptr ? *program : programs::ClassicProgram();
  const programs::Norm* norm = programs::NormFor(program, asked);
  WriteSubject(out, program, timing, norm);
  std::size_t violations = 0;
  std::size_t failures = 0;
  const std::span<const junction::Kind> junctions =
      explored.junctions.empty() ? std::span<const junction::Kind>(junction::kKinds)
                                 : std::span<const junction::Kind>(explored.junctions);
  // The norm the verdict names: the run's, else that of the junctions' own programs.
  const programs::Norm* judged = norm;
  for (const junction::Kind kind : junctions) {
    const programs::SignalProgram* timed = ProgramFor(kind, explored);
    const programs::SignalProgram* own = timed != program ? timed : nullptr;
    if (own == nullptr && program != nullptr && !sim::Covers(kind, program))
      continue;
    const SystemReport report = Explore(kind, explored);
    Write(out, report);
    violations += report.violations.size();
    const programs::Norm* held = own != nullptr ? programs::NormFor(own, asked) : norm;
    if (held == nullptr)
      continue;
    judged = judged != nullptr ? judged : held;
    const programs::SignalProgram& cycled = own != nullptr ? *own : timing;
    programs::NormReport checked =
        programs::CheckCycle(sim::TypeOf(kind).cycle(cycled), *held, cycled.speedLimit);
    if (cycled.stagePlan != nullptr && cycled.stagePlan->actuated)
      programs::CheckMinimumGreens(*cycled.stagePlan, *held, checked);
    programs::WriteNormReport(out, checked);
    failures += checked.failures.size();
  }
  out << (violations == 0 ? "no violation: every rule holds in every reachable state\n"
                          : "safety check failed\n");
  if (judged != nullptr && failures == 0)
    out << "the timing meets norm " << judged->id << '\n';
  else if (judged != nullptr)
    out << "the timing fails norm " << judged->id << ": " << failures << " failures\n";
  return violations == 0 && failures == 0 ? 0 : 3;
}

}  // namespace headless
