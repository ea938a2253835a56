// The shader pair and the state handling of the emulated fixed-function pipeline.
#include "render/platform/gl/fixed_function.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "render/platform/gl/shader_program.h"

namespace gl_backend {
namespace {

// Attribute locations of an instance's world transform (four rows) and texture offset.
constexpr GLuint kInstanceWorld = 3;
// The four rows of the world transform take locations 3 to 6, so the offset follows at 7;
// UnbindInstances walks 3 through 7, so these values must stay contiguous and match the layout
// qualifiers in kVertexShader.
constexpr GLuint kInstanceOffset = 7;

// Per-vertex lighting in camera space: emissive + ambient + diffuse, clamped; light 0 only;
// normals through the inverse transpose of world * view and deliberately not renormalised. An
// instanced draw takes the world transform and a texture offset from each instance.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aWorldRow0;
layout(location = 4) in vec4 aWorldRow1;
layout(location = 5) in vec4 aWorldRow2;
layout(location = 6) in vec4 aWorldRow3;
layout(location = 7) in vec2 aTexOffset;

uniform mat4 uWorldView;
uniform mat4 uView;
uniform bool uInstanced;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uLighting;
uniform vec4 uMaterialDiffuse;
uniform vec3 uMaterialAmbient;
uniform vec3 uMaterialEmissive;
uniform vec3 uGlobalAmbient;
uniform bool uLightEnabled;
uniform bool uLightDirectional;
uniform vec3 uLightPosition;
uniform vec3 uLightToward;
uniform vec3 uLightDiffuse;
uniform vec3 uLightAmbient;
uniform float uLightRange;
uniform vec3 uLightAttenuation;
uniform bool uRemapDepth;

out vec4 vColor;
out vec2 vTexCoord;

void main() {
  mat4 worldView = uWorldView;
  mat3 normalMatrix = uNormalMatrix;
  vTexCoord = aTexCoord;
  if (uInstanced) {
    // A row-vector matrix's rows are the columns of the matrix GLSL multiplies with.
    worldView = uView * mat4(aWorldRow0, aWorldRow1, aWorldRow2, aWorldRow3);
    normalMatrix = transpose(inverse(mat3(worldView)));
    vTexCoord += aTexOffset;
  }
  vec4 eye = worldView * vec4(aPosition, 1.0);
  vec4 clip = uProjection * eye;
  if (uRemapDepth) clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
  if (!uLighting) {
    vColor = vec4(1.0);
    return;
  }
  vec3 normal = normalMatrix * aNormal;
  vec3 ambient = uGlobalAmbient;
  vec3 diffuse = vec3(0.0);
  if (uLightEnabled) {
    vec3 toward = uLightToward;
    float attenuation = 1.0;
    if (!uLightDirectional) {
      vec3 offset = uLightPosition - eye.xyz;
      float d = length(offset);
      toward = d > 0.0 ? offset / d : vec3(0.0);
      float divisor = dot(uLightAttenuation, vec3(1.0, d, d * d));
      attenuation = d <= uLightRange ? 1.0 / max(divisor, 1e-20) : 0.0;
    }
    ambient += attenuation * uLightAmbient;
    diffuse = uLightDiffuse * max(dot(normal, toward), 0.0) * attenuation;
  }
  vec3 color = uMaterialEmissive + uMaterialAmbient * ambient + uMaterialDiffuse.rgb * diffuse;
  vColor = vec4(clamp(color, 0.0, 1.0), clamp(uMaterialDiffuse.a, 0.0, 1.0));
}
)";

// Texture stage 0 modulates colour and alpha.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
  fragColor = texture(uTexture, vTexCoord) * vColor;
}
)";

