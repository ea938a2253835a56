// Noting the loads a display asks for.
#include "render/platform/load_recorder.h"

#include <algorithm>
#include <utility>

namespace {

// Requests of different kinds never match, so a mesh and a texture with the same path are both
// noted; fonts compare by descriptor, the others by path.
bool Same(const LoadRequest& a, const LoadRequest& b) {
  if (a.kind != b.kind)
    return false;
  return a.kind == LoadRequest::Kind::font ? a.font == b.font : a.path == b.path;
}

}  // namespace

HRESULT LoadRecorder::LoadMesh(const char* path, ID3DXMesh** mesh) {
  *mesh = nullptr;
  Note(LoadRequest{LoadRequest::Kind::mesh, path, {}});
  return E_FAIL;
}

HRESULT LoadRecorder::LoadTexture(const char* path, IDirect3DTexture9** texture) {
  *texture = nullptr;
  Note(LoadRequest{LoadRequest::Kind::texture, path, {}});
  return E_FAIL;
}

HRESULT LoadRecorder::CreateFont(const FontDesc& desc, ID3DXFont** font) {
  *font = nullptr;
  // A font request carries an empty path and is told apart only by its descriptor.
  Note(LoadRequest{LoadRequest::Kind::font, "", desc});
  return E_FAIL;
}

void LoadRecorder::Note(LoadRequest request) {
  // A linear scan over what is already noted keeps each request once and in the order first asked;
  // a repeat leaves the list unchanged.
  const auto seen = [&](const LoadRequest& r) { return Same(r, request); };
  if (std::none_of(requests_.begin(), requests_.end(), seen))
    requests_.push_back(std::move(request));
}
