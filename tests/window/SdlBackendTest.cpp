// The SDL2 backend on a real X display (Xvfb): a hidden window that shows, real key events from
// xdotool into the keys' snapshot per frame, the window manager's close request, the timer and
// message boxes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/sdl/sdl_window.h"
#include "app/platform/win32.h"
#include "tests/support/fork_watch.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"
#include "tests/window/x11_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: only a stuck display takes this long; a passing run waits milliseconds.
constexpr auto kPatience = std::chrono::seconds(10);

std::vector<UINT>& Procedure() {
  static std::vector<UINT> seen;
  return seen;
}

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Procedure().push_back(msg);
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers the class "Kreuzvia" with RecordingProc; false when it cannot.
bool RegisterRecordingClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Kreuzvia";
  return RegisterClassExA(&wc) != 0;
}

// A hidden 640x480 window of the class "Kreuzvia" on the installed backend; null on failure.
HWND MakeWindow() {
  return CreateWindowExA(0, "Kreuzvia", "Kreuzvia", WS_OVERLAPPEDWINDOW, 100, 100, 640, 480,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// Runs xdotool with the arguments; true when it succeeded.
bool Xdotool(const std::string& args) {
  return shell::Run("xdotool " + args + " >/dev/null 2>&1") == 0;
}

// Polls `done` until it holds or patience runs out.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kPatience;
  while (!done()) {
    if (Clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SdlBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay())
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    Procedure().clear();
    backend = std::make_unique<SdlWindowBackend>();
    ASSERT_TRUE(backend->HasVideo()) << SDL_GetError();
    ResetWindowState();
    SetWindowBackend(backend.get());
    ASSERT_TRUE(RegisterRecordingClass());
    hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    window = static_cast<SDL_Window*>(NativeWindowOf(hwnd));
    xid = x11probe::WindowOf(window);
  }

  void TearDown() override {
    if (!backend)
      return;
    Xdotool("keyup a q Escape Left KP_Add KP_Subtract KP_Insert");
    DefWindowProcA(hwnd, WM_CLOSE, 0, 0);
    SetWindowBackend(nullptr);
    ResetWindowState();
    backend.reset();
  }

  void Show() {
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    ASSERT_TRUE(WaitFor([&] {
      SDL_PumpEvents();
      return SDL_GetKeyboardFocus() == window;
    })) << "the shown window never got the keyboard focus";
  }

  // Takes SDL's queued events (the event watch has seen them) until a key-up arrives; false when
  // none comes. The keys' next snapshot then takes in everything up to that release at once.
  static bool WaitForKeyUp() {
    return WaitFor([] {
      SDL_PumpEvents();
      SDL_Event event{};
      while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) == 1) {
        if (event.type == SDL_KEYUP)
          return true;
      }
      return false;
    });
  }

  // Takes messages until one with `message` and `wParam` arrives; false when none comes.
  bool WaitForMessage(UINT message, WPARAM wParam) {
    return WaitFor([&] {
      MSG msg{};
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == message && msg.wParam == wParam)
          return true;
      }
      return false;
    });
  }

  std::unique_ptr<SdlWindowBackend> backend;
  HWND hwnd = nullptr;
  SDL_Window* window = nullptr;
  unsigned long xid = 0;
};

TEST_F(SdlBackend, WindowIsCreatedHiddenAndShownOnRequest) {
  ASSERT_NE(xid, 0u);
  const Uint32 flags = SDL_GetWindowFlags(window);
  EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Kreuzvia");
  EXPECT_FALSE(x11probe::IsMapped(xid));
  Show();
  EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(x11probe::IsMapped(xid));
}

TEST_F(SdlBackend, WindowTakesTheOpenGlContextTheDrawingLayerAsksFor) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr) << SDL_GetError();
  int major = 0;
  int minor = 0;
  int profile = 0;
  int depth = 0;
  int doubleBuffer = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
  EXPECT_EQ(major * 10 + minor, 33);
  EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
  EXPECT_GE(depth, 16);
  EXPECT_EQ(doubleBuffer, 1);
  SDL_GL_DeleteContext(context);
}

// The keys by their virtual-key code and the X key name xdotool sends for them.
struct RealKey {
  int vk;
  const char* xname;
};

const std::vector<RealKey> kRealKeys = {
    {kKeyA, "a"},       {VK_ESCAPE, "Escape"},        {VK_LEFT, "Left"},
    {VK_ADD, "KP_Add"}, {VK_SUBTRACT, "KP_Subtract"}, {VK_NUMPAD0, "KP_Insert"},
};

