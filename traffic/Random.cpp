// Seeded uniform and exponential variates and the seeds of independent streams.
#include "traffic/Random.h"

#include <cmath>

namespace traffic {
namespace {

// One round of SplitMix64, which spreads nearby inputs over all 64 bits.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

double Random::Uniform() {
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double Random::Exponential(double rate) {
  return -std::log1p(-Uniform()) / rate;
}

std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t generation, std::uint64_t stream) {
  return Mix(Mix(Mix(seed) ^ generation) ^ stream);
}

}  // namespace traffic
