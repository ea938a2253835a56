// Filling the lamp history and following the crossing's pedestrian wait.
#include "plan/SignalHistory.h"

namespace plan {
namespace {

// The crossing's pedestrian head.
constexpr std::size_t kCrossingPedestrians = 1;

}  // namespace

void SignalHistory::Clear(safety::Kind kind) {
  kind_ = kind;
  for (Changes& head : heads_)
    head.Clear();
  marks_.Clear();
  violations_.Clear();
  waiting_ = false;
  hasLastWait_ = false;
}

void SignalHistory::Record(double now, const safety::SignalView& view) {
  for (std::size_t head = 0; head < Heads(); ++head) {
    Changes& changes = heads_[head];
    if (!changes.Empty() && changes.Back().lamps == view.lamps[head])
      continue;
    changes.Push(Change{now, view.lamps[head]});
  }
  if (waiting_ && PedestriansGreen()) {
    waiting_ = false;
    hasLastWait_ = true;
    lastWait_ = now - requestTime_;
  }
}

void SignalHistory::MarkKey(double now, char key) {
  marks_.Push(Mark{now, key});
  if (key != 'R' || kind_ != safety::Kind::crossing || waiting_ || PedestriansGreen())
    return;
  waiting_ = true;
  requestTime_ = now;
}

void SignalHistory::MarkViolation(double now) {
  violations_.Push(now);
}

bool SignalHistory::PedestriansGreen() const {
  if (kind_ != safety::Kind::crossing)
    return false;
  const Changes& pedestrians = heads_[kCrossingPedestrians];
  return !pedestrians.Empty() && (pedestrians.Back().lamps & safety::kGreen) != 0;
}

}  // namespace plan
