// Meshes: one .x file in a vertex and an index buffer, its triangles grouped by attribute so that
// each subset is one contiguous range, shared through the device's asset cache; and the handle
// each load hands out.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "render/platform/d3dx9.h"
#include "render/platform/gl/asset_cache.h"
#include "render/platform/gl/asset_decode.h"
#include "render/platform/gl/gl_core.h"
#include "render/platform/ref_counted.h"

namespace gl_backend {

// One mesh on the GPU, never changed after its upload.
class MeshAsset : public AssetCache::Asset {
 public:
  // Uploads `mesh` on the current context.
  explicit MeshAsset(const DecodedMesh& mesh);
  ~MeshAsset() override;
  MeshAsset(const MeshAsset&) = delete;
  MeshAsset& operator=(const MeshAsset&) = delete;

  // Draws the triangles of attribute `attribId` with the pipeline's current state, once per
  // instance while instancing; a subset without triangles draws nothing.
  void DrawSubset(DWORD attribId, FixedFunctionPipeline& pipeline) const;
  // Bytes of both buffers.
  std::size_t Bytes() const { return bytes_; }

 private:
  std::vector<MeshSubset> subsets_;  // by ascending attribute
  GLuint vertexArray_ = 0;           // owned
  GLuint vertexBuffer_ = 0;          // owned
  GLuint indexBuffer_ = 0;           // owned
  std::size_t bytes_ = 0;
};

// What a mesh load hands out: its own reference count over the shared mesh.
class GlMesh : public RefCounted<ID3DXMesh> {
 public:
  GlMesh(std::shared_ptr<GlCore> core, AssetCache::Lease mesh);
  HRESULT DrawSubset(DWORD attribId) override;

 private:
  ~GlMesh() override;

  std::shared_ptr<GlCore> core_;  // keeps the context and its cache alive: declared first
  AssetCache::Lease mesh_;
};

}  // namespace gl_backend
