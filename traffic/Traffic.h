// Road users at one junction: cars that arrive at the edge of the ground, follow the car ahead
// (Intelligent Driver Model) and obey the signals, and pedestrians who wait at the kerb and cross
// on green. The traffic advances in fixed steps of simulated time, so a run is the same whatever
// its frames, and measures what the signals cost the road users. Made anew for each visit of a
// junction by the simulation; standard library only. Once made, advancing it allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/SafetyRules.h"
#include "junction/Junction.h"
#include "traffic/Measures.h"
#include "traffic/Parameters.h"
#include "traffic/Random.h"
#include "traffic/RoadUserView.h"

namespace traffic {

// What a car does about a signal that does not show green.
enum class Intent : std::uint8_t {
  none,  // green ahead, or not decided yet
  stop,  // stops at its stopping place
  go,    // drives on: could not stop comfortably at the onset of amber or when the signals came
         // on, or was let through while the signals are dark or blinking
};

struct Vehicle {
  std::uint64_t id = 0;
  double arrival = 0.0;        // reached the edge of the scene
  double front = 0.0;          // metres along the lane
  double previousFront = 0.0;  // at the step before
  double speed = 0.0;
  double acceleration = 0.0;
  Intent intent = Intent::none;
  bool passedLine = false;
  bool ranRed = false;
  bool ranAmber = false;
  bool halted = false;  // stopped, and not yet moving properly again
  int stops = 0;
  double haltedSince = 0.0;
  // Came to a full stop at its line while the signals were dark or blinking, at `stoppedAt`; it
  // waits there for its turn.
  bool stoppedAtLine = false;
  double stoppedAt = 0.0;
  // Was on its way across when the signals came on, past its line or unable to stop before it: it
  // passes the line on red without running it, and road users given green let it clear first.
  bool clearing = false;
  std::uint8_t colour = 0;
  // The route it takes (the junction's routes, or its lanes where it has none).
  std::size_t route = 0;
  // Turning: went on at amber, or passed its stopping place before red began; slowing down for
  // its turn beyond, it passes the line on red without running it.
  bool committed = false;
};

struct Pedestrian {
  std::uint64_t id = 0;
  double arrival = 0.0;
  double at = 0.0;  // metres along the crosswalk; waiting on the pavement outside [0, length]
  double previousAt = 0.0;
  double speed = 0.0;     // walking speed
  int direction = 1;      // +1 from the crosswalk's start, -1 from its end
  bool walking = false;   // on the road, or about to be
  double started = 0.0;   // stepped off the kerb
  double lateral = 0.0;   // offset from the crosswalk's centre line
  std::size_t place = 0;  // where it waits at its kerb (see ArriveOnFoot)
};

// Whether `demand` asks for turning traffic at `kind`: it gives shares, or the junction's file
// gives them for some of its arms.
bool Turning(junction::Kind kind, const Demand& demand);

// The description of `kind` the traffic of `demand` runs on: the one for turning traffic when it
// turns, else the plain one.
const junction::Description& JunctionFor(junction::Kind kind, const Demand& demand);

// What in `demand` the junctions `kinds` cannot serve, as one line: an approach named that none of
// them has, or a lane whose movements all have a share of 0. None when they can.
std::optional<std::string> DemandFault(const Demand& demand, std::span<const junction::Kind> kinds);

class Traffic {
 public:
  // Traffic on `junction` from `now` on (with routes, turning traffic: each car takes one of its
  // lane's routes, drawn by the shares of `demand`, and yields where its route crosses another),
  // with `generation` choosing its random streams (the simulation counts the junctions it entered)
  // and road users numbered from `firstId`. Measures and listener are observed and outlive it.
  Traffic(const junction::Description& junction, const Demand& demand, const Parameters& parameters,
          double now, std::uint64_t generation, std::uint64_t firstId, Measures& measures,
          Listener& listener);
  // Its road users leave uncounted: the measures hold none of them as unserved.
  ~Traffic();

  // Advances to `until` in whole steps, with the heads showing `signals` all the while.
  void Advance(double until, const safety::SignalView& signals);

