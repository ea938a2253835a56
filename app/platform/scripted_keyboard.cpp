// The scripted keyboard: held keys, windows from another backend, counted message boxes.
#include "app/platform/scripted_keyboard.h"

#include <cstdint>
#include <cstdio>

namespace {

// Boxes printed on standard error before the rest are only counted.
constexpr int kPrintedBoxes = 10;

}  // namespace

void* ScriptedKeyboard::CreateNativeWindow(const char* title, int x, int y, int width, int height) {
  if (windows_ != nullptr)
    return windows_->CreateNativeWindow(title, x, y, width, height);
  return this;
}

void ScriptedKeyboard::ShowNativeWindow(void* native) {
  if (windows_ != nullptr)
    windows_->ShowNativeWindow(native);
}

void ScriptedKeyboard::DestroyNativeWindow(void* native) {
  if (windows_ != nullptr)
    windows_->DestroyNativeWindow(native);
}

void ScriptedKeyboard::ShowMessageBox(const char* text, const char* caption) {
  if (++messageBoxes <= kPrintedBoxes)
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

void ScriptedKeyboard::Set(int vk, bool down) {
  const auto key = static_cast<std::uint8_t>(static_cast<std::size_t>(vk) % kKeyCodes);
  if (down_[key] == down)
    return;
  down_[key] = down;
  events_.Push(KeyEvent{key, down});
}

void ScriptedKeyboard::ReleaseAll() {
  for (std::size_t key = 0; key < kKeyCodes; ++key)
    Set(static_cast<int>(key), false);
}
