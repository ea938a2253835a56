// Bringing a light to an aspect through its own steps, as the controllers that run a signal
// program's cycle do: the light's sequence of aspects is kept, only the moments are the program's.
#pragma once

#include <cstdint>

#include "control/PedestrianLight.h"
#include "control/TrafficLight.h"

// Steps `light` on until it shows `lamps` (the safety rules' lamp bits: red, red and amber,
// green or amber); from any of them it is at most three steps to any other.
void StepTo(TrafficLight& light, std::uint8_t lamps);
// Steps `light` on once where it shows green and `lamps` is not green, or the other way round.
void StepTo(PedestrianLight& light, std::uint8_t lamps);
