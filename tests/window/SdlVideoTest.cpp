// The one check of whether SDL's video shows anything: SDL's invisible fallback drivers count only
// where its video-driver hint names them, however the hint was given.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/platform/sdl/sdl_video.h"
#include "app/platform/sdl/sdl_window.h"

namespace {

TEST(SdlVideo, FallbackDriversShowWindowsOnlyWhereTheHintNamesThem) {
  struct Case {
    const char* driver;
    const char* asked;
    bool shows;
  };
  const Case cases[] = {
      {"x11", nullptr, true},
      {"wayland", "", true},
      {"x11", "x11", true},
      {"offscreen", nullptr, false},
      {"dummy", "", false},
      {"offscreen", "offscreen", true},
      {"offscreen", "OffScreen", true},
      {"dummy", "x11,dummy", true},
      {"offscreen", "offscreen,x11", true},
      {"OFFSCREEN", nullptr, false},
      {"dummy", "offscreen", false},
      {"offscreen", "offscreenx", false},
      {"offscreen", "off", false},
      {"offscreen", ",", false},
      {nullptr, "offscreen", false},
      {"", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver != nullptr ? c.driver : "(none)") + " asked " +
                 (c.asked != nullptr ? c.asked : "(none)"));
    EXPECT_EQ(sdl_video::ShowsWindows(c.driver, c.asked), c.shows);
  }
}

// The hint given through SDL rather than the environment chooses the driver just as well, and so
// counts as asking for it.
[[noreturn]] void VideoOnAHintedOffscreenDriver() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  const SdlWindowBackend backend;
  std::fprintf(stderr, "video %s\n", backend.HasVideo() ? "started" : "refused");
  std::exit(0);
}

TEST(SdlVideo, AnOffscreenDriverAskedForThroughSdlsHintStartsTheWindowLayersVideo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(VideoOnAHintedOffscreenDriver(), ::testing::ExitedWithCode(0), "^video started\n$");
}

}  // namespace