  // What the scene draws, as of the last Advance.
  const std::vector<RoadUserView>& Views() const { return views_; }
  // Vehicles waiting before lane `lane`'s stop line now, those outside the scene included.
  std::size_t Queue(std::size_t lane) const { return lanes_[lane].queue; }
  // Arrivals of lane `lane` waiting outside the scene for room.
  std::size_t Outside(std::size_t lane) const { return lanes_[lane].outside.Size(); }
  // The vehicles of lane `lane`, front first; the pedestrians of crosswalk `crosswalk`.
  std::span<const Vehicle> Vehicles(std::size_t lane) const { return lanes_[lane].vehicles; }
  std::span<const Pedestrian> Pedestrians(std::size_t crosswalk) const {
    return walks_[crosswalk].people;
  }
  // Where lane `lane`'s first car stands at red: the stop line, or before a crosswalk in front of
  // it where the space up to the line is too short for a car.
  double StopFront(std::size_t lane) const { return lanes_[lane].stopFront; }
  const junction::Description& Junction() const { return *junction_; }
  const Parameters& Params() const { return parameters_; }
  // The time of the last step taken.
  double Clock() const { return clock_; }
  // The number the next road user gets.
  std::uint64_t NextId() const { return nextId_; }

 private:
  // Arrival times waiting for room, oldest first; bounded.
  class Backlog {
   public:
    explicit Backlog(std::size_t capacity) : times_(capacity, 0.0) {}
    bool Push(double time);
    double Front() const { return times_[first_]; }
    void Pop();
    std::size_t Size() const { return size_; }
    // The sum of the arrival times held.
    double Sum() const { return sum_; }

   private:
    std::vector<double> times_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    double sum_ = 0.0;
  };

  // Arrivals of one stream (a lane, or one side of a crosswalk).
  struct Stream {
    Random random;
    double rate = 0.0;  // per second
    double next = 0.0;  // the next arrival
    bool uniform = false;

    // Seeds the stream for `perHour` arrivals from `now` on.
    void Start(std::uint64_t seed, double perHour, Arrivals arrivals, double now);
    // The time to the arrival after the next.
    double Gap();
  };

  // Where a path meets another one, in metres along this path.
  struct Span {
    std::size_t area = 0;   // index into the conflict areas
    std::size_t other = 0;  // the other path (vehicle paths first, then crosswalks)
    double near = 0.0;
    double far = 0.0;
    int side = 0;  // 0: this path is the area's first, 1: its second
    // The same area along the other path.
    double otherNear = 0.0;
    double otherFar = 0.0;
  };

  // One way through the junction: a route of the junction, or a lane where it has none.
  struct RouteState {
    const junction::Path* path = nullptr;
    std::size_t lane = 0;
    junction::Turn turn = junction::Turn::through;
    double leaves = 0.0;
    double split = 0.0;  // shared with the lane's other routes up to here
    double curveFrom = 0.0;
    double curveTo = 0.0;
    double curveSpeed = 0.0;            // the most on its curve; infinite without one
    double firstYield = 0.0;            // where its first area with another vehicle route begins
    std::vector<Span> spans;            // conflict areas along it, nearest first
    std::vector<Span> crosswalks;       // the crosswalks it crosses (area: the crosswalk's index)
    std::vector<Span> keepClear;        // stretches a car may not stop in
    std::vector<std::size_t> sameExit;  // routes of other lanes into the same lane out
  };

  struct LaneState {
    const junction::Lane* lane = nullptr;
    Stream arrivals;
    Backlog outside{0};
    std::vector<Vehicle> vehicles;  // entered first first: front first before the junction
    double stopFront = 0.0;
    std::size_t queue = 0;
    // Turning: the lane's routes, the running sums of their shares, and the draws of the turns.
    std::vector<std::size_t> routes;
    std::vector<double> shares;
    Random turns;
  };

  // The car a car follows, in its own route's metres.
  struct Ahead {
    bool found = false;
    double front = 0.0;
    double speed = 0.0;
    bool slow = false;  // on a tight curve still, and may stop soon whatever its speed now
    double acceleration = 0.0;
  };

  struct WalkState {
    const junction::Crosswalk* walk = nullptr;
    std::array<Stream, 2> arrivals;
    std::array<Backlog, 2> outside{Backlog(0), Backlog(0)};
    std::vector<Pedestrian> people;
    std::vector<Span> spans;  // conflict areas across the crosswalk
    std::vector<Span> lanes;  // lanes crossing it: near/far along the lane, `other` the lane
  };

