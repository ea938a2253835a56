// The platform-neutral window layer driven through the scripted backend: queue order and the quit
// request, close and destroy, dispatch, classes, the keys' snapshot per frame and the queue of key
// events behind it, the timer and message boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/platform/win32.h"
#include "app/platform/window_backend.h"
#include "tests/support/fake_window.h"

namespace {

// What the window procedure saw, and whether the native window was still there at the time.
struct Seen {
  UINT message = 0;
  bool nativeAlive = false;
};

// A function-local static so the free window procedure and every test share one record; SetUp
// clears it, so each test counts only the calls its own window received.
std::vector<Seen>& Procedure() {
  static std::vector<Seen> seen;
  return seen;
}

// A window procedure like the program's: WM_DESTROY posts the quit request, the rest is default.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Recorded before the message is handled, so WM_DESTROY is logged even though it returns early;
  // NativeWindowOf is read at that moment, which lets a test tell whether destroy ran before the
  // native window was gone.
  Procedure().push_back(Seen{msg, NativeWindowOf(hwnd) != nullptr});
  if (msg == WM_DESTROY) {
    // This quit request with code 0 is what later shows up as "18:0" once a window has been closed
    // and destroyed.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A valid record for a class that uses RecordingProc; the register test then spoils its size or
// name to build the rejected cases.
WNDCLASSEXA ClassRecord(const char* name) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.style = CS_CLASSDC;
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = name;
  return wc;
}

class WindowLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    Procedure().clear();
    const WNDCLASSEXA wc = ClassRecord("Kreuzvia");
    // Each test starts with "Kreuzvia" already registered and one window of it, which the
    // register, unregister and create tests depend on.
    ASSERT_NE(RegisterClassExA(&wc), 0);
    hwnd = CreateWindowExA(0, "Kreuzvia", "Kreuzvia", WS_OVERLAPPEDWINDOW, 100, 100, 640, 480,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
  }

  // Takes one message; records what it was, or "none".
  std::string Peek() {
    MSG msg{};
    // An empty queue yields "none"; otherwise the result is "message:wParam" in decimal, so
    // kOwnMessage with wParam 1 reads "1024:1", WM_CLOSE "16:…" and WM_QUIT "18:…".
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) == FALSE)
      return "none";
    // The whole message is kept so a test can also check which window it went to.
    last = msg;
    return std::to_string(msg.message) + ":" + std::to_string(msg.wParam);
  }

  fake::ScopedFakeWindow fake;
  HWND hwnd = nullptr;
  MSG last{};
};

// A message of the program's own, which the layer passes on as it is.
constexpr UINT kOwnMessage = 0x0400;

TEST_F(WindowLayer, NativeEventsComeFirstThenOneQuitWithItsCode) {
  fake->PushEvent(kOwnMessage, 1);
  fake->PushEvent(kOwnMessage, 2);
  EXPECT_EQ(Peek(), "1024:1");
  EXPECT_EQ(last.hwnd, hwnd);
  // One own event is still queued when quit is requested with code 1. The steps show it comes
  // first, that a WM_CLOSE pushed after the request is still delivered before the quit, and that
  // WM_QUIT arrives only once, carrying that code as wParam.
  PostQuitMessage(1);
  // Step by step: what is queued comes first, an event arriving meanwhile too, then WM_QUIT once.
  const std::vector<std::pair<bool, std::string>> steps = {
      {false, "1024:2"}, {true, "16:0"}, {false, "18:1"}, {false, "none"}, {false, "none"}};
  // The bool in each step says whether to push a WM_CLOSE just before that peek.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].first)
      fake->PushEvent(WM_CLOSE);
    EXPECT_EQ(Peek(), steps[i].second) << "step " << i;
  }
}

TEST_F(WindowLayer, QueueNeverReportsEmptyWhileQuitIsPending) {
  EXPECT_EQ(Peek(), "none");
  PostQuitMessage(0);
  EXPECT_EQ(Peek(), "18:0");
  // WM_QUIT belongs to no window, and once it has been taken the queue is empty again.
  EXPECT_EQ(last.hwnd, nullptr);
  EXPECT_EQ(Peek(), "none");
}

