// Texture upload with its whole mip chain, and the texture handles.
#include "render/platform/gl/gl_texture.h"

#include <utility>

namespace gl_backend {
namespace {

// The limit is queried from the current context, and each side is checked on its own; for example
// 8192x1024 fails against a limit of 4096.
bool FitsTexture(const image::Image& picture) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  return picture.width <= maxSize && picture.height <= maxSize;
}

// One level's size is its RGBA byte count, four bytes per pixel as uploaded; a 256x256 level is
// 262144 bytes.
std::size_t LevelBytes(const image::Image& level) {
  return level.rgba.size();
}

// Rows go up in the order decoded, so the image's top row lands at t = 0.
void UploadLevels(const DecodedTexture& texture, bool immutableStorage) {
  const auto levels = static_cast<GLsizei>(texture.levels.size());
  // Level 0 sets the storage size; texture.levels must not be empty.
  const image::Image& base = texture.levels.front();
  if (immutableStorage) {
    // Allocates every level in one call, at the sizes GL derives from level 0; the loop then only
    // fills them.
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, base.width, base.height);
  } else {
    // Caps sampling at the levels uploaded here; for example four levels give a maximum level of
    // 3.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  }
  for (GLint level = 0; level < levels; ++level) {
    const image::Image& picture = texture.levels[static_cast<std::size_t>(level)];
    if (immutableStorage) {
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, picture.width, picture.height, GL_RGBA,
                      GL_UNSIGNED_BYTE, picture.rgba.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, picture.rgba.data());
    }
  }
}

}  // namespace

std::unique_ptr<TextureAsset> TextureAsset::Upload(const DecodedTexture& texture,
                                                   bool immutableStorage, std::string& error) {
  const image::Image& base = texture.levels.front();
  if (!FitsTexture(base)) {
    error = "image " + std::to_string(base.width) + "x" + std::to_string(base.height) +
            " exceeds the largest texture size";
    return nullptr;
  }
  GLuint name = 0;
  GLint previous = 0;
  // The caller's 2D binding is saved here and put back after the upload, so uploading leaves it as
  // it was.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  UploadLevels(texture, immutableStorage);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  // Bytes() reports the sum over all levels, level 0 included.
  std::size_t bytes = 0;
  for (const image::Image& level : texture.levels)
    bytes += LevelBytes(level);
  return std::unique_ptr<TextureAsset>(new TextureAsset(name, bytes));
}

TextureAsset::~TextureAsset() {
  glDeleteTextures(1, &name_);
}

GlTexture::GlTexture(std::shared_ptr<GlCore> core, AssetCache::Lease texture)
    : core_(std::move(core)), texture_(std::move(texture)) {}

GlTexture::~GlTexture() {
  // The context goes current before ForgetTexture and before the lease is released, which happens
  // after this body as members are destroyed.
  core_->context.MakeCurrent();
  // Another handle on the same texture may be the bound one: that binding stays.
  if (core_->boundTexture == this) {
    core_->pipeline.ForgetTexture(Name());
    core_->boundTexture = nullptr;
  }
}

}  // namespace gl_backend