TEST_F(SdlBackend, HeldKeyIsDownUntilReleased) {
  Show();
  for (const RealKey& key : kRealKeys) {
    SCOPED_TRACE(key.xname);
    ASSERT_TRUE(Xdotool(std::string("keydown ") + key.xname));
    ASSERT_TRUE(WaitFor([&] { return PollKeys().Down(key.vk); }));
    EXPECT_TRUE(CurrentKeys().Pressed(key.vk)) << "the frame that sees it down sees the press";
    EXPECT_TRUE(PollKeys().Down(key.vk));
    EXPECT_FALSE(CurrentKeys().Pressed(key.vk)) << "one press, seen by one frame";
    ASSERT_TRUE(Xdotool(std::string("keyup ") + key.xname));
    ASSERT_TRUE(WaitFor([&] { return !PollKeys().Down(key.vk); }));
    EXPECT_FALSE(CurrentKeys().Active(key.vk));
  }
}

TEST_F(SdlBackend, TapBetweenTwoFramesIsSeenOnce) {
  Show();
  for (const RealKey& key : kRealKeys) {
    SCOPED_TRACE(key.xname);
    EXPECT_FALSE(PollKeys().Active(key.vk));
    ASSERT_TRUE(Xdotool(std::string("key ") + key.xname));
    ASSERT_TRUE(WaitForKeyUp());
    const KeySnapshot& keys = PollKeys();
    EXPECT_TRUE(keys.Pressed(key.vk));
    EXPECT_FALSE(keys.Down(key.vk));
    EXPECT_FALSE(PollKeys().Active(key.vk));
  }
}

TEST_F(SdlBackend, UnmappedKeysGiveNoMessageAndNoKey) {
  Show();
  ASSERT_TRUE(Xdotool("key q a"));
  // Both releases in SDL's queue, then one frame takes both keys in.
  ASSERT_TRUE(WaitForKeyUp());
  ASSERT_TRUE(WaitForKeyUp());
  const KeySnapshot& keys = PollKeys();
  EXPECT_TRUE(keys.Pressed(kKeyA));
  EXPECT_FALSE(keys.Active('Q'));
  EXPECT_FALSE(keys.Active(0));
  EXPECT_FALSE(keys.Active(0xFF));
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "a message " << msg.message;
}

// Hands SDL a key event as the display would: through the event watch into the queue.
void PushKey(Uint32 type, SDL_Keycode keycode, SDL_Scancode scancode, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat;
  event.key.keysym.sym = keycode;
  event.key.keysym.scancode = scancode;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST_F(SdlBackend, APressIsKeptWhenItsRepeatArrivesBeforeTheFrame) {
  // Both in one frame: the press, then the key's own repeat before the frame takes the keys.
  PushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P);
  PushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, 1);
  EXPECT_TRUE(PollKeys().Pressed(kKeyP));
  PushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, 1);
  EXPECT_FALSE(PollKeys().Pressed(kKeyP)) << "one press, taken once";
  EXPECT_TRUE(CurrentKeys().Down(kKeyP));
  PushKey(SDL_KEYUP, SDLK_p, SDL_SCANCODE_P);
  EXPECT_FALSE(PollKeys().Active(kKeyP));
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "a message " << msg.message;
}

TEST_F(SdlBackend, LettersGoByTheirLabelOnAFrenchLayout) {
  // AZERTY: the key that says A sits where US has Q, and Q where US has A.
  PushKey(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_A);
  EXPECT_FALSE(PollKeys().Active(kKeyA)) << "the key labelled Q pressed A";
  PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_Q);
  EXPECT_TRUE(PollKeys().Pressed(kKeyA));
  EXPECT_FALSE(CurrentKeys().Active('Q'));
  PushKey(SDL_KEYUP, SDLK_q, SDL_SCANCODE_A);
  EXPECT_TRUE(PollKeys().Down(kKeyA)) << "Q came up, A is still held";
  PushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_Q);
  EXPECT_FALSE(PollKeys().Active(kKeyA));
}

TEST_F(SdlBackend, AKeyComesUpAsItWentDownWhateverTheLayoutSaysMeanwhile) {
  // Down as A on a French layout; by the time it comes up its place says Q.
  PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_Q);
  EXPECT_TRUE(PollKeys().Down(kKeyA));
  PushKey(SDL_KEYUP, SDLK_q, SDL_SCANCODE_Q);
  EXPECT_FALSE(PollKeys().Active(kKeyA));
}

