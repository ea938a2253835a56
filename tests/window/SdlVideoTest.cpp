// The one check of whether SDL's video shows anything: SDL's invisible fallback drivers count only
// where its video-driver hint names them, however the hint was given. And the environment the
// video starts in: no session bus launched, none the user has lost.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/platform/sdl/sdl_video.h"
#include "app/platform/sdl/sdl_window.h"
#include "tests/support/fork_watch.h"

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

// Where no session bus is known, libdbus would fork dbus-launch from inside SDL's video start,
// while other threads of the program run. Each row starts the video in a fresh process with its
// own XDG_RUNTIME_DIR; `address` is the session bus address (null: none), `userBus` whether that
// folder holds a bus socket, `bus` the address SDL then saw ("none": unset).
struct SessionBusCase {
  const char* address;
  bool userBus;
  const char* bus;
};

void PrintTo(const SessionBusCase& row, std::ostream* out) {
  if (row.address == nullptr)
    *out << "no address";
  else
    *out << "address \"" << row.address << '"';
  *out << (row.userBus ? ", a user bus" : "");
}

class SdlVideoStart : public ::testing::TestWithParam<SessionBusCase> {};

// A socket named bus in `folder` that nobody listens on: libdbus finds it and fails to connect.
void BindUserBus(const std::string& folder) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s/bus", folder.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

[[noreturn]] void VideoStartWithSessionBus(const SessionBusCase& row) {
  char folder[] = "/tmp/kz-runtime.XXXXXX";
  if (mkdtemp(folder) == nullptr)
    std::exit(2);
  setenv("XDG_RUNTIME_DIR", folder, 1);
  if (row.userBus)
    BindUserBus(folder);
  if (row.address != nullptr)
    setenv("DBUS_SESSION_BUS_ADDRESS", row.address, 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const int forks = fork_watch::ForksSoFar();
  const SdlWindowBackend backend;
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  std::fprintf(stderr, "video %s, bus %s, forks %d\n", backend.HasVideo() ? "started" : "refused",
               bus != nullptr ? bus : "none", fork_watch::ForksSoFar() - forks);
  std::filesystem::remove_all(folder);
  std::exit(0);
}

TEST_P(SdlVideoStart, LaunchesNoSessionBusAndKeepsOneTheUserHas) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0')
    GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(VideoStartWithSessionBus(GetParam()), ::testing::ExitedWithCode(0),
              std::string("^video started, bus ") + GetParam().bus + ", forks 0\n$");
}

INSTANTIATE_TEST_SUITE_P(Buses, SdlVideoStart,
                         ::testing::Values(SessionBusCase{nullptr, false, "disabled:"},
                                           SessionBusCase{"", false, "disabled:"},
                                           SessionBusCase{"unix:path=/nonexistent/bus", false,
                                                          "unix:path=/nonexistent/bus"},
                                           SessionBusCase{nullptr, true, "none"}));

}  // namespace
