// A light stepped to the aspect a program's cycle asks of it.
#include "control/LightSteps.h"

#include "control/SafetyRules.h"

namespace {

// What a traffic light's step shows, as the safety rules' lamp bits.
std::uint8_t LampsOf(TrafficLight::trafficstates state) {
  switch (state) {
    case TrafficLight::trafred:
      return safety::kRed;
    case TrafficLight::trafredorange:
      return safety::kRedAmber;
    case TrafficLight::trafgreen:
      return safety::kGreen;
    case TrafficLight::traforange:
      return safety::kAmber;
    default:
      return 0;
  }
}

}  // namespace

void StepTo(TrafficLight& light, std::uint8_t lamps) {
  for (int i = 0; i < 3 && LampsOf(light.get_trafficstate()) != lamps; ++i)
    light.Advance();
}

void StepTo(PedestrianLight& light, std::uint8_t lamps) {
  const bool green = light.get_pedstate() == PedestrianLight::pedgreen;
  if (green != (lamps == safety::kGreen))
    light.Advance();
}
