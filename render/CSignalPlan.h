// The signal plan panel: the last minute of the lamp history across the lower quarter of the
// screen, drawn over the finished scene with the device's pre-transformed vertices and a font.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "plan/PlanLayout.h"
#include "render/platform/d3dx9.h"

class CSignalPlan {
 public:
  // Creates the panel's font on `device` and reserves the memory a plan needs.
  CSignalPlan(IDirect3DDevice9* device, int width, int height);
  // Releases the font; never the device.
  ~CSignalPlan();
  CSignalPlan(const CSignalPlan&) = delete;
  CSignalPlan& operator=(const CSignalPlan&) = delete;

  // Draws the plan of `history` up to `now` over what is drawn already, saying what `info` holds
  // (the program, the speed, the lanes' figures, the broken rules) and "paused" while the clock
  // stands. Leaves the device's render states as the graphics setup set them. Allocates nothing
  // once its buffers have grown to the largest plan drawn so far.
  void Show(const plan::SignalHistory& history, double now, bool paused,
            const plan::LiveInfo& info = {});

 private:
  // The polygons as one list of triangles, drawn with alpha blending and without depth.
  void DrawPolygons();
  void DrawTexts();

  IDirect3DDevice9* device = nullptr;
  ID3DXFont* font = nullptr;  // owned; released by the destructor
  int width = 0;
  int height = 0;
  std::unique_ptr<plan::LiveScratch> scratch;
  plan::Drawing drawing;
  std::vector<ScreenColorVertex> vertices;
};