// Inverse transpose of the upper-left 3x3 of `m`, row by row: the cofactor matrix divided by the
// determinant. Zero for a singular matrix.
std::array<float, 9> NormalMatrix(const D3DMATRIX& m) {
  const auto row = [&](int r) { return D3DXVECTOR3(m.m[r][0], m.m[r][1], m.m[r][2]); };
  const auto cross = [](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  };
  // Each cofactor row is the cross product of the other two rows, taken in cyclic order: row 0
  // from rows 1 and 2, row 1 from rows 2 and 0, row 2 from rows 0 and 1.
  const D3DXVECTOR3 c[3] = {cross(row(1), row(2)), cross(row(2), row(0)), cross(row(0), row(1))};
  const D3DXVECTOR3 r0 = row(0);
  // The determinant is the triple product of row 0 with its own cofactor row. Worked: a uniform
  // scale by 2 gives c[0] = (4, 0, 0) and det = 8, so row 0 comes out (0.5, 0, 0) and normals
  // shrink by half.
  const float det = r0.x * c[0].x + r0.y * c[0].y + r0.z * c[0].z;
  // A singular matrix (det 0) yields an all-zero normal matrix, so every normal becomes zero and
  // lit draws get no diffuse term.
  const float scale = det != 0.0f ? 1.0f / det : 0.0f;
  // Stored row by row and uploaded untransposed, it reaches GLSL as its transpose, the inverse of
  // the row-vector 3x3, which is the inverse transpose of the column-vector matrix the shader
  // uses.
  std::array<float, 9> out{};
  for (std::size_t i = 0; i < 3; ++i) {
    out[i * 3 + 0] = c[i].x * scale;
    out[i * 3 + 1] = c[i].y * scale;
    out[i * 3 + 2] = c[i].z * scale;
  }
  return out;
}

// A point (w = 1) through a row-vector matrix.
D3DXVECTOR3 TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m) {
  D3DXVECTOR3 out;
  float* outs[3] = {&out.x, &out.y, &out.z};
  // Output component c is p dotted with column c of the upper 3x3, plus row 3, the translation.
  // Worked: translation row (5, 0, 0) moves p = (1, 2, 3) to (6, 2, 3).
  for (int c = 0; c < 3; ++c) {
    *outs[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
  }
  return out;
}

// The unit vector against a light's direction, in the space of `m`.
D3DXVECTOR3 TowardLight(const D3DVECTOR& direction, const D3DMATRIX& m) {
  const D3DVECTOR& d = direction;
  D3DXVECTOR3 v(d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
                d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
                d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]);
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero direction stays zero, so the shader's dot product gives no diffuse light instead of a
  // division by zero here.
  if (length == 0.0f)
    return v;
  // Negated because a D3D light direction points away from the light, while the shader wants the
  // vector toward it. Worked: the default (0, 0, 1) under an identity view becomes (0, 0, -1).
  return D3DXVECTOR3(-v.x / length, -v.y / length, -v.z / length);
}

// D3DTEXF_POINT, D3DTEXF_NONE and any other value map to nearest; only linear stays linear.
GLint FilterOf(DWORD filter) {
  return filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
}

// The mip filter picks the mipmapped GL mode and `min` picks its first half. Worked: min LINEAR
// with mip POINT gives GL_LINEAR_MIPMAP_NEAREST; mip NONE gives the plain filter.
GLint MinFilterOf(DWORD min, DWORD mip) {
  const bool linear = min == D3DTEXF_LINEAR;
  if (mip == D3DTEXF_POINT)
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (mip == D3DTEXF_LINEAR)
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  return linear ? GL_LINEAR : GL_NEAREST;
}

void Uniform3(GLint location, const D3DCOLORVALUE& c) {
  glUniform3f(location, c.r, c.g, c.b);
}

void Uniform3(GLint location, const D3DXVECTOR3& v) {
  glUniform3f(location, v.x, v.y, v.z);
}

// The OpenGL factor of a D3DBLEND value; false for one this layer does not emulate.
bool BlendFactor(DWORD blend, GLenum& factor) {
  switch (blend) {
    case D3DBLEND_ZERO:
      factor = GL_ZERO;
      return true;
    case D3DBLEND_ONE:
      factor = GL_ONE;
      return true;
    case D3DBLEND_SRCALPHA:
      factor = GL_SRC_ALPHA;
      return true;
    case D3DBLEND_INVSRCALPHA:
      factor = GL_ONE_MINUS_SRC_ALPHA;
      return true;
    default:
      return false;
  }
}

