// What the lamps of the renderer's current light system show as one number, and the rules of its
// step schedule. The lamp rules themselves are the program's own (control/SafetyRules.h).
#pragma once

#include <cstdint>
#include <string>

class CRender;

namespace robust {

// Every lamp of the current system as one bit (lit or dark), with the kind of system on top; equal
// values look the same on screen.
std::uint32_t LampPattern(CRender& render);

// Empty while the schedule is sound after a frame: the next step lies after the clock by at most
// the system's step delay, and the speed is above zero and at most the largest value the speed
// keys reach.
std::string BadSchedule(CRender& render);

// The first speed the speed-up key reaches that is not below 10: 1.0 raised in 0.01 steps.
inline constexpr float kTopSpeed = 10.000134468078613f;

}  // namespace robust
