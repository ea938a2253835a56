// Hash-based lattice noise: every value derives from integer hashing, so there is no hidden state.
#include "scenegen/noise.h"

#include <cmath>

namespace scenegen {
namespace {

// Each step is invertible on 32 bits: an xor with a right shift, or a multiply by an odd constant.
// So distinct inputs stay distinct, and a change in one input bit spreads across the whole word.
std::uint32_t Mix32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// 3t² − 2t³ runs from 0 at t = 0 to 1 at t = 1, with zero slope at both ends, so blended noise has
// no creases at cell borders; t = 0.5 gives 0.5.
double SmoothWeight(double t) {
  return t * t * (3.0 - 2.0 * t);
}

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

}  // namespace

std::uint32_t HashPoint(std::int64_t ix, std::int64_t iy, std::uint32_t seed) {
  // Keeps the low 32 bits, so negative coordinates wrap instead of failing: ix = -1 becomes
  // 0xffffffff.
  const auto x = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ix) & 0xffffffffU);
  const auto y = static_cast<std::uint32_t>(static_cast<std::uint64_t>(iy) & 0xffffffffU);
  return Mix32(x ^ Mix32(y ^ Mix32(seed + 0x9e3779b9U)));
}

double LatticeValue(std::int64_t ix, std::int64_t iy, std::uint32_t seed) {
  // The top 24 bits over 2^24 stay below 1. The largest hash gives 16777215 / 16777216.
  return static_cast<double>(HashPoint(ix, iy, seed) >> 8) / 16777216.0;
}

double CellValue(double x, double y, std::uint32_t seed) {
  return LatticeValue(static_cast<std::int64_t>(std::floor(x)),
                      static_cast<std::int64_t>(std::floor(y)), seed);
}

double ValueNoise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx);
  const auto iy = static_cast<std::int64_t>(fy);
  const double tx = SmoothWeight(x - fx);
  const double ty = SmoothWeight(y - fy);
  // Blends along x in rows iy and iy + 1, then between those rows along y.
  const double top = Lerp(LatticeValue(ix, iy, seed), LatticeValue(ix + 1, iy, seed), tx);
  const double bottom =
      Lerp(LatticeValue(ix, iy + 1, seed), LatticeValue(ix + 1, iy + 1, seed), tx);
  return Lerp(top, bottom, ty);
}

double FractalNoise(double x, double y, std::uint32_t seed, int octaves) {
  double sum = 0.0;
  double weight = 0.5;
  double total = 0.0;
  // Octave i samples at scale 2^i with weight 0.5^(i+1) and seed + i. Dividing by the summed
  // weights keeps the result in [0, 1).
  for (int i = 0; i < octaves; ++i) {
    const double scale = std::ldexp(1.0, i);
    sum += weight * ValueNoise(x * scale, y * scale, seed + static_cast<std::uint32_t>(i));
    total += weight;
    weight *= 0.5;
  }
  return sum / total;
}

}  // namespace scenegen
