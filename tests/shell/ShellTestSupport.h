// Test support for the renderer: both test backends, a renderer published in g_render, key-driven
// frames and readable pictures of the current system.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/CRender.h"
#include "app/platform/win32.h"
#include "app/run_options.h"
#include "control/Lightsystem.h"
#include "tests/control/ControlTestSupport.h"
#include "tests/support/fake_window.h"
#include "tests/support/recording_device.h"

namespace shelltest {

// The current system's lamps, "<crossing>" or "<crossroads>" as the control tests write them.
inline std::string Picture(CRender& render) {
  if (render.get_activesystem() == 0)
    return kztest::Lamps(*render.GetSystem1());
  return kztest::Lamps(*render.GetSystem2());
}

// Whether two matrices hold the same sixteen values.
inline bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (a.m[r][c] != b.m[r][c])
        return false;
    }
  }
  return true;
}

// Where `name` first comes in `names`; names.size() when it does not.
inline std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name)
      return i;
  }
  return names.size();
}

// The view matrix set last since the log was cleared; zero when none.
inline D3DMATRIX LastView() {
  D3DMATRIX view{};
  for (const fake::Call& call : fake::Log().Named("SetTransform")) {
    if (call.args[0] == static_cast<double>(D3DTS_VIEW))
      view = call.matrix;
  }
  return view;
}

// Options of the run for one test; the defaults again afterwards.
class ScopedRunOptions {
 public:
  explicit ScopedRunOptions(const ProgramOptions& options) { SetRunOptions(options); }
  ~ScopedRunOptions() { SetRunOptions({}); }
  ScopedRunOptions(const ScopedRunOptions&) = delete;
  ScopedRunOptions& operator=(const ScopedRunOptions&) = delete;
};

// A renderer on the recording device and the scripted window, published in g_render.
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : render(std::make_unique<CRender>(nullptr)) { g_render = render.get(); }
  ~RendererTest() override {
    render.reset();
    g_render = nullptr;
  }

  // One frame of `time` seconds with `keys` pressed once.
  void Frame(float time, std::initializer_list<int> keys = {}) {
    for (int key : keys)
      window->Tap(key);
    render->SetScene(time);
  }
  // One frame of `time` seconds with `keys` held down through it, released afterwards.
  void HeldFrame(float time, const std::vector<int>& keys) {
    for (int key : keys)
      window->SetKey(key, true);
    render->SetScene(time);
    window->ReleaseAll();
  }
  // `count` frames of `time` seconds each with `keys` pressed in every one.
  void Frames(int count, float time, std::initializer_list<int> keys = {}) {
    for (int i = 0; i < count; ++i)
      Frame(time, keys);
  }
  // A fresh renderer in place of the current one, with the controllers `makers` makes.
  void Restart(const sim::ControllerMakers& makers = {}) {
    render.reset();
    sim::Setup setup = RunSetup();
    setup.makers = makers;
    render = std::make_unique<CRender>(nullptr, setup);
    g_render = render.get();
  }
  // The pictures after each of `count` frames of `time` seconds, with `keys` in each frame.
  std::vector<std::string> Run(int count, float time, std::initializer_list<int> keys = {}) {
    std::vector<std::string> pictures;
    for (int i = 0; i < count; ++i) {
      Frame(time, keys);
      pictures.push_back(Picture(*render));
      fake::Log().Clear();
    }
    return pictures;
  }
  Lightsystem& System() { return *render->get_system(); }
  // Simulated seconds until the next step falls due.
  double Due() const { return render->get_nexttime() - render->get_simtime(); }

  fake::ScopedFakeWindow window;
  fake::ScopedRecordingGraphics graphics;
  std::unique_ptr<CRender> render;
};

}  // namespace shelltest
