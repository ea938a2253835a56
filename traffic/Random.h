// The traffic's random numbers: a seeded 64-bit Mersenne Twister with our own conversions to
// uniform and exponential variates, so that a seed gives the same arrivals with any standard
// library (the library's distributions are free to differ between versions).
#pragma once

#include <cstdint>
#include <random>

namespace traffic {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : engine_(seed) {}

  // Uniform in [0, 1), from the top 53 bits of one draw.
  double Uniform();
  // Uniform in [low, high).
  double Between(double low, double high) { return low + (high - low) * Uniform(); }
  // Exponential with `rate` per second (inverse of the distribution function); the gap between
  // two arrivals of a Poisson stream.
  double Exponential(double rate);

 private:
  std::mt19937_64 engine_;
};

// A seed for stream `stream` of generation `generation` of a run seeded with `seed`; streams of
// one run do not share seeds, so each arrival stream is independent of the others' demand.
std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t generation, std::uint64_t stream);

}  // namespace traffic
