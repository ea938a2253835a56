// The scripted window backend used by the tests.
#include "tests/support/fake_window.h"

#include <cstddef>
#include <cstdint>

#include "app/platform/win32.h"

namespace fake {
namespace {

// Wraps any key number into the key-event range with a modulo, so every code pushed lies in
// 0..kKeyCodes-1.
std::uint8_t Code(int vk) {
  return static_cast<std::uint8_t>(static_cast<std::size_t>(vk) % kKeyCodes);
}

}  // namespace

// The call is logged before failCreate is checked, so a refused creation still appears in the log;
// windowsCreated counts only non-null results, whether from the wrapped backend or the token's
// address.
void* FakeWindow::CreateNativeWindow(const char* title, int x, int y, int width, int height) {
  Call c{.name = "CreateNativeWindow",
         .args = {double(x), double(y), double(width), double(height)}};
  c.text = title;
  Log().Add(std::move(c));
  if (failCreate)
    return nullptr;
  void* native =
      windows != nullptr ? windows->CreateNativeWindow(title, x, y, width, height) : &nativeToken_;
  if (native != nullptr)
    ++windowsCreated;
  return native;
}

void FakeWindow::ShowNativeWindow(void* native) {
  ++windowsShown;
  Log().Add(Call{.name = "ShowNativeWindow"});
  if (windows != nullptr)
    windows->ShowNativeWindow(native);
}

void FakeWindow::DestroyNativeWindow(void* native) {
  ++windowsDestroyed;
  Log().Add(Call{.name = "DestroyNativeWindow"});
  if (windows != nullptr)
    windows->DestroyNativeWindow(native);
}

// onPoll runs before the queue is checked, so events it pushes are returned by this same call.
bool FakeWindow::PollEvent(NativeEvent& out) {
  if (onPoll)
    onPoll();
  if (events_.empty())
    return false;
  out = events_.front();
  events_.pop_front();
  return true;
}

std::span<const KeyEvent> FakeWindow::TakeKeyEvents() {
  if (onKeyEvents)
    onKeyEvents();
  return keyEvents_.Take();
}

// Scripted readings are used up one per call first; after that every call returns now.
DWORD FakeWindow::Milliseconds() {
  if (readings.empty())
    return now;
  const DWORD reading = readings.front();
  readings.pop_front();
  return reading;
}

void FakeWindow::ShowMessageBox(const char* text, const char* caption) {
  Call c{.name = "MessageBox"};
  c.text = text;
  c.caption = caption;
  Log().Add(std::move(c));
  if (onMessageBox)
    onMessageBox();
}

// A press is queued even when the key is already held, so a held key can report repeated presses.
void FakeWindow::SetKey(int vk, bool down) {
  if (down) {
    down_.insert(vk);
  } else {
    down_.erase(vk);
  }
  keyEvents_.Push(KeyEvent{Code(vk), down});
}

// For a held key only the press is queued, so the key stays down after the tap.
void FakeWindow::Tap(int vk) {
  keyEvents_.Push(KeyEvent{Code(vk), true});
  if (down_.count(vk) == 0)
    keyEvents_.Push(KeyEvent{Code(vk), false});
}

void FakeWindow::ReleaseAll() {
  // Every key up, whatever the layer has taken of it so far; the presses not taken are gone.
  keyEvents_.Clear();
  for (std::size_t key = 0; key < kKeyCodes; ++key)
    keyEvents_.Push(KeyEvent{static_cast<std::uint8_t>(key), false});
  down_.clear();
}

void FakeWindow::PushEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  events_.push_back(NativeEvent{message, wParam, lParam});
}

ScopedFakeWindow::ScopedFakeWindow() {
  ResetWindowState();
  SetWindowBackend(&window_);
}

// The backend is uninstalled before the window state is reset, and before window_ itself is
// destroyed.
ScopedFakeWindow::~ScopedFakeWindow() {
  SetWindowBackend(nullptr);
  ResetWindowState();
}

}  // namespace fake
