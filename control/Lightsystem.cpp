// Pedestrian request and detector calls shared by the light systems.
#include "control/Lightsystem.h"

void Lightsystem::Requestped() {
  pedrequest = true;
}

void Lightsystem::Detected(std::size_t) {}
