// The program's X error handlers: a protocol error during setup is kept, with the names of the
// error and of the request, for the line that reports the failed setup; after setup it is one
// line on standard error and the program goes on. Its own process, since setup ends only once.
// Needs a display; skipped without one.
#include "app/platform/sdl/x11_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Xlib last: its macros (None, Bool) clash with names in the test framework.
#include <X11/Xlib.h>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Asks for the attributes of a window that does not exist, which the server answers with
// BadWindow, and waits for that answer.
void RequestAnUnknownWindow(Display* display) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, 0x7ffffff0, &attributes);
  XSync(display, False);
}

TEST(X11Display, ProtocolErrorsAreKeptDuringSetupAndOneLineEachAfterwards) {
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display)
    GTEST_SKIP() << "no display";
  x11_display::Install();
  const std::string expected =
      "; X error BadWindow (invalid Window parameter) in X_GetWindowAttributes";

  ::testing::internal::CaptureStderr();
  RequestAnUnknownWindow(display.get());
  XStoreName(display.get(), 0x7ffffff0, "later errors are not kept");
  XSync(display.get(), False);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(x11_display::TakeSetupError(), expected);
  EXPECT_EQ(x11_display::TakeSetupError(), "");

  x11_display::EndSetup();
  ::testing::internal::CaptureStderr();
  RequestAnUnknownWindow(display.get());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "X11: ignored" + expected.substr(1) + "\n");
  EXPECT_EQ(x11_display::TakeSetupError(), "");
}

}  // namespace
