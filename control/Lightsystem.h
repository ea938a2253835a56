// Base of the light systems that coordinate several lights.
#pragma once

#include "control/Device.h"

// A device that coordinates lights and accepts a pedestrian request.
class Lightsystem : public Device {
 public:
  // Marks a pedestrian request as pending; the system decides when to serve it.
  void Requestped();
  // Whether a pedestrian request is pending.
  bool get_pedrequest() const { return pedrequest; }

 protected:
  bool pedrequest = false;
};
