// Assembling the renderer on the null graphics backend and the scripted keyboard.
#include "app/headless/headless_program.h"

#include "app/platform/win32.h"
#include "render/platform/null/null_graphics.h"

HeadlessProgram::HeadlessProgram(const sim::Setup& setup, WindowBackend* windows) : keys_(windows) {
  SetGraphicsBackend(&nullgfx::Backend());
  SetWindowBackend(&keys_);
  render_ = std::make_unique<CRender>(nullptr, setup);
  g_render = render_.get();
}

HeadlessProgram::~HeadlessProgram() {
  render_.reset();
  g_render = nullptr;
  SetWindowBackend(nullptr);
  SetGraphicsBackend(nullptr);
  ResetWindowState();
}
