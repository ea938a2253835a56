// Mesh upload and subset drawing.
#include "render/platform/gl/gl_mesh.h"

#include <cstdint>
#include <utility>

namespace gl_backend {
namespace {

// Byte size of a vector's contents as OpenGL takes it; for example 300 std::uint32_t indices give
// 1200 bytes.
template <typename T>
GLsizeiptr BufferBytes(const std::vector<T>& v) {
  return static_cast<GLsizeiptr>(v.size() * sizeof(T));
}

// Records the interleaved layout in whatever vertex array and GL_ARRAY_BUFFER are bound, so it
// must run after both are bound: attribute 0 takes three floats from px, attribute 1 three floats
// from nx, attribute 2 two floats from u, each at the same stride of one whole xfile::Vertex.
void SetVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(xfile::Vertex));
  // glVertexAttribPointer takes the byte offset into the bound buffer in pointer form.
  const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(xfile::Vertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(xfile::Vertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(xfile::Vertex, u)));
}

}  // namespace

MeshAsset::MeshAsset(const DecodedMesh& mesh)
    : subsets_(mesh.subsets),
      bytes_(static_cast<std::size_t>(BufferBytes(mesh.vertices) + BufferBytes(mesh.indices))) {
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // Binding the vertex array first makes it record the element buffer and the attribute layout
  // below; unbinding it at the end keeps later buffer binds from changing it.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, BufferBytes(mesh.vertices), mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, BufferBytes(mesh.indices), mesh.indices.data(),
               GL_STATIC_DRAW);
  SetVertexLayout();
  glBindVertexArray(0);
}

MeshAsset::~MeshAsset() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
}

// Draws only the first subset whose attribute matches and then stops; when none matches, nothing
// is drawn and no GL state changes.
void MeshAsset::DrawSubset(DWORD attribId, FixedFunctionPipeline& pipeline) const {
  for (const MeshSubset& subset : subsets_) {
    if (subset.attribute != attribId)
      continue;
    const bool instanced = pipeline.Instanced();
    const UINT instances = instanced ? pipeline.InstancesReady() : 1;
    // With instancing on and no instances ready, it returns before the pipeline or any binding is
    // touched.
    if (instances == 0)
      return;
    pipeline.PrepareDraw(instanced);
    glBindVertexArray(vertexArray_);
    const auto count = static_cast<GLsizei>(subset.count);
    const auto* offset =
        reinterpret_cast<const void*>(std::size_t{subset.first} * sizeof(std::uint32_t));
    if (instanced) {
      pipeline.BindInstances();
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset,
                              static_cast<GLsizei>(instances));
      FixedFunctionPipeline::UnbindInstances();
    } else {
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
    }
    glBindVertexArray(0);
    break;
  }
}

GlMesh::GlMesh(std::shared_ptr<GlCore> core, AssetCache::Lease mesh)
    : core_(std::move(core)), mesh_(std::move(mesh)) {}

GlMesh::~GlMesh() {
  // The lease may be the last: the buffers go with the context current.
  core_->context.MakeCurrent();
}

// Returns D3D_OK even when no subset has that attribute.
HRESULT GlMesh::DrawSubset(DWORD attribId) {
  mesh_.As<MeshAsset>().DrawSubset(attribId, core_->pipeline);
  return D3D_OK;
}

}  // namespace gl_backend
