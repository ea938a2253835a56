// A controller that breaks the safety rules on purpose: a crossroads whose north-south cars get
// green together with east-west's. The live check, the recorder and --verify must each catch it.
#pragma once

#include <memory>

#include "control/System2T2P.h"

namespace fake {

class BothDirectionsGreen : public System2T2P {
 public:
  // The real step; then, once east-west shows green, north-south is driven to green as well.
  void Advance() override {
    System2T2P::Advance();
    TrafficLight& ns = *get_traflightNS();
    if (get_traflightEW()->get_trafficstate() == TrafficLight::trafgreen &&
        ns.get_trafficstate() == TrafficLight::trafred) {
      ns.Advance();
      ns.Advance();
    }
  }
};

// A maker for the crossroads' place in sim::Setup::makers.
inline std::unique_ptr<Lightsystem> MakeBothDirectionsGreen() {
  return std::make_unique<BothDirectionsGreen>();
}

}  // namespace fake
