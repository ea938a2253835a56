// Projection of scene points and colour counts over presented pictures.
#include "tests/system/scene_probe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "render/platform/d3dx9.h"
#include "render/road_user_layout.h"

namespace probe {
namespace {

// The camera's fixed values: eye height, field of view, near and far planes.
constexpr float kEyeHeight = 3.0f;
constexpr float kFieldOfView = 0.7853982f;
constexpr float kNear = 0.1f;
constexpr float kFar = 250.0f;
// Degrees to radians, used for the placements' angles, which are given in degrees.
constexpr float kRadiansPerDegree = 0.017453292f;

// The signal heads as the asset generator builds them: the top edge of the head, the lamp
// centres below it and the front face (the head faces -z in model space).
struct HeadLayout {
  float top = 0.0f;
  std::array<float, 3> drop{};
  float front = 0.0f;
};
// The red, orange and green lamp centres of the traffic head stand 0.32, 0.8 and 1.28 below its
// top, that is at y 3.58, 3.1 and 2.62 in model space. The lamp's value indexes `drop`. In the
// pedestrian head the middle entry is 0, which puts that lamp on the head's top edge.
constexpr HeadLayout kTrafficHead{3.9f, {0.32f, 0.8f, 1.28f}, -0.40f};
constexpr HeadLayout kPedHead{3.15f, {0.27f, 0.0f, 0.73f}, -0.35f};
// The half side of every lens.
constexpr double kLensHalf = 0.19;
// The least lens width in pixels at which each kind's lit lamp is told apart reliably.
constexpr double kReadableTraffic = 1.0;
constexpr double kReadablePedestrian = 4.0;

// Row vector times matrix, as D3DX matrices are laid out. It returns the undivided x, y and z and
// hands back w separately, so callers decide what to do with points at or behind the eye.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m, float& w) {
  const auto& a = m.m;
  w = v.x * a[0][3] + v.y * a[1][3] + v.z * a[2][3] + a[3][3];
  return {v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0] + a[3][0],
          v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1] + a[3][1],
          v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2] + a[3][2]};
}

// A heading of 0 looks along +z and a heading of pi/2 along +x. The eye looks level at a fixed
// height. View comes before projection because vectors multiply from the left.
D3DXMATRIX ViewProjection(const CameraPose& pose) {
  const auto heading = static_cast<double>(pose.angle);
  const D3DXVECTOR3 eye{pose.x, kEyeHeight, pose.z};
  const D3DXVECTOR3 at{pose.x + static_cast<float>(std::sin(heading)), kEyeHeight,
                       pose.z + static_cast<float>(std::cos(heading))};
  const D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
  D3DXMATRIX view;
  D3DXMATRIX projection;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView,
                             static_cast<float>(kWidth) / static_cast<float>(kHeight), kNear, kFar);
  D3DXMATRIX both;
  D3DXMatrixMultiply(&both, &view, &projection);
  return both;
}

// Classifies one pixel: lit pixels are bright and saturated; dark ones are neither.
Hue PixelHue(const harness::Picture::Pixel& p) {
  const int high = std::max({p.r, p.g, p.b});
  const int low = std::min({p.r, p.g, p.b});
  // Dark when the brightest channel is under 110, or when the spread is under 45% of it. Example:
  // (200, 150, 140) has a spread of 60, below 90, so it is dark.
  if (high < 110 || (high - low) * 100 < high * 45)
    return Hue::dark;
  // Green is tested before red and orange. Example: (80, 200, 150) passes, since 200 > 80 and 200
  // >= 112.
  if (p.g > p.r && p.g >= p.b * 3 / 4)
    return Hue::green;
  // Red needs red brightest and blue under half of it; green then decides. Under 45% of red is
  // red, under 85% is orange. Example: (220, 150, 40) is orange, since 150 lies between 99 and
  // 187.
  if (p.r == high && p.b * 2 < p.r) {
    if (p.g * 100 < p.r * 45)
      return Hue::red;
    if (p.g * 100 < p.r * 85)
      return Hue::orange;
  }
  return Hue::other;
}

}  // namespace

ScreenPoint Project(const CameraPose& pose, float x, float y, float z) {
  float w = 0.0f;
  const D3DXVECTOR3 clip = Transform({x, y, z}, ViewProjection(pose), w);
  // For this left-handed perspective, w is the point's depth in view space. Points nearer than the
  // near plane, or behind the eye, give a default point.
  if (w <= kNear)
    return {};
  const double nx = clip.x / w;
  const double ny = clip.y / w;
  const double focal = kHeight / 2.0 / std::tan(kFieldOfView / 2.0);
  // Clip space is mapped to pixels with y flipped so that it grows downward. `scale` is the number
  // of pixels per world unit at that depth.
  ScreenPoint point{(nx + 1.0) / 2.0 * kWidth, (1.0 - ny) / 2.0 * kHeight, focal / w, false};
  point.visible = point.x >= 0 && point.x < kWidth && point.y >= 0 && point.y < kHeight;
  return point;
}

