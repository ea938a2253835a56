// The program without a screen: the renderer, published in g_render as the entry publishes it, on
// the graphics backend that draws nothing and a scripted keyboard. The recorder, the long-run and
// key-storm tests and the benchmarks drive the program's own frame logic through it.
#pragma once

#include <memory>

#include "app/CRender.h"
#include "app/platform/scripted_keyboard.h"

class HeadlessProgram {
 public:
  // Installs the backends and creates the renderer with the simulation `setup` describes; native
  // windows (for off-screen pictures) come from `windows` when given.
  explicit HeadlessProgram(const sim::Setup& setup = RunSetup(), WindowBackend* windows = nullptr);
  // Destroys the renderer and uninstalls the backends.
  ~HeadlessProgram();
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  // One frame: SetScene with `seconds` as the frame time, with the keys the scripted keyboard
  // holds.
  void Frame(float seconds) { render_->SetScene(seconds); }
  // One frame with `events` as its inputs.
  void Frame(float seconds, sim::Events events) { render_->Frame(seconds, events); }
  CRender& Render() { return *render_; }
  ScriptedKeyboard& Keys() { return keys_; }

 private:
  ScriptedKeyboard keys_;
  std::unique_ptr<CRender> render_;
};
