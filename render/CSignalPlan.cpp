// Drawing the signal plan panel: the layout's polygons as triangles, then its texts.
#include "render/CSignalPlan.h"

namespace {

// Room reserved up front: a plan of both systems' usual cycles needs a few hundred polygons.
constexpr std::size_t kReservedPolygons = 1024;
// Room for the texts is reserved the same way, so a usual plan's layout does not grow the list
// while drawing.
constexpr std::size_t kReservedTexts = 256;
constexpr int kTextHeight = 13;

}  // namespace

// The scratch space is made here once so that Show reuses it every frame. A font that cannot be
// created stays null, and then only the texts go undrawn.
CSignalPlan::CSignalPlan(IDirect3DDevice9* target, int screenwidth, int screenheight)
    : device(target),
      width(screenwidth),
      height(screenheight),
      scratch(std::make_unique<plan::LiveScratch>()) {
  D3DXCreateFontA(device, kTextHeight, 0, FW_NORMAL, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font);
  drawing.polygons.reserve(kReservedPolygons);
  drawing.texts.reserve(kReservedTexts);
  // Six vertices per polygon hold a quad's two fan triangles. A plan with polygons of more corners
  // grows the list past this once.
  vertices.reserve(kReservedPolygons * 6);
}

CSignalPlan::~CSignalPlan() {
  if (font != nullptr)
    font->Release();
}

void CSignalPlan::Show(const plan::SignalHistory& history, double now, bool paused,
                       const plan::LiveInfo& info) {
  if (device == nullptr)
    return;
  plan::LayOutLive(history, now, paused, width, height, *scratch, drawing, info);
  DrawPolygons();
  DrawTexts();
}

void CSignalPlan::DrawPolygons() {
  vertices.clear();
  for (const plan::Polygon& p : drawing.polygons) {
    const auto corner = [&](std::size_t i) {
      return ScreenColorVertex{p.xy[2 * i], p.xy[2 * i + 1], 0.0f, 1.0f, p.argb};
    };
    // Fans each polygon from its first corner, so n corners give n - 2 triangles. For example, a
    // quad (count 4) gives (0,1,2) and (0,2,3), and fewer than three corners give none.
    for (std::size_t i = 1; i + 1 < p.count; ++i) {
      vertices.push_back(corner(0));
      vertices.push_back(corner(i));
      vertices.push_back(corner(i + 1));
    }
  }
  if (vertices.empty())
    return;
  // Depth is off so the panel lies over the scene whatever is behind it. Blending lets each
  // colour's alpha show the scene through.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTexture(0, nullptr);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                          vertices.data(), sizeof(ScreenColorVertex));
  // Back to the setup's states: no blending, depth on.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

void CSignalPlan::DrawTexts() {
  if (font == nullptr)
    return;
  for (const plan::Text& t : drawing.texts) {
    RECT rect{static_cast<LONG>(t.x), static_cast<LONG>(t.y), width, height};
    // A length of -1 reads up to the terminating null. The rectangle runs from the text's corner
    // to the screen's lower right, which clips the text there.
    font->DrawTextA(nullptr, t.chars.data(), -1, &rect, DT_LEFT | DT_TOP, t.argb);
  }
}
