// Filling the lamp history and following the crossing's pedestrian wait.
#include "plan/SignalHistory.h"

namespace plan {

// kind_ is set first because Heads(), which Record loops over, follows it. Emptying every head's
// ring makes the next Record push a change for every head, while each ring's Pushed count keeps
// running.
void SignalHistory::Clear(junction::Kind kind) {
  kind_ = kind;
  for (Changes& head : heads_)
    head.Clear();
  marks_.Clear();
  violations_.Clear();
  calls_.Clear();
  greenEnds_.Clear();
  waiting_ = false;
  hasLastWait_ = false;
}

void SignalHistory::Record(double now, const safety::SignalView& view) {
  const std::size_t heads = Heads();
  for (std::size_t head = 0; head < heads; ++head) {
    Changes& changes = heads_[head];
    // Only a difference from the head's last change is kept, so a head that shows the same lamps
    // over many calls costs one entry.
    if (!changes.Empty() && changes.Back().lamps == view.lamps[head])
      continue;
    changes.Push(Change{now, view.lamps[head]});
  }
  // The wait ends on the first Record whose lamps give pedestrians green: a request at 12.0 first
  // seen served at 40.5 leaves LastWait 28.5.
  if (waiting_ && PedestriansGreen()) {
    waiting_ = false;
    hasLastWait_ = true;
    lastWait_ = now - requestTime_;
  }
}

void SignalHistory::MarkKey(double now, char key) {
  marks_.Push(Mark{now, key});
  // Only an 'R' starts a wait, and only while none runs and pedestrians lack green, so pressing
  // again keeps the first request time. PedestriansGreen reads the last recorded changes, not the
  // live view.
  if (key != 'R' || !junction::Describe(kind_).requests || waiting_ || PedestriansGreen())
    return;
  waiting_ = true;
  requestTime_ = now;
}

double SignalHistory::Wait(double now) const {
  if (waiting_)
    return now - requestTime_;
  return hasLastWait_ ? lastWait_ : -1.0;
}

bool SignalHistory::ShowsWaitOf(junction::Kind kind, std::size_t head) {
  const junction::Description& junction = junction::Describe(kind);
  return junction.requests && head < junction.HeadCount() &&
         junction.heads[head].stream == junction::Stream::pedestrians;
}

void SignalHistory::MarkViolation(double now, const char* what) {
  violations_.Push(Violation{now, what});
}

void SignalHistory::MarkCall(double now, std::size_t head) {
  calls_.Push(Call{now, static_cast<std::uint8_t>(head)});
}

void SignalHistory::MarkGreenEnd(double now, std::uint32_t heads, char why) {
  greenEnds_.Push(GreenEnd{now, heads, why});
}

bool SignalHistory::PedestriansGreen() const {
  const junction::Description& junction = junction::Describe(kind_);
  if (!junction.requests)
    return false;
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    const Changes& changes = heads_[head];
    if (junction.heads[head].stream == junction::Stream::pedestrians && !changes.Empty() &&
        (changes.Back().lamps & safety::kGreen) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace plan