TEST_F(WindowLayer, CloseDestroysOnceWithDestroyWhileNativeWindowLives) {
  // Two closes are queued, but only the first may reach a live window; dispatching it runs the
  // default close handling, which sends WM_DESTROY to the procedure.
  fake->PushEvent(WM_CLOSE);
  fake->PushEvent(WM_CLOSE);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  ASSERT_EQ(Procedure().size(), 2u);
  EXPECT_EQ(Procedure()[0].message, WM_CLOSE);
  EXPECT_EQ(Procedure()[1].message, WM_DESTROY);
  EXPECT_TRUE(Procedure()[1].nativeAlive);
  EXPECT_EQ(fake->windowsDestroyed, 1);
  EXPECT_EQ(NativeWindowOf(hwnd), nullptr);

  // The second close finds no live window: nothing runs, nothing is destroyed twice.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  // Closing the dead window directly through the default procedure must do nothing either.
  DefWindowProcA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(Procedure().size(), 2u);
  EXPECT_EQ(fake->windowsDestroyed, 1);
  // The quit request posted by WM_DESTROY stays queued behind the second close.
  EXPECT_EQ(Peek(), "18:0");
}

TEST_F(WindowLayer, DispatchOfQuitCallsNothing) {
  PostQuitMessage(0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // Translating and dispatching WM_QUIT, which has a null window, reaches no procedure and returns
  // 0.
  TranslateMessage(&msg);
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_TRUE(Procedure().empty());
  EXPECT_EQ(fake->windowsDestroyed, 0);
}

TEST_F(WindowLayer, RegisterRejectsBadRecordsAndTakenNames) {
  struct Case {
    const char* what;
    UINT cbSize;
    const char* name;
    bool accepted;
  };
  // The cases run in order against one registry. "name taken" fails because of SetUp's class, and
  // "new name again" fails only because "new name" registered "Other" one row earlier.
  const std::vector<Case> cases = {
      {"size too small", sizeof(WNDCLASSEXA) - 4, "Other", false},
      {"size zero", 0, "Other", false},
      {"no name", sizeof(WNDCLASSEXA), nullptr, false},
      {"name taken", sizeof(WNDCLASSEXA), "Kreuzvia", false},
      {"new name", sizeof(WNDCLASSEXA), "Other", true},
      {"new name again", sizeof(WNDCLASSEXA), "Other", false},
  };
  for (const Case& c : cases) {
    WNDCLASSEXA wc = ClassRecord(c.name);
    wc.cbSize = c.cbSize;
    EXPECT_EQ(RegisterClassExA(&wc) != 0, c.accepted) << c.what;
  }
}

TEST_F(WindowLayer, UnregisterFailsWhileAWindowOfTheClassLives) {
  EXPECT_EQ(UnregisterClassA("Kreuzvia", GetModuleHandleA(nullptr)), FALSE);
  // The default close handling destroys SetUp's window. Only after that does unregistering
  // succeed, and only once; then the name is free to register again.
  DefWindowProcA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(UnregisterClassA("Kreuzvia", GetModuleHandleA(nullptr)), TRUE);
  EXPECT_EQ(UnregisterClassA("Kreuzvia", GetModuleHandleA(nullptr)), FALSE);
  const WNDCLASSEXA wc = ClassRecord("Kreuzvia");
  EXPECT_NE(RegisterClassExA(&wc), 0);
}

TEST_F(WindowLayer, CreateNeedsARegisteredClassAndANativeWindow) {
  EXPECT_EQ(CreateWindowExA(0, "Unknown", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // With the class registered, a failing native window alone must make creation fail;
  // windowsCreated stays at the one window SetUp made.
  fake->failCreate = true;
  EXPECT_EQ(CreateWindowExA(0, "Kreuzvia", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(fake->windowsCreated, 1);
}

TEST_F(WindowLayer, SnapshotHasAKeyDownWhileHeldAndPressedOncePerPress) {
  enum class Act { None, Press, Release, Tap, ReleaseAndPressAgain };
  struct Step {
    Act act;
    bool down;
    bool pressed;
  };
  // One snapshot per step, as one frame takes it.
  const std::vector<Step> steps = {
      {Act::None, false, false},
      {Act::Press, true, true},
      {Act::None, true, false},
      {Act::None, true, false},
      {Act::ReleaseAndPressAgain, true, true},
      {Act::Release, false, false},
      {Act::Tap, false, true},
      {Act::None, false, false},
      {Act::Tap, false, true},
      {Act::Press, true, true},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].act == Act::Press)
      fake->SetKey(VK_ADD, true);
    if (steps[i].act == Act::Release || steps[i].act == Act::ReleaseAndPressAgain)
      fake->SetKey(VK_ADD, false);
    if (steps[i].act == Act::ReleaseAndPressAgain)
      fake->SetKey(VK_ADD, true);
    if (steps[i].act == Act::Tap)
      fake->Tap(VK_ADD);
    const KeySnapshot& keys = PollKeys();
    EXPECT_EQ(keys.Down(VK_ADD), steps[i].down) << "step " << i;
    EXPECT_EQ(keys.Pressed(VK_ADD), steps[i].pressed) << "step " << i;
    // PollKeys hands out the same object CurrentKeys returns, not a copy.
    EXPECT_EQ(&CurrentKeys(), &keys) << "step " << i;
    EXPECT_FALSE(keys.Active(VK_SUBTRACT)) << "step " << i;
  }
}

TEST_F(WindowLayer, KeysReadBetweenTwoPollsStayAsTheFrameSawThem) {
  // A key change made after a poll stays invisible until the next poll, so every read within a
  // frame agrees.
  fake->SetKey(kKeyA, true);
  PollKeys();
  fake->SetKey(kKeyA, false);
  fake->Tap(kKeyB);
  EXPECT_TRUE(CurrentKeys().Down(kKeyA));
  EXPECT_FALSE(CurrentKeys().Active(kKeyB));
  PollKeys();
  EXPECT_FALSE(CurrentKeys().Down(kKeyA));
  EXPECT_TRUE(CurrentKeys().Pressed(kKeyB));
}

TEST_F(WindowLayer, ANewBackendStartsWithEveryKeyUp) {
  fake->SetKey(kKeyA, true);
  PollKeys();
  fake::FakeWindow other;
  // Switching to another backend drops the held key; the fixture's fake is put back afterwards as
  // the backend.
  SetWindowBackend(&other);
  EXPECT_FALSE(CurrentKeys().Active(kKeyA));
  EXPECT_FALSE(PollKeys().Active(kKeyA));
  SetWindowBackend(&*fake);
}

// The snapshot of `events` applied one by one, and the one from a queue that took them all
// between two frames, each after the same frame before.
struct TwoSnapshots {
  KeySnapshot direct;
  KeySnapshot queued;
};

// Both states start from the same previous frame, which the first Snapshot call closes. The second
// snapshot therefore reflects only `events`, once applied directly and once after passing through
// a KeyEventQueue.
TwoSnapshots Snapshots(const std::vector<KeyEvent>& before, const std::vector<KeyEvent>& events) {
  KeyState direct;
  KeyState queued;
  direct.Apply(before);
  queued.Apply(before);
  direct.Snapshot();
  queued.Snapshot();
  direct.Apply(events);
  KeyEventQueue queue;
  for (const KeyEvent& event : events)
    queue.Push(event);
  queued.Apply(queue.Take());
  return {direct.Snapshot(), queued.Snapshot()};
}

TEST(KeyEventQueue, MoreEventsThanItHoldsGiveTheSameSnapshot) {
  // Thousands of presses and releases of several keys between two frames, ending each way.
  const std::vector<int> keys = {kKeyA, kKeyP, VK_ADD, VK_ESCAPE, 0, 255};
  for (const bool endDown : {false, true}) {
    std::vector<KeyEvent> events;
    // With 2000 rounds and six keys this makes 12000 events, down on even rounds and up on odd
    // ones, so each key ends up after round 1999 before A's final event. Keys 0 and 255 are the
    // ends of the uint8_t range.
    for (int round = 0; round < 2000; ++round) {
      for (int key : keys)
        events.push_back(KeyEvent{static_cast<std::uint8_t>(key), round % 2 == 0});
    }
    events.push_back(KeyEvent{kKeyA, endDown});
    // R only comes up (held from the frame before); N never comes.
    events.push_back(KeyEvent{kKeyR, false});
    // R is held from the frame before and N is released, so neither gains a press in the interval.
    const std::vector<KeyEvent> before = {{kKeyR, true}, {kKeyN, false}};
    const TwoSnapshots s = Snapshots(before, events);
    for (int key : {kKeyA, kKeyP, VK_ADD, VK_ESCAPE, 0, 255, kKeyR, kKeyN}) {
      EXPECT_EQ(s.queued.Down(key), s.direct.Down(key)) << key << " end down " << endDown;
      EXPECT_EQ(s.queued.Pressed(key), s.direct.Pressed(key)) << key << " end down " << endDown;
    }
    EXPECT_EQ(s.queued.Down(kKeyA), endDown);
    // A was pressed many times in the interval, so it counts as pressed whichever way it ends.
    EXPECT_TRUE(s.queued.Pressed(kKeyA));
    EXPECT_FALSE(s.queued.Active(kKeyR));
    EXPECT_FALSE(s.queued.Active(kKeyN));
  }
}

TEST(KeyEventQueue, ATakeHandsOutEachEventOnce) {
  KeyEventQueue queue;
  queue.Push(KeyEvent{kKeyA, true});
  queue.Push(KeyEvent{kKeyA, false});
  EXPECT_EQ(queue.Take().size(), 2u);
  // Take empties the queue: a second Take hands out nothing, and a later push gives only the new
  // event.
  EXPECT_EQ(queue.Take().size(), 0u);
  queue.Push(KeyEvent{kKeyB, true});
  const std::span<const KeyEvent> taken = queue.Take();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].key, kKeyB);
  EXPECT_TRUE(taken[0].down);
}

TEST_F(WindowLayer, ElapsedTimeSurvivesTheWrap) {
  struct Case {
    DWORD start;
    DWORD end;
    DWORD elapsed;
  };
  const std::vector<Case> cases = {
      {0xFFFFFFF0u, 0x10u, 0x20u}, {0xFFFFFFFFu, 0u, 1u}, {1000u, 1000u, 0u}, {5u, 17u, 12u}};
  for (const Case& c : cases) {
    // The fake supplies the start reading, then the end reading, to the two timeGetTime calls in
    // turn. Unsigned DWORD subtraction wraps modulo 2^32, so 0x10 - 0xFFFFFFF0 gives 0x20, which
    // is 16 plus 16.
    fake->readings = {c.start, c.end};
    const DWORD start = timeGetTime();
    EXPECT_EQ(DWORD(timeGetTime() - start), c.elapsed) << c.start << " -> " << c.end;
  }
}

TEST_F(WindowLayer, MessageBoxGoesToTheBackendAndReturnsOk) {
  // The log is cleared so exactly one box is counted. Capturing stderr shows that with a backend,
  // nothing is printed to it.
  fake::Log().Clear();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Direct3D nicht verfuegbar", "Fehler", MB_OK), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  const auto boxes = fake::Log().Named("MessageBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Fehler");
  EXPECT_EQ(boxes[0].text, "Direct3D nicht verfuegbar");
}

TEST(WindowLayerWithoutBackend, MessageBoxWritesCaptionAndTextToStandardError) {
  ResetWindowState();
  // Without any backend the box falls back to "caption: text" on stderr and still reports IDOK.
  SetWindowBackend(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Lampen falsch", "Fehler", MB_OK), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fehler: Lampen falsch\n");
}

}  // namespace
