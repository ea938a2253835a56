// The lamp history behind the signal plan: what each head showed since when, the keys worth marking
// and the moments a safety rule was broken, on the simulated clock. Fixed-size ring buffers filled
// when something changes, so keeping the history allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "control/SafetyRules.h"

namespace plan {

// The last N items pushed, oldest first; pushing onto a full ring drops the oldest.
template <typename T, std::size_t N>
class Ring {
 public:
  void Push(const T& item) {
    items_[(first_ + size_) % N] = item;
    if (size_ < N) {
      ++size_;
    } else {
      first_ = (first_ + 1) % N;
    }
    ++pushed_;
  }
  void Clear() { first_ = size_ = 0; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // The i-th item kept, 0 the oldest.
  const T& operator[](std::size_t i) const { return items_[(first_ + i) % N]; }
  const T& Back() const { return (*this)[size_ - 1]; }
  // How many items were ever pushed (Clear does not reset it): a reader that remembers this can
  // take exactly the items pushed since it last looked, as long as fewer than N came meanwhile.
  std::uint64_t Pushed() const { return pushed_; }
  static constexpr std::size_t Capacity() { return N; }

 private:
  std::array<T, N> items_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
  std::uint64_t pushed_ = 0;
};

// A head began to show `lamps` (safety lamp bits) at `time`.
struct Change {
  double time = 0.0;
  std::uint8_t lamps = 0;
};

// A safety rule broken at `time`; `what` says in a word or two which kind (static text), or is
// null.
struct Violation {
  double time = 0.0;
  const char* what = nullptr;
};

// A key that acted at `time`: 'R', 'O', 'A' or 'B'.
struct Mark {
  double time = 0.0;
  char key = 0;
};

// A call for head `head` arrived at `time`: a detector seen by a program run by its detectors.
struct Call {
  double time = 0.0;
  std::uint8_t head = 0;
};

// The greens of `heads` (one bit each) ended at `time`, by gap-out ('g') or max-out ('m').
struct GreenEnd {
  double time = 0.0;
  std::uint32_t heads = 0;
  char why = 0;
};

class SignalHistory {
 public:
  static constexpr std::size_t kChanges = 256;    // per head: minutes of any cycle
  static constexpr std::size_t kMarks = 128;      // key marks
  static constexpr std::size_t kViolations = 32;  // broken-rule moments
  static constexpr std::size_t kCalls = 256;      // detector calls: minutes of busy loops
  static constexpr std::size_t kGreenEnds = 64;   // ends of actuated greens

  using Calls = Ring<Call, kCalls>;
  using GreenEnds = Ring<GreenEnd, kGreenEnds>;

  using Changes = Ring<Change, kChanges>;
  using Marks = Ring<Mark, kMarks>;
  using Violations = Ring<Violation, kViolations>;

  // Forgets everything: the plan of a system of `kind` starts anew with the next Record.
  void Clear(junction::Kind kind);
  // Takes what the heads show at `now` and appends a change for each head whose lamps differ from
  // its last change (every head on the first call after Clear).
  void Record(double now, const safety::SignalView& view);
  // Marks a key that acted at `now`. Where pedestrians ask for green, a request made while they do
  // not see green starts their wait, unless one is already running.
  void MarkKey(double now, char key);
  // Marks a moment at which a safety rule was broken; `what` (static text, may be null) labels it.
  void MarkViolation(double now, const char* what = nullptr);
  // Marks a call for head `head` arriving at `now`.
  void MarkCall(double now, std::size_t head);
  // Marks the greens of `heads` (one bit each) ended at `now` by gap-out ('g') or max-out ('m').
  void MarkGreenEnd(double now, std::uint32_t heads, char why);

  junction::Kind Kind() const { return kind_; }
  std::size_t Heads() const { return junction::Describe(kind_).HeadCount(); }
  const Changes& Head(std::size_t head) const { return heads_[head]; }
  const Marks& KeyMarks() const { return marks_; }
  const Violations& ViolationMarks() const { return violations_; }
  const Calls& CallMarks() const { return calls_; }
  const GreenEnds& GreenEndMarks() const { return greenEnds_; }

  // The pedestrians who asked for green are waiting since a request at RequestTime().
  bool Waiting() const { return waiting_; }
  double RequestTime() const { return requestTime_; }
  // The wait from the last served request to the pedestrians' green, once one was served.
  bool HasLastWait() const { return hasLastWait_; }
  double LastWait() const { return lastWait_; }
  // The wait the plan shows at `now`: the running one, else the last served one; < 0 for none.
  double Wait(double now) const;
  // Whether the plan shows the wait beside head `head`: a pedestrian head of a junction where
  // pedestrians ask for green.
  bool ShowsWait(std::size_t head) const { return ShowsWaitOf(kind_, head); }
  static bool ShowsWaitOf(junction::Kind kind, std::size_t head);

 private:
  // Whether pedestrians who ask for green see green in the last recorded change.
  bool PedestriansGreen() const;

  junction::Kind kind_ = junction::Kind::crossroads;
  std::array<Changes, junction::kMaxHeads> heads_{};
  Marks marks_;
  Violations violations_;
  Calls calls_;
  GreenEnds greenEnds_;
  bool waiting_ = false;
  double requestTime_ = 0.0;
  bool hasLastWait_ = false;
  double lastWait_ = 0.0;
};

}  // namespace plan