// Projects the eight corners of the user's box. The result is `ahead` only when all eight lie
// beyond the near plane, `across` when only some do, and `behind` when none do. Only an `ahead`
// box gets its extents; the others keep their default ones.
ScreenBox RoadUserBox(const CameraPose& pose, const traffic::RoadUserView& user) {
  const bool car = user.kind == traffic::UserKind::car;
  // The car's wheel hubs and lamps stand a little out of its body; a walker swings and bobs.
  const float side = car ? static_cast<float>(road_users::kCarWidth) / 2 + 0.06f : 0.4f;
  const float along = car ? static_cast<float>(road_users::kCarLength) / 2 + 0.05f : 0.4f;
  const float top = car ? static_cast<float>(road_users::kCarHeight)
                        : static_cast<float>(road_users::kPedestrianHeight) + 0.1f;
  const float s = std::sin(user.heading);
  const float c = std::cos(user.heading);
  const D3DXMATRIX both = ViewProjection(pose);
  ScreenBox box;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  int ahead = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const float a = (corner & 1) != 0 ? side : -side;
    const float b = (corner & 2) != 0 ? along : -along;
    const float y = (corner & 4) != 0 ? top : 0.0f;
    // Across (+x of the model) and along (+z, its heading), turned as the scene turns it.
    const D3DXVECTOR3 at{user.x + a * c + b * s, y, user.z - a * s + b * c};
    float w = 0.0f;
    const D3DXVECTOR3 clip = Transform(at, both, w);
    if (w <= kNear)
      continue;
    ++ahead;
    const double px = (clip.x / w + 1.0) / 2.0 * kWidth;
    const double py = (1.0 - clip.y / w) / 2.0 * kHeight;
    x0 = std::min(x0, px);
    x1 = std::max(x1, px);
    y0 = std::min(y0, py);
    y1 = std::max(y1, py);
  }
  box.seen = ahead == 8  ? ScreenBox::Seen::ahead
             : ahead > 0 ? ScreenBox::Seen::across
                         : ScreenBox::Seen::behind;
  if (box.seen != ScreenBox::Seen::ahead)
    return box;
  // Widened by one pixel on each side for rasterisation and then clamped, so x1 and y1 may equal
  // the picture size and act as exclusive ends.
  box.x0 = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, kWidth);
  box.y0 = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, kHeight);
  box.x1 = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, kWidth);
  box.y1 = std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, kHeight);
  return box;
}

namespace {

const HeadLayout& HeadOf(Kind kind) {
  // Any kind other than traffic uses the pedestrian head.
  return kind == Kind::traffic ? kTrafficHead : kPedHead;
}

D3DXMATRIX WorldOf(const Place& place) {
  D3DXMATRIX rotation;
  D3DXMATRIX translation;
  D3DXMATRIX world;
  D3DXMatrixRotationY(&rotation, place.angle * kRadiansPerDegree);
  D3DXMatrixTranslation(&translation, place.x, 0.0f, place.z);
  // Rotation comes first, then the move to the placement, in the row-vector order. The model
  // stands on y 0.
  D3DXMatrixMultiply(&world, &rotation, &translation);
  return world;
}

D3DXVECTOR3 LampInScene(const Place& place, Lamp lamp) {
  const HeadLayout& head = HeadOf(place.kind);
  float w = 0.0f;
  // The world matrix is affine, so the returned w is 1 and is ignored.
  return Transform({0.0f, head.top - head.drop[static_cast<std::size_t>(lamp)], head.front},
                   WorldOf(place), w);
}

}  // namespace

ScreenPoint LampOnScreen(const CameraPose& pose, const Place& place, Lamp lamp) {
  const D3DXVECTOR3 scene = LampInScene(place, lamp);
  return Project(pose, scene.x, scene.y, scene.z);
}

// The lens's width on screen in pixels, shrunk by the cosine between the lens normal and the
// direction to the eye. It is 0 off screen, and also 0 when the lens faces away, because of the
// clamp. Example: a scale of 20 pixels per unit, face on, gives 2 * 0.19 * 20 = 7.6 pixels.
double LensWidth(const CameraPose& pose, const Place& place, Lamp lamp) {
  const ScreenPoint centre = LampOnScreen(pose, place, lamp);
  if (!centre.visible)
    return 0.0;
  // The head's front faces -z in model space; turned with the model, it faces (-sin, -cos).
  const double turn = static_cast<double>(place.angle * kRadiansPerDegree);
  const D3DXVECTOR3 lens = LampInScene(place, lamp);
  const double dx = pose.x - lens.x;
  const double dy = kEyeHeight - lens.y;
  const double dz = pose.z - lens.z;
  const double facing =
      (-std::sin(turn) * dx - std::cos(turn) * dz) / std::sqrt(dx * dx + dy * dy + dz * dz);
  return std::max(0.0, 2.0 * kLensHalf * centre.scale * facing);
}