TEST_F(SdlBackend, OnARealFrenchLayoutTheKeyThatTypesAIsAAndItsPlaceIsNot) {
  // The display may be the user's own: its keymap is saved first and put back however this test
  // ends, and without a saved keymap the layout is left alone.
  const test_support::Folder folder("kz-keymap");
  const std::string saved = folder / "keymap.xkb";
  if (shell::Run("xkbcomp -w 0 \"$DISPLAY\" '" + saved + "' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs xkbcomp to save the display's keymap";
  struct KeymapAgain {
    const std::string& file;
    ~KeymapAgain() { shell::Run("xkbcomp -w 0 '" + file + "' \"$DISPLAY\" >/dev/null 2>&1"); }
  } keymapAgain{saved};
  if (shell::Run("setxkbmap -layout fr >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs setxkbmap with the French layout";
  Show();
  // SDL takes the new layout in with the display's next events.
  const bool french = WaitFor([] {
    SDL_PumpEvents();
    return SDL_GetKeyFromScancode(SDL_SCANCODE_Q) == SDLK_a;
  });
  if (french) {
    // xdotool presses the key that types a: where US has Q.
    ASSERT_TRUE(Xdotool("keydown a"));
    EXPECT_TRUE(WaitFor([] { return PollKeys().Down(kKeyA); }));
    EXPECT_TRUE(CurrentKeys().Pressed(kKeyA));
    ASSERT_TRUE(Xdotool("keyup a"));
    EXPECT_TRUE(WaitFor([] { return !PollKeys().Active(kKeyA); }));
    // The key where US has A types q here: nothing comes of it before the Escape after it.
    ASSERT_TRUE(Xdotool("key q Escape"));
    int framesWithA = 0;
    EXPECT_TRUE(WaitFor([&] {
      const KeySnapshot& keys = PollKeys();
      framesWithA += keys.Active(kKeyA) ? 1 : 0;
      return keys.Pressed(VK_ESCAPE);
    }));
    EXPECT_EQ(framesWithA, 0);
  }
  ASSERT_TRUE(french) << "SDL never saw the French layout";
}

TEST_F(SdlBackend, TheMainPlusAndMinusActAsTheNumpadsOnlyWhenAskedFor) {
  PushKey(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS);
  EXPECT_FALSE(PollKeys().Active(VK_SUBTRACT));
  PushKey(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS);
  backend->SetMainPlusMinus(true);
  PushKey(SDL_KEYDOWN, SDLK_EQUALS, SDL_SCANCODE_EQUALS);
  PushKey(SDL_KEYDOWN, SDLK_MINUS, SDL_SCANCODE_MINUS);
  EXPECT_TRUE(PollKeys().Pressed(VK_ADD));
  EXPECT_TRUE(CurrentKeys().Pressed(VK_SUBTRACT));
  // The numpad's + held as well: + is up only once both keys are.
  PushKey(SDL_KEYDOWN, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS);
  PushKey(SDL_KEYUP, SDLK_EQUALS, SDL_SCANCODE_EQUALS);
  EXPECT_TRUE(PollKeys().Down(VK_ADD));
  PushKey(SDL_KEYUP, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS);
  PushKey(SDL_KEYUP, SDLK_MINUS, SDL_SCANCODE_MINUS);
  EXPECT_FALSE(PollKeys().Active(VK_ADD));
  EXPECT_FALSE(CurrentKeys().Active(VK_SUBTRACT));
}

TEST_F(SdlBackend, WindowManagerCloseArrivesAsCloseAndDefaultHandlingDestroys) {
  Show();
  const Uint32 id = SDL_GetWindowID(window);
  ASSERT_TRUE(x11probe::SendDeleteWindow(xid));
  MSG msg{};
  ASSERT_TRUE(WaitFor([&] { return PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE; }));
  ASSERT_EQ(msg.message, WM_CLOSE);
  EXPECT_EQ(msg.hwnd, hwnd);
  DispatchMessageA(&msg);
  EXPECT_EQ(Procedure(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(NativeWindowOf(hwnd), nullptr);
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
  EXPECT_FALSE(x11probe::Exists(xid));
  // What SDL still had queued for the window may come first; WM_QUIT ends it, and nothing else
  // reaches the procedure.
  EXPECT_TRUE(WaitForMessage(WM_QUIT, 0));
  EXPECT_EQ(Procedure().size(), 2u);
}

TEST_F(SdlBackend, TerminationSignalArrivesAsClose) {
  // The backend takes SIGTERM as a close request: the program then closes like from the close
  // button.
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_TRUE(WaitForMessage(WM_CLOSE, 0));
}

// A program that does not take the first request (a modal box, a frame that does not end) is
// ended by the second signal, the default way.
TEST_F(SdlBackend, ASecondSignalBeforeTheFirstIsTakenEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}

TEST_F(SdlBackend, TimerCountsMillisecondsForward) {
  const DWORD start = timeGetTime();
  SDL_Delay(20);
  EXPECT_GE(DWORD(timeGetTime() - start), 20u);
}

// Return and Escape close the box as its button does, and reach it without anyone giving it the
// focus first: there is no window manager on the test display to do that. The box comes from a
// process started for it, never from a fork of this one, whose other threads (SDL's, the GL
// driver's) may hold a lock at the fork that the child then waits for forever.
TEST_F(SdlBackend, MessageBoxIsModalUntilReturnOrEscapeCloseIt) {
  Show();
  for (const char* key : {"Return", "Escape"}) {
    SCOPED_TRACE(key);
    // The dismisser runs beside this thread, which waits in the box: it waits up to ten seconds
    // for the box to have the focus, then presses the key; if the focus never comes it closes
    // the box itself and fails.
    const std::string press = std::string("box=$(") + KZ_FIND_WINDOW +
                              " Fehler) || exit 1; n=0; "
                              "until [ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$box\" ]; do "
                              "n=$((n + 1)); if [ $n -gt 100 ]; then "
                              "xdotool windowfocus --sync $box key Return; exit 2; fi; "
                              "sleep 0.1; done; xdotool key " +
                              key;
    const pid_t dismisser = shell::Start(press);
    ASSERT_GT(dismisser, 0);
    const int forks = fork_watch::ForksSoFar();
    ::testing::internal::CaptureStderr();
    const int result = MessageBoxA(nullptr, "Lampenkombination unmoeglich", "Fehler", MB_OK);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const int dismissed = shell::Wait(dismisser);
    EXPECT_NE(dismissed, 1) << "no box titled Fehler appeared";
    EXPECT_NE(dismissed, 2) << "the box never had the keyboard focus";
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(err, "");
    EXPECT_EQ(fork_watch::ForksSoFar(), forks) << "the box came from a fork of this process";
  }
}

// The Escape path destroys nothing and just ends the process: SDL must still be shut down (which
// restores the display mode). A handler registered before the backend runs after SDL's own.
[[noreturn]] void ExitWithLiveWindow() {
  std::atexit([] { std::fprintf(stderr, "video after exit: %u\n", SDL_WasInit(SDL_INIT_VIDEO)); });
  auto* backend = new SdlWindowBackend;
  SetWindowBackend(backend);
  RegisterRecordingClass();
  const HWND hwnd = MakeWindow();
  ShowWindow(hwnd, SW_SHOWDEFAULT);
  std::fprintf(stderr, "video before exit: %u\n", SDL_WasInit(SDL_INIT_VIDEO));
  std::exit(0);
}

TEST(SdlExit, ProcessEndWithoutDestroyingAnythingStillQuitsSdl) {
  if (!HaveDisplay())
    GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithLiveWindow(), ::testing::ExitedWithCode(0),
              "video before exit: [1-9][0-9]*\nvideo after exit: 0\n");
}

// Without a display nothing can be shown: each case runs in a fresh child process.
class SdlWithoutDisplay : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

[[noreturn]] void BoxWithoutDisplay(const char* videoDriver) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  if (*videoDriver != '\0')
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
  SdlWindowBackend backend;
  SetWindowBackend(&backend);
  MessageBoxA(nullptr, "Keine Anzeige", "Fehler", MB_OK);
  std::fprintf(stderr, "returned\n");
  std::exit(0);
}

TEST_P(SdlWithoutDisplay, MessageBoxFallsBackToStandardErrorAndReturns) {
  EXPECT_EXIT(BoxWithoutDisplay(GetParam()), ::testing::ExitedWithCode(0),
              "Fehler: Keine Anzeige\nreturned\n");
}

// "": SDL finds no video at all; "offscreen": video starts but no box can be shown.
INSTANTIATE_TEST_SUITE_P(Drivers, SdlWithoutDisplay, ::testing::Values("", "offscreen"));

[[noreturn]] void WindowWithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  SdlWindowBackend backend;
  SetWindowBackend(&backend);
  RegisterRecordingClass();
  const HWND hwnd = MakeWindow();
  const DWORD start = timeGetTime();
  SDL_Delay(5);
  const DWORD elapsed = timeGetTime() - start;
  std::fprintf(stderr, "window %s, clock %s\n", hwnd ? "made" : "none",
               elapsed >= 5 ? "runs" : "stands");
  std::exit(0);
}

TEST(SdlWithoutDisplayWindow, CreateFailsWithOneLineAndTheClockStillRuns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WindowWithoutDisplay(), ::testing::ExitedWithCode(0),
              "SDL: no window \"Kreuzvia\": [^\n]+\nwindow none, clock runs\n$");
}

}  // namespace
