// Base of the light systems that coordinate several lights.
#pragma once

#include <cstddef>

#include "control/Device.h"

// A device that coordinates lights and accepts a pedestrian request.
class Lightsystem : public Device {
 public:
  // Marks a pedestrian request as pending; the system decides when to serve it.
  void Requestped();
  // Whether a pedestrian request is pending.
  bool get_pedrequest() const { return pedrequest; }
  // Detector `detector` of the junction (an index into its description's detectors) is occupied
  // or pressed in this frame; only controllers that run by detectors look at it.
  virtual void Detected(std::size_t detector);

 protected:
  bool pedrequest = false;
};
