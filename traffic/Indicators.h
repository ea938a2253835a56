// A turning car's indicator: which side it shows and whether its lamps are lit in a frame. The
// traffic fills a car's view with it; the scene draws the lamps.
#pragma once

#include <cstdint>

#include "junction/Junction.h"
#include "traffic/RoadUserView.h"

namespace traffic {

// A turning car switches its indicator on this far before its curve begins and keeps it on until
// the curve ends. Driver teaching asks for the signal in good time before the turn: US state
// driver manuals give at least 100 ft (30 m) in town, German driving instruction "rechtzeitig",
// which it teaches as some 30 m within built-up areas.
inline constexpr double kIndicateBefore = 30.0;  // m
// The flashing rate of direction indicators: 90 +/- 30 flashes a minute under the vehicle-lighting
// regulations (UN R48, R6), taken at the middle, each lamp lit for half of the period.
inline constexpr double kIndicatorHertz = 1.5;

// The side a car on a route turning `turn` indicates with its front `front` metres along its
// route, whose curve runs from `curveFrom` to `curveTo` metres along it: none when it runs straight
// on, or more than kIndicateBefore before the curve, or beyond its end.
Indicator IndicatorOf(junction::Turn turn, double front, double curveFrom, double curveTo);

// Whether the indicator lamps of car `id` are lit at simulated time `t`: kIndicatorHertz on the
// simulated clock, each car in a phase of its own so that a queue does not blink in step.
bool IndicatorLit(double t, std::uint64_t id);

}  // namespace traffic
