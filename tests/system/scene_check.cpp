// scene_check: reads the screen of a running program from its X display and checks that it shows
// the scene of a light system from the system's start camera: every main light model whose lamps
// face the camera lights one of them where the camera sees it. For tests of the real program:
// started from anywhere, installed, windowed or scaled to the desktop.
//
// Usage: scene_check crossroads|crossing [--window ID] [--picture X Y WIDTH HEIGHT] [--save FILE]
//   --window   the X window to read (default: the root window)
//   --picture  where the 1024x768 picture lies in that window, scaled (default: 0 0 1024 768);
//              everything else the window shows must be black
//   --save     also writes what was read as a PPM file
// Exit status: 0 when the scene is seen, 1 when not (what was seen on standard error), 2 when the
// display cannot be read or the command line is wrong.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/system/scene_probe.h"

namespace {

struct Request {
  const probe::Scene* scene = nullptr;
  unsigned long window = 0;  // 0: the root window
  int x = 0;
  int y = 0;
  int width = probe::kWidth;
  int height = probe::kHeight;
  std::string save;
};

bool ParseNumber(const char* text, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 0);
  return end != text && *end == '\0';
}

bool Parse(int argc, char** argv, Request& request) {
  if (argc < 2)
    return false;
  const std::string system = argv[1];
  request.scene = system == "crossroads" ? &probe::CrossroadsScene()
                  : system == "crossing" ? &probe::CrossingScene()
                                         : nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    long a = 0, b = 0, c = 0, d = 0;
    if (option == "--window" && i + 1 < argc && ParseNumber(argv[i + 1], a)) {
      request.window = static_cast<unsigned long>(a);
      i += 1;
    } else if (option == "--picture" && i + 4 < argc && ParseNumber(argv[i + 1], a) &&
               ParseNumber(argv[i + 2], b) && ParseNumber(argv[i + 3], c) &&
               ParseNumber(argv[i + 4], d) && c > 0 && d > 0) {
      request.x = static_cast<int>(a);
      request.y = static_cast<int>(b);
      request.width = static_cast<int>(c);
      request.height = static_cast<int>(d);
      i += 4;
    } else if (option == "--save" && i + 1 < argc) {
      request.save = argv[++i];
    } else {
      return false;
    }
  }
  return request.scene != nullptr;
}

// The 1024x768 picture inside the window's `screen`, each pixel the nearest one of the scaled copy.
harness::Picture Unscaled(const harness::Picture& screen, const Request& r) {
  harness::Picture picture{probe::kWidth, probe::kHeight, {}};
  picture.rgb.reserve(static_cast<std::size_t>(probe::kWidth) * probe::kHeight * 3);
  for (int y = 0; y < probe::kHeight; ++y) {
    for (int x = 0; x < probe::kWidth; ++x) {
      const int sx =
          std::clamp(r.x + (2 * x + 1) * r.width / (2 * probe::kWidth), 0, screen.width - 1);
      const int sy =
          std::clamp(r.y + (2 * y + 1) * r.height / (2 * probe::kHeight), 0, screen.height - 1);
      const harness::Picture::Pixel p = screen.At(sx, sy);
      picture.rgb.insert(picture.rgb.end(),
                         {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                          static_cast<std::uint8_t>(p.b)});
    }
  }
  return picture;
}

// Pixels outside the picture's rectangle that are not black.
int LitOutside(const harness::Picture& screen, const Request& r) {
  int lit = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
        continue;
      const harness::Picture::Pixel p = screen.At(x, y);
      if (p.r + p.g + p.b > 0)
        ++lit;
    }
  }
  return lit;
}

// Counts the main models that face the camera and those of them showing a lit lamp.
void CountLitModels(const harness::Picture& picture, const probe::Scene& scene, int& facing,
                    int& lit) {
  facing = 0;
  lit = 0;
  for (const probe::Drawn& drawn : scene.drawn) {
    if (drawn.extra)
      continue;
    bool seen = false;
    bool shows = false;
    for (const probe::Lamp lamp : {probe::Lamp::red, probe::Lamp::orange, probe::Lamp::green}) {
      if (drawn.place.kind == probe::Kind::pedestrian && lamp == probe::Lamp::orange)
        continue;
      if (!probe::Readable(scene.pose, drawn.place, lamp))
        continue;
      seen = true;
      const probe::ScreenPoint at = probe::LampOnScreen(scene.pose, drawn.place, lamp);
      shows = shows || probe::LampHue(picture, at) != probe::Hue::dark;
    }
    facing += seen ? 1 : 0;
    lit += shows ? 1 : 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (!Parse(argc, argv, request)) {
    std::fprintf(stderr,
                 "usage: scene_check crossroads|crossing [--window ID] [--picture X Y W H] "
                 "[--save FILE]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "scene_check: cannot open the X display\n");
    return 2;
  }
  const Window window = request.window != 0 ? request.window : DefaultRootWindow(display);
  XWindowAttributes attributes{};
  harness::Picture screen;
  const bool read =
      XGetWindowAttributes(display, window, &attributes) != 0 &&
      harness::CaptureX11(display, window, 0, 0, attributes.width, attributes.height, screen);
  XCloseDisplay(display);
  if (!read) {
    std::fprintf(stderr, "scene_check: cannot read window 0x%lx\n", window);
    return 2;
  }
  if (!request.save.empty())
    screen.WritePpm(request.save.c_str());
  int facing = 0;
  int lit = 0;
  CountLitModels(Unscaled(screen, request), *request.scene, facing, lit);
  const int outside = LitOutside(screen, request);
  if (facing == 0 || lit < facing || outside > 0) {
    std::fprintf(stderr,
                 "scene_check: %d of %d light models facing the camera show a lit lamp; %d pixels "
                 "outside the %dx%d picture at (%d, %d) of the %dx%d window are not black\n",
                 lit, facing, outside, request.width, request.height, request.x, request.y,
                 screen.width, screen.height);
    return 1;
  }
  return 0;
}