bool Readable(const CameraPose& pose, const Place& place, Lamp lamp) {
  // Traffic lamps count as readable from 1 pixel of lens width, pedestrian lamps only from 4.
  const double least = place.kind == Kind::traffic ? kReadableTraffic : kReadablePedestrian;
  return LensWidth(pose, place, lamp) >= least;
}

const Scene& CrossroadsScene() {
  // Built once, on the first call. Each entry is a model, its placement (kind, x, z, angle in
  // degrees) and a flag that is true for the extra models besides the main ones.
  static const Scene scene{kCrossroadsStart,
                           {{trafficEW, {Kind::traffic, -6, -6, 90}, false},
                            {trafficNS, {Kind::traffic, 6, -6, 0}, false},
                            {pedNS, {Kind::pedestrian, -12, 6, 0}, false},
                            {pedEW, {Kind::pedestrian, 6, -12, 90}, false},
                            {trafficEW, {Kind::traffic, 6, 6, 270}, true},
                            {trafficNS, {Kind::traffic, -6, 6, 180}, true},
                            {pedNS, {Kind::pedestrian, -12, -6, 180}, true},
                            {pedNS, {Kind::pedestrian, 12, -6, 180}, true},
                            {pedNS, {Kind::pedestrian, 12, 6, 0}, true},
                            {pedEW, {Kind::pedestrian, -6, -12, 270}, true},
                            {pedEW, {Kind::pedestrian, -6, 12, 270}, true},
                            {pedEW, {Kind::pedestrian, 6, 12, 90}, true}}};
  return scene;
}

const Scene& CrossingScene() {
  static const Scene scene{kCrossingStart,
                           {{traffic, {Kind::traffic, 6, -7, 0}, false},
                            {ped, {Kind::pedestrian, 6, -1, 90}, false},
                            {traffic, {Kind::traffic, -6, 3, 180}, true},
                            {ped, {Kind::pedestrian, -6, -4, 270}, true}}};
  return scene;
}

const char* Name(Hue hue) {
  switch (hue) {
    case Hue::dark:
      return "dark";
    case Hue::red:
      return "red";
    case Hue::orange:
      return "orange";
    case Hue::green:
      return "green";
    case Hue::other:
      break;
  }
  return "other";
}

// Counts over the half-open rectangle [x0, x1) by [y0, y1), clipped to the picture. An empty or
// inverted rectangle counts 0.
int CountHue(const harness::Picture& picture, Hue hue, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
      if (PixelHue(picture.At(x, y)) == hue)
        ++count;
    }
  }
  return count;
}

Hue LampHue(const harness::Picture& picture, const ScreenPoint& centre) {
  // Inside the lens (half side 0.19) whatever the model's heading; never below a 5x5 square.
  const int radius = std::max(2, static_cast<int>(std::lround(0.15 * centre.scale)));
  const int cx = static_cast<int>(std::lround(centre.x));
  const int cy = static_cast<int>(std::lround(centre.y));
  const std::array<Hue, 3> lit = {Hue::red, Hue::orange, Hue::green};
  Hue best = Hue::dark;
  int bestCount = 0;
  for (Hue hue : lit) {
    const int count =
        CountHue(picture, hue, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
    // A strict comparison, so a tie keeps the hue that comes first in red, orange, green order.
    if (count > bestCount) {
      best = hue;
      bestCount = count;
    }
  }
  // A few stray pixels do not make a lamp lit.
  return bestCount >= 3 ? best : Hue::dark;
}

int CountYellowish(const harness::Picture& picture, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
      const harness::Picture::Pixel p = picture.At(x, y);
      // Red and green must both be at least 50 and within a quarter of red of each other, and blue
      // must be under half of red. Example: (200, 180, 60) counts, since 80 < 200 and 120 < 200.
      if (p.r >= 50 && p.g >= 50 && std::abs(p.r - p.g) * 4 < p.r && p.b * 2 < p.r)
        ++count;
    }
  }
  return count;
}

double MeanDifference(const harness::Picture& a, const harness::Picture& b) {
  // Pictures of different sizes, or empty ones, return the largest possible difference, 255, so
  // that an equality check against 0 fails. Otherwise the result is the mean absolute difference
  // per channel byte, and it is 0 only for identical pictures.
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
    return 255.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
  return sum / static_cast<double>(a.rgb.size());
}

}  // namespace probe