  struct HeadSignal {
    std::uint8_t lamps = 0;
    double redSince = 0.0;
    bool deciding = false;  // amber began, or the signals went dark: cars decide in the next step
  };

  struct AreaState {
    std::array<bool, 2> inside{};
    std::array<bool, 2> insideNow{};
    std::array<bool, 2> left{};
    std::array<double, 2> leftAt{};
  };

  // The spans of path `path` (lanes first, then crosswalks) over those of `areas` it is part of,
  // in the order of `areas`.
  std::vector<Span> SpansOf(std::size_t path,
                            const std::vector<junction::ConflictArea>& areas) const;
  void BuildRoutes(const std::vector<junction::ConflictArea>& areas);
  void BuildLanes(const Demand& demand, std::uint64_t generation);
  // After BuildLanes: a crosswalk's lanes take their stretches from the lanes' own spans.
  void BuildWalks(const std::vector<junction::ConflictArea>& areas, const Demand& demand,
                  std::uint64_t generation);
  void ReadSignals(const safety::SignalView& signals);
  void Step(double t);
  void Arrive(LaneState& lane, double t);
  void Enter(LaneState& lane, double t);
  void Decide(LaneState& lane, double t);
  void GrantPassage();
  bool MayPass(std::size_t laneIndex) const;
  // The route of lane `laneIndex`'s first car before its line (its first route without one).
  std::size_t WaitingRoute(std::size_t laneIndex) const;
  // Whether a car that was on its way across when the signals came on is still on or bound for a
  // conflict area along route `route`.
  bool Clearing(std::size_t route) const;
  // Whether the routes the first cars of lanes `a` and `b` wait to take cross.
  bool Crossing(std::size_t a, std::size_t b) const;
  Ahead Leader(const LaneState& lane, std::size_t index) const;
  double Acceleration(const LaneState& lane, std::size_t index) const;
  // Turning: the most a car may accelerate for its route's curve and for the road users whose
  // routes cross its own.
  double TurningLimit(const Vehicle& vehicle, double acceleration) const;
  // Whether `vehicle` gives way before the area of `span`, on another car's route.
  bool Yields(const Vehicle& vehicle, const Span& span) const;
  void Move(LaneState& lane, double t);
  void PassLine(LaneState& lane, Vehicle& vehicle, double t);
  void Leave(LaneState& lane, double t);
  void ArriveOnFoot(WalkState& walk, std::size_t side, double t);
  void Walk(WalkState& walk, std::size_t index, double t);
  bool SafeToCross(const WalkState& walk) const;
  // The first place at `walk`'s kerb no pedestrian waits in who walks in `direction`.
  std::size_t FreePlace(const WalkState& walk, int direction) const;
  void Watch(double t);
  void SampleQueues(double t);
  void FillViews(double until);

  bool SignalsOn() const { return mode_ == safety::Mode::on; }
  std::uint8_t Lamps(std::size_t head) const { return heads_[head].lamps; }
  bool Walkers(std::size_t crosswalk) const;
  // Whether the road users on the other side than `notSide` of conflict area `area` left it a
  // moment ago.
  bool JustLeft(std::size_t area, int notSide) const;
  bool Engaged(std::size_t path, const Span& span) const;
  // The id of vehicle path or crosswalk `path` (vehicle paths first).
  const char* PathId(std::size_t path) const;
  // Tells the listener of a broken rule, worded as `format` says.
  void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const junction::Description* junction_ = nullptr;
  Parameters parameters_;
  Measures* measures_ = nullptr;
  Listener* listener_ = nullptr;
  double birth_ = 0.0;
  std::uint64_t steps_ = 0;
  double clock_ = 0.0;
  double lastUntil_ = 0.0;
  std::uint64_t nextId_ = 0;
  safety::Mode mode_ = safety::Mode::on;
  std::array<HeadSignal, junction::kMaxHeads> heads_{};
  bool seenSignals_ = false;
  bool cameOn_ = false;    // the signals came on: cars before their lines decide in the next step
  bool clearing_ = false;  // some car is still crossing since they came on
  bool turning_ = false;   // the junction has routes
  std::vector<RouteState> routes_;
  std::vector<LaneState> lanes_;
  std::vector<WalkState> walks_;
  std::vector<AreaState> areas_;
  std::vector<RoadUserView> views_;
};

}  // namespace traffic
