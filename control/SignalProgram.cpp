// Naming a signal program.
#include "control/SignalProgram.h"

#include <cstdio>

namespace programs {

// An empty norm gives " (no norm, 50 km/h)"; %g prints 50.0 as 50, and snprintf cuts anything past
// 63 characters.
std::string NameWithNorm(const SignalProgram& program) {
  char text[64];
  std::snprintf(text, sizeof text, " (%s%s, %g km/h)", program.norm.empty() ? "no norm" : "norm ",
                program.norm.c_str(), program.speedLimit);
  return program.name + text;
}

}  // namespace programs