GLuint MakeWhiteTexture() {
  const unsigned char white[4] = {255, 255, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Every channel is 255, so texture() returns 1 and the fragment colour equals the lit vertex
  // colour.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // One level only, so that it stays complete under a mipmapping sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

// Each name is deleted only if it is non-zero, so a pipeline whose Init stopped early or never ran
// deletes only what it made.
FixedFunctionPipeline::~FixedFunctionPipeline() {
  if (program_ != 0)
    glDeleteProgram(program_);
  if (white_ != 0)
    glDeleteTextures(1, &white_);
  if (sampler_ != 0)
    glDeleteSamplers(1, &sampler_);
}

bool FixedFunctionPipeline::Init(bool clipControl, bool depthBuffer, std::string& error) {
  // On a link failure Init returns before anything else is made, leaving white_ and sampler_ at 0.
  program_ = LinkProgram(kVertexShader, kFragmentShader, error);
  if (program_ == 0)
    return false;
  FindUniforms();
  white_ = MakeWhiteTexture();
  glGenSamplers(1, &sampler_);
  ApplySampler();
  // glUniform writes to the program in use, so it is bound before the two uniform writes.
  glUseProgram(program_);
  // The sampler reads unit 0, where PrepareDraw binds the stage-0 texture.
  glUniform1i(uniforms_.texture, 0);
  // Without clip control the shader maps D3D's 0..1 depth to GL's -1..1 as z' = 2z - w: NDC depth
  // 0 becomes -1 and 1 stays 1.
  glUniform1i(uniforms_.remapDepth, clipControl ? 0 : 1);
  if (clipControl)
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  // Device defaults: depth on only with a depth buffer, less-or-equal, no blending, and D3D's
  // clockwise front faces.
  SetRenderState(D3DRS_ZENABLE, depthBuffer ? D3DZB_TRUE : D3DZB_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  ApplyBlend();
  glFrontFace(GL_CW);
  // Applies the default D3DCULL_CCW, culling counter-clockwise faces as GL back faces.
  ApplyCullMode();
  return true;
}

void FixedFunctionPipeline::FindUniforms() {
  // A name the linker dropped yields -1, and GL ignores uniform writes to location -1.
  const auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
  // Aggregate initialisation is positional: the names must stay in the order of the Uniforms
  // fields.
  uniforms_ = Uniforms{at("uWorldView"),        at("uView"),
                       at("uInstanced"),        at("uProjection"),
                       at("uNormalMatrix"),     at("uLighting"),
                       at("uMaterialDiffuse"),  at("uMaterialAmbient"),
                       at("uMaterialEmissive"), at("uGlobalAmbient"),
                       at("uLightEnabled"),     at("uLightDirectional"),
                       at("uLightPosition"),    at("uLightToward"),
                       at("uLightDiffuse"),     at("uLightAmbient"),
                       at("uLightRange"),       at("uLightAttenuation"),
                       at("uRemapDepth"),       at("uTexture")};
}

bool FixedFunctionPipeline::SetRenderState(D3DRENDERSTATETYPE kind, DWORD value) {
  // Depth, cull and blend states go straight to GL; lighting and ambient only mark uniforms dirty
  // for PrepareDraw. Any other kind returns false without touching state.
  switch (kind) {
    case D3DRS_ZENABLE:
      state_.depthTest = value != D3DZB_FALSE;
      if (state_.depthTest) {
        glEnable(GL_DEPTH_TEST);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
      return true;
    case D3DRS_CULLMODE:
      // An unknown cull mode is refused before state_ changes.
      if (value != D3DCULL_NONE && value != D3DCULL_CW && value != D3DCULL_CCW)
        return false;
      state_.cullMode = value;
      ApplyCullMode();
      return true;
    case D3DRS_ALPHABLENDENABLE:
      state_.alphaBlend = value != FALSE;
      ApplyBlend();
      return true;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
      // The factor is checked before it is stored, so state_ only ever holds blend values
      // BlendFactor can map.
      if (GLenum factor = 0; !BlendFactor(value, factor))
        return false;
      (kind == D3DRS_SRCBLEND ? state_.srcBlend : state_.destBlend) = value;
      ApplyBlend();
      return true;
    case D3DRS_LIGHTING:
      // These feed uniforms, so they go up with the next PrepareDraw rather than now.
      state_.lighting = value != FALSE;
      state_.dirty |= kDirtyLighting;
      return true;
    case D3DRS_AMBIENT:
      state_.globalAmbient = value;
      state_.dirty |= kDirtyLighting;
      return true;
  }
  return false;
}

void FixedFunctionPipeline::ApplyCullMode() {
  if (state_.cullMode == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
    return;
  }
  // Front faces are clockwise on screen (glFrontFace(GL_CW)); D3DCULL_CW culls exactly those.
  glEnable(GL_CULL_FACE);
  glCullFace(state_.cullMode == D3DCULL_CW ? GL_FRONT : GL_BACK);
}

void FixedFunctionPipeline::ApplyBlend() {
  if (state_.alphaBlend) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
  // GL's pass-through pair ONE, ZERO stays wherever BlendFactor maps nothing.
  GLenum source = GL_ONE;
  GLenum destination = GL_ZERO;
  BlendFactor(state_.srcBlend, source);
  BlendFactor(state_.destBlend, destination);
  glBlendFunc(source, destination);
}

void FixedFunctionPipeline::SetMaterial(const D3DMATERIAL9& material) {
  state_.material = material;
  state_.dirty |= kDirtyMaterial;
}

bool FixedFunctionPipeline::SetSamplerState(D3DSAMPLERSTATETYPE kind, DWORD value) {
  // Only NONE, POINT and LINEAR are accepted for any kind; anisotropic and higher are refused
  // before state_ changes.
  if (value > D3DTEXF_LINEAR)
    return false;
  switch (kind) {
    case D3DSAMP_MINFILTER:
      state_.minFilter = value;
      break;
    case D3DSAMP_MAGFILTER:
      state_.magFilter = value;
      break;
    case D3DSAMP_MIPFILTER:
      state_.mipFilter = value;
      break;
    default:
      return false;
  }
  ApplySampler();
  return true;
}

void FixedFunctionPipeline::ApplySampler() {
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER,
                      MinFilterOf(state_.minFilter, state_.mipFilter));
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, FilterOf(state_.magFilter));
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void FixedFunctionPipeline::SetLight(const D3DLIGHT9& light) {
  // The light is kept in world space; UploadLight moves it into camera space with the current
  // view.
  state_.light = light;
  state_.dirty |= kDirtyLight;
}

void FixedFunctionPipeline::LightEnable(bool enable) {
  state_.lightEnabled = enable;
  state_.dirty |= kDirtyLight;
}

void FixedFunctionPipeline::SetTexture(GLuint texture) {
  state_.texture = texture;
}

void FixedFunctionPipeline::ForgetTexture(GLuint texture) {
  // Without this a later draw would bind a deleted texture name.
  if (state_.texture == texture)
    state_.texture = 0;
}

bool FixedFunctionPipeline::SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX& matrix) {
  switch (kind) {
    case D3DTS_WORLD:
      static_cast<D3DMATRIX&>(state_.world) = matrix;
      break;
    case D3DTS_VIEW:
      static_cast<D3DMATRIX&>(state_.view) = matrix;
      // The light is uploaded in camera space, so it moves with the view.
      state_.dirty |= kDirtyLight;
      break;
    case D3DTS_PROJECTION:
      static_cast<D3DMATRIX&>(state_.projection) = matrix;
      break;
    default:
      return false;
  }
  // Any transform marks the whole group, since worldView and the normal matrix derive from world
  // and view together.
  state_.dirty |= kDirtyTransforms;
  return true;
}

void FixedFunctionPipeline::SetInstanceBuffer(GLuint buffer, UINT bytes, UINT offset) {
  state_.streams.buffer = buffer;
  state_.streams.bufferBytes = buffer != 0 ? bytes : 0;
  state_.streams.offset = buffer != 0 ? offset : 0;
}

void FixedFunctionPipeline::ForgetInstanceBuffer(GLuint buffer) {
  if (state_.streams.buffer == buffer)
    SetInstanceBuffer(0, 0, 0);
}

bool FixedFunctionPipeline::SetStreamFrequency(UINT stream, UINT setting) {
  // Strips both flag bits to leave the instance count. Worked: D3DSTREAMSOURCE_INDEXEDDATA | 10
  // gives count 10 and is accepted on stream 0; a zero count or the INSTANCEDATA flag there fails
  // the test.
  const UINT count = setting & ~(D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
  if (stream == 0 &&
      (setting == 1 || (setting == (D3DSTREAMSOURCE_INDEXEDDATA | count) && count > 0))) {
    state_.streams.geometryFreq = setting;
    return true;
  }
  if (stream == 1 && (setting == 1 || setting == (D3DSTREAMSOURCE_INSTANCEDATA | 1))) {
    state_.streams.instanceFreq = setting;
    return true;
  }
  return false;
}

bool FixedFunctionPipeline::Instanced() const {
  // Instancing is on exactly when stream 0 carries the INDEXEDDATA flag; SetStreamFrequency only
  // lets that in with a count of at least 1.
  return (state_.streams.geometryFreq & D3DSTREAMSOURCE_INDEXEDDATA) != 0;
}

UINT FixedFunctionPipeline::InstancesReady() const {
  const InstanceStreams& s = state_.streams;
  const UINT wanted = s.geometryFreq & ~D3DSTREAMSOURCE_INDEXEDDATA;
  if (s.buffer == 0 || s.instanceFreq != (D3DSTREAMSOURCE_INSTANCEDATA | 1) ||
      s.offset > s.bufferBytes) {
    return 0;
  }
  const UINT held = (s.bufferBytes - s.offset) / sizeof(InstanceVertex);
  // All or nothing: a buffer with room for 8 instances when 10 are wanted yields 0, not 8.
  return wanted <= held ? wanted : 0;
}

void FixedFunctionPipeline::BindInstances() const {
  // The caller must have a vertex array bound; the attribute state is recorded there.
  const auto stride = static_cast<GLsizei>(sizeof(InstanceVertex));
  const auto at = [&](std::size_t offset) {
    // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is a byte offset into it, here
    // shifted by the stream's offset.
    return reinterpret_cast<const void*>(std::size_t{state_.streams.offset} + offset);
  };
  glBindBuffer(GL_ARRAY_BUFFER, state_.streams.buffer);
  // The world matrix takes four vec4 locations, row r starting 16 bytes after row r - 1 inside
  // InstanceVertex.
  for (GLuint row = 0; row < 4; ++row) {
    glEnableVertexAttribArray(kInstanceWorld + row);
    glVertexAttribPointer(kInstanceWorld + row, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(InstanceVertex, world) + row * 4 * sizeof(float)));
    glVertexAttribDivisor(kInstanceWorld + row, 1);
  }
  glEnableVertexAttribArray(kInstanceOffset);
  glVertexAttribPointer(kInstanceOffset, 2, GL_FLOAT, GL_FALSE, stride,
                        at(offsetof(InstanceVertex, du)));
  glVertexAttribDivisor(kInstanceOffset, 1);
  // The vertex array keeps the buffer each glVertexAttribPointer captured, so unbinding
  // GL_ARRAY_BUFFER does not detach the attributes.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void FixedFunctionPipeline::UnbindInstances() {
  for (GLuint location = kInstanceWorld; location <= kInstanceOffset; ++location)
    glDisableVertexAttribArray(location);
}

void FixedFunctionPipeline::PrepareDraw(bool instanced) {
  glUseProgram(program_);
  // instanced_ mirrors the uniform, so the switch is written only when it changes.
  if (instanced != instanced_) {
    glUniform1i(uniforms_.instanced, instanced ? 1 : 0);
    instanced_ = instanced;
  }
  if (state_.dirty & kDirtyTransforms)
    UploadTransforms();
  if (state_.dirty & kDirtyMaterial)
    UploadMaterial();
  if (state_.dirty & kDirtyLight)
    UploadLight();
  if (state_.dirty & kDirtyLighting)
    UploadLighting();
  // Cleared only after every dirty group has gone up, so the next draw uploads just what changes
  // after this one.
  state_.dirty = 0;
  glActiveTexture(GL_TEXTURE0);
  // A draw without a texture samples the white texture, leaving the vertex colour unchanged.
  glBindTexture(GL_TEXTURE_2D, state_.texture != 0 ? state_.texture : white_);
  glBindSampler(0, sampler_);
}

void FixedFunctionPipeline::UploadTransforms() {
  D3DXMATRIX worldView;
  // World times view in row-vector order: world applies first.
  D3DXMatrixMultiply(&worldView, &state_.world, &state_.view);
  // Row-vector matrices stored row by row are the column-major transposes GLSL multiplies with.
  glUniformMatrix4fv(uniforms_.worldView, 1, GL_FALSE, &worldView.m[0][0]);
  glUniformMatrix4fv(uniforms_.view, 1, GL_FALSE, &state_.view.m[0][0]);
  glUniformMatrix4fv(uniforms_.projection, 1, GL_FALSE, &state_.projection.m[0][0]);
  // Built from worldView so normals land in camera space, where the shader lights; instanced draws
  // recompute it in the shader for each instance.
  const std::array<float, 9> normal = NormalMatrix(worldView);
  glUniformMatrix3fv(uniforms_.normalMatrix, 1, GL_FALSE, normal.data());
}

void FixedFunctionPipeline::UploadMaterial() {
  const D3DMATERIAL9& m = state_.material;
  glUniform4f(uniforms_.materialDiffuse, m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a);
  Uniform3(uniforms_.materialAmbient, m.Ambient);
  Uniform3(uniforms_.materialEmissive, m.Emissive);
}

void FixedFunctionPipeline::UploadLight() {
  const D3DLIGHT9& light = state_.light;
  // A spot light is lit as a point light: no cone is emulated.
  glUniform1i(uniforms_.lightEnabled, state_.lightEnabled ? 1 : 0);
  // Position and direction are both uploaded whatever the type; the shader picks one by
  // uLightDirectional.
  glUniform1i(uniforms_.lightDirectional, light.Type == D3DLIGHT_DIRECTIONAL ? 1 : 0);
  Uniform3(uniforms_.lightPosition, TransformPoint(light.Position, state_.view));
  Uniform3(uniforms_.lightToward, TowardLight(light.Direction, state_.view));
  Uniform3(uniforms_.lightDiffuse, light.Diffuse);
  Uniform3(uniforms_.lightAmbient, light.Ambient);
  glUniform1f(uniforms_.lightRange, light.Range);
  glUniform3f(uniforms_.lightAttenuation, light.Attenuation0, light.Attenuation1,
              light.Attenuation2);
}

void FixedFunctionPipeline::UploadLighting() {
  glUniform1i(uniforms_.lighting, state_.lighting ? 1 : 0);
  // D3DCOLOR is ARGB: red, green and blue come from bits 16, 8 and 0, and alpha is ignored.
  // Worked: 0xFF404040 gives 64/255, about 0.251, per channel.
  const D3DCOLOR a = state_.globalAmbient;
  glUniform3f(uniforms_.globalAmbient, static_cast<float>((a >> 16) & 0xFF) / 255.0f,
              static_cast<float>((a >> 8) & 0xFF) / 255.0f, static_cast<float>(a & 0xFF) / 255.0f);
}

}  // namespace gl_backend
