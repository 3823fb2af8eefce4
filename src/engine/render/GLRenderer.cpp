/*
 * Draws a frame's queue and overlay with OpenGL 3.3 or ES 3.0. Init builds what the overlay needs;
 * the first DrawScene with a camera builds the scene programs and shadow map through PrepareScene.
 * DrawScene uploads one buffer of instance data in the order shadow groups, opaque groups,
 * transparent items, and later passes find their instances by running offsets into it. Meshes are
 * uploaded on first use and again when their revision changes. Each pass relies on GL state left
 * by the one before, so the order of calls and the resets between them matter.
 */
#include "engine/render/GLRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/DrawPlan.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Window.h"

// The browser's WebGL 2 is OpenGL ES 3.0, which every call here also belongs to.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng {

// A linked program with its uniform locations looked up once by name. The cache is not tied to
// `id`, so `id` may change only before the first call of U; PrepareScene swaps in the plain shader
// early enough.
struct GLRenderer::Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  GLint U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    // A name the shader does not use gives -1, which is cached too; glUniform calls ignore that
    // location.
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
  }
  ~Program() {
    if (id) glDeleteProgram(id);
  }
};

// The GL objects of one mesh. Destroying it deletes them, so the context must still be current
// then.
struct GLRenderer::GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  // The mesh revision whose data the buffers hold; Upload compares it to decide on a new upload.
  uint32_t revision = 0;
  ~GpuMesh() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
  }
};

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kEs = true;
#else
constexpr bool kEs = false;
#endif

// Uploaded as raw bytes, 36 per vertex; the attribute pointers in Upload follow this layout.
struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

// Also uploaded raw, 20 bytes per vertex, read through the overlay attributes set in Init.
struct OverlayVertex {
  float position[2];
  float uv[2];
  uint8_t color[4];
};

static_assert(sizeof(BatchVertex) == 24, "batch vertices are uploaded as they are");

// Per instance: the model matrix (locations 4..7), then the light-probe sample (8..14): nine RGB
// coefficients and a flag that says the item has one.
constexpr GLuint kInstanceLocation = 4;
// Four vec4s of matrix and seven of probe data: 27 coefficients and the flag fill 28 floats. That
// makes 44 floats or 176 bytes per instance, and the last location, 14, stays within the 16 that
// GL guarantees.
constexpr GLuint kInstanceVec4s = 11;
constexpr size_t kInstanceFloats = kInstanceVec4s * 4;

// Appends exactly kInstanceFloats values whether or not the item has a probe, because draw offsets
// are computed as instance number times that size.
void PushInstance(const MeshItem& item, const RenderQueue& queue, std::vector<float>& out) {
  const float* m = &item.model[0][0];
  out.insert(out.end(), m, m + 16);
  const size_t at = out.size();
  out.resize(at + kInstanceFloats - 16, 0.f);
  // The zeros already written say "no probe". Any other index must be valid for the queue's
  // probeLight.
  if (item.probe < 0) return;
  const SphericalHarmonicsL2& sh = queue.probeLight[static_cast<size_t>(item.probe)];
  for (size_t i = 0; i < 9; ++i)
    for (size_t c = 0; c < 3; ++c) out[at + i * 3 + c] = sh.coefficients[i][static_cast<glm::length_t>(c)];
  // Float 27 is the w of the last vec4, at location 14.
  out[at + 27] = 1.f;
}

// Viewport and background of a camera for the shaders' edge fade.
void SetViewUniforms(GLint viewport, GLint edgeColor, const CameraView& cam, GLint vx, GLint vy, GLsizei vw, GLsizei vh) {
  // The size is kept at 1 or more, even when a tiny viewport truncates to zero pixels.
  glUniform4f(viewport, static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(std::max(vw, 1)),
              static_cast<float>(std::max(vh, 1)));
  // The batch pass hands in -1 because it sets no edge colour.
  if (edgeColor >= 0) glUniform3f(edgeColor, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b);
}

// Returns 0 after logging the compiler's message; on success the caller owns the shader object.
GLuint CompileStage(const char* programName, GLenum stage, const std::string& source) {
  const GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[2048] = {};
  glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
  Log::Error("Shader '", programName, "' (", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
             ") failed to compile: ", log);
  glDeleteShader(s);
  return 0;
}

// Zero (logged with the program's name) on failure.
GLuint BuildProgram(const char* name, const char* vertexBody, const std::string& fragmentSource) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  const GLuint vs = CompileStage(name, GL_VERTEX_SHADER, ShaderSources::WithVersion(vertexBody, kEs));
  const GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  char log[2048] = {};
  glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
  Log::Error("Shader '", name, "' failed to link: ", log);
  glDeleteProgram(p);
  return 0;
}

std::string FragmentSource(const GLRenderer::Options& options, const char* name, const char* body) {
  auto it = options.fragmentOverrides.find(name);
  // An override is used exactly as given, so it must bring its own version line, which WithVersion
  // adds only to the built-in body.
  return it != options.fragmentOverrides.end() ? it->second : ShaderSources::WithVersion(body, kEs);
}

// An orthographic light camera around the part of the main camera's view within the shadow
// distance.
Mat4 SunMatrix(const CameraView& cam, const SunView& sun, float aspect) {
  // The far distance stays at least 0.1 beyond the near one, so the slice keeps some depth even
  // with a tiny shadow distance.
  const float nearD = cam.nearClip, farD = std::max(cam.nearClip + 0.1f, std::min(cam.farClip, sun.shadowDistance));
  // Half the view's height at distance 1: for 60 degrees it is 0.577, so at distance 50 the view
  // reaches 28.9 up and down.
  const float t = std::tan(cam.fieldOfView * 0.5f * Math::Deg2Rad);
  Vec3 corners[8];
  int n = 0;
  for (float d : {nearD, farD})
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) corners[n++] = cam.position + cam.rotation * Vec3(sx * d * t * aspect, sy * d * t, d);
  Vec3 centre{0};
  for (const Vec3& c : corners) centre += c / 8.f;
  // A sphere around the eight corners has the same radius however the camera turns, so the shadow
  // map's scale does not change with rotation.
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, Math::Distance(c, centre));
  radius = std::max(radius, 1.f);
  const Vec3 dir = Math::Normalized(sun.direction);
  // LookRotation needs an up vector that is not parallel to the direction; a sun almost straight
  // overhead takes the forward axis instead.
  const Vec3 up = std::abs(glm::dot(dir, Math::Up)) > 0.99f ? Math::Forward : Math::Up;
  const float back = radius + 40;  // room for casters between the light and the view
  // The light's eye sits `back` before the centre. With radius 30, back is 70 and the depth range
  // 0.1..100: the view's sphere fills 40..100 and casters may stand in the 40 units before it.
  const Mat4 view = ClipSpace::View(centre - dir * back, Math::LookRotation(dir, up));
  return ClipSpace::Orthographic(-radius, radius, -radius, radius, 0.1f, back + radius) * view;
}

// Also switches blending on; the passes that call this switch it off when they end. Additive adds
// the source colour times its alpha and leaves what lies behind at full strength, so the order of
// such quads does not change the sum.
void SetBlend(BlendMode blend) {
  glEnable(GL_BLEND);
  if (blend == BlendMode::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// Only keeps the reference, so the window has to outlive the renderer; GL work starts in Init.
GLRenderer::GLRenderer(Window& window) : _window(window) {}

std::unique_ptr<GLRenderer> GLRenderer::Create(Window& window, const Options& options) {
#ifndef __EMSCRIPTEN__
  // epoxy reports the version as major * 10 + minor, so 33 is 3.3. The query needs a current
  // context, which the window must have made before.
  if (epoxy_gl_version() < 33) {
    Log::Error("OpenGL 3.3 is needed, this context offers ", epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10,
               "; run with --headless to play without a window");
    return nullptr;
  }
#endif
  std::unique_ptr<GLRenderer> r(new GLRenderer(window));
  // A failed Init destroys the half-built renderer on return.
  if (!r->Init(options)) return nullptr;
  return r;
}

bool GLRenderer::Init(const Options& options) {
  // Kept because PrepareScene needs the shader overrides long after Init has returned.
  _options = options;
  _shadowSize = std::max(256, options.shadowMapSize);
  _lit = std::make_unique<Program>();
  _shadow = std::make_unique<Program>();
  _batch = std::make_unique<Program>();
  _overlay = std::make_unique<Program>();
  // The overlay is the one program the renderer insists on; failures in PrepareScene merely reduce
  // what the scene shows.
  _overlay->id =
      BuildProgram("overlay", ShaderSources::kOverlayVertex, FragmentSource(options, "overlay", ShaderSources::kOverlayFragment));
  if (!_overlay->id) {
    Log::Error("No overlay shader could be built; the OpenGL renderer cannot draw the interface");
    return false;
  }

  const uint8_t white[4] = {255, 255, 255, 255};
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // Set explicitly because GL's default minifying filter expects mipmaps, and a texture without
  // them would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Id 0 is the white texel behind untextured drawing and the fallback in GlTexture; UpdateTexture
  // and DestroyTexture refuse to touch it.
  _textures[0] = {tex, 1, 1};

  glGenBuffers(1, &_instanceBuffer);

  glGenVertexArrays(1, &_batchVao);
  glGenBuffers(1, &_batchVbo);
  glGenBuffers(1, &_batchEbo);
  // The vertex array has to be bound first: it records the index buffer binding and the attribute
  // pointers set below, so drawing later needs only this one object.
  glBindVertexArray(_batchVao);
  glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _batchEbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE maps the colour bytes 0..255 to 0..1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, color)));

  glGenVertexArrays(1, &_overlayVao);
  glGenBuffers(1, &_overlayVbo);
  glGenBuffers(1, &_overlayEbo);
  glBindVertexArray(_overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayEbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  // Unbound so that later index buffer bindings do not land in the overlay's vertex array.
  glBindVertexArray(0);

  return true;
}


// The scene's programs and the shadow map wait for the first frame with a camera: the loading
// screen draws only the interface, and its first frame should not pay for what it never draws
// (on a software rasteriser the shadow map alone is 16 MB to clear).
bool GLRenderer::PrepareScene() {
  // Runs once; later calls repeat the first outcome without compiling again.
  if (_scenePrepared) return _lit->id != 0;
  _scenePrepared = true;
  _lit->id = BuildProgram("lit", ShaderSources::kLitVertex, FragmentSource(_options, "lit", ShaderSources::kLitFragment));
  if (!_lit->id) {
    Log::Error("Meshes fall back to the plain shader (flat colours, no light or shadows)");
    // Also keeps shadows off in DrawScene. The plain program shares the lit vertex shader, so
    // instances and attributes stay the same.
    _litFailed = true;
    _lit->id = BuildProgram("plain", ShaderSources::kLitVertex, ShaderSources::WithVersion(ShaderSources::kPlainFragment, kEs));
  }
  _shadow->id =
      BuildProgram("shadow", ShaderSources::kShadowVertex, FragmentSource(_options, "shadow", ShaderSources::kShadowFragment));
  _batch->id = BuildProgram("batch", ShaderSources::kBatchVertex, FragmentSource(_options, "batch", ShaderSources::kBatchFragment));
  // Each degrades alone: no shadows or no batches, already logged by name.
  if (!_lit->id) Log::Error("No mesh shader could be built; meshes are not drawn");

  glGenTextures(1, &_shadowTexture);
  glBindTexture(GL_TEXTURE_2D, _shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups then compare a reference depth with the stored one, passing where it is nearer or
  // equal, and the linear filter blends neighbouring comparisons into softer edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &_shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading of colour are turned off; otherwise the
  // framebuffer could count as incomplete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("The shadow map framebuffer is incomplete; shadows are off");
    glDeleteFramebuffers(1, &_shadowFbo);
    // DrawScene tests this for zero and then skips the shadow pass.
    _shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return _lit->id != 0;
}

// The context must be current here and until the members are gone, since the programs delete
// themselves only after this body.
GLRenderer::~GLRenderer() {
  // Runs the GpuMesh destructors, which delete the buffers of each mesh.
  _meshes.clear();
  for (auto& [id, info] : _textures) glDeleteTextures(1, &info.id);
  glDeleteBuffers(1, &_instanceBuffer);
  glDeleteVertexArrays(1, &_batchVao);
  glDeleteBuffers(1, &_batchVbo);
  glDeleteBuffers(1, &_batchEbo);
  glDeleteVertexArrays(1, &_overlayVao);
  glDeleteBuffers(1, &_overlayVbo);
  glDeleteBuffers(1, &_overlayEbo);
  if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
  glDeleteTextures(1, &_shadowTexture);
}

// Read from the window on each call, so a resize takes effect with the next frame.
int GLRenderer::Width() const { return _window.DrawableWidth(); }
int GLRenderer::Height() const { return _window.DrawableHeight(); }

// Returns the engine's own id, not the GL name; GlTexture translates between them. A size of zero
// or less is logged and gives 0, which draws as plain white.
TextureId GLRenderer::CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) {
  if (width <= 0 || height <= 0) {
    Log::Error("CreateTexture: bad size ", width, "x", height);
    return 0;
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // No mipmaps are made, so the filter must be one that does without them.
  const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Repeating lets texture coordinates run past 1, as tiled surfaces and detail patterns need.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Ids count upwards and a destroyed one is not handed out again, so a stale id finds nothing
  // instead of someone else's texture.
  const TextureId id = _nextTexture++;
  _textures[id] = {tex, width, height};
  return id;
}

void GLRenderer::UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) {
  auto it = _textures.find(id);
  if (it == _textures.end() || id == 0) {
    Log::Error("UpdateTexture: no texture ", id);
    return;
  }
  // A rectangle that sticks out is refused whole, not cut: x = 500 with width 20 fails on a
  // texture 512 wide.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > it->second.width || y + height > it->second.height) {
    Log::Error("UpdateTexture: rectangle outside texture ", id);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, it->second.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GLRenderer::DestroyTexture(TextureId id) {
  if (id == 0) return;
  auto it = _textures.find(id);
  if (it == _textures.end()) return;
  glDeleteTextures(1, &it->second.id);
  _textures.erase(it);
}

bool GLRenderer::TextureSize(TextureId id, int& width, int& height) const {
  auto it = _textures.find(id);
  if (it == _textures.end()) return false;
  width = it->second.width;
  height = it->second.height;
  return true;
}

// Gives a usable GL name for any id. An unknown id falls back to white and is warned about once,
// as insert reports only its first appearance as new.
GLuint GLRenderer::GlTexture(TextureId id) {
  auto it = _textures.find(id);
  if (it != _textures.end()) return it->second.id;
  if (_warnedTextures.insert(id).second) Log::Warning("Texture ", id, " does not exist; drawing it plain");
  return _textures[0].id;
}

// Meshes are kept by id until this is called or the renderer ends. Drawing a forgotten mesh again
// just uploads it anew.
void GLRenderer::ForgetMesh(uint64_t meshId) { _meshes.erase(meshId); }

// Returns the mesh's GL objects, refreshed if its revision moved on. A new mesh gets its vertex
// array and attribute layout once; a changed one only has its buffers refilled. Except on the
// early return, it leaves the mesh's vertex array and vertex buffer bound.
GLRenderer::GpuMesh* GLRenderer::Upload(const Mesh& mesh) {
  auto& slot = _meshes[mesh.Id()];
  if (slot && slot->revision == mesh.Revision()) return slot.get();
  if (!slot) {
    slot = std::make_unique<GpuMesh>();
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vbo);
    glGenBuffers(1, &slot->ebo);
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Only enabled and set to advance once per instance here; DrawGroup points them at the
    // instance buffer before each draw.
    for (GLuint k = 0; k < kInstanceVec4s; ++k) {
      glEnableVertexAttribArray(kInstanceLocation + k);
      glVertexAttribDivisor(kInstanceLocation + k, 1);
    }
  } else {
    // The vertex array brings its index buffer back with it, but the array buffer binding is not
    // part of it and has to be set by hand.
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
  }
  std::vector<MeshVertex> vertices(mesh.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    MeshVertex& v = vertices[i];
    std::memcpy(v.position, &mesh.positions[i], sizeof v.position);
    // Normals, texture coordinates and colours may be missing or shorter than the positions; the
    // gaps get an upward normal, (0, 0) and the default colour.
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Math::Up;
    std::memcpy(v.normal, &n, sizeof v.normal);
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
    std::memcpy(v.uv, &uv, sizeof v.uv);
    const Color32 c = i < mesh.colors.size() ? mesh.colors[i] : Color32{};
    v.color[0] = c.r;
    v.color[1] = c.g;
    v.color[2] = c.b;
    v.color[3] = c.a;
  }
  // glBufferData allocates afresh, so a changed mesh may have grown or shrunk.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  slot->revision = mesh.Revision();
  return slot.get();
}

// Draws `count` instances of a submesh, starting at instance `instanceOffset` of the frame's
// buffer. The caller must have its program in use already; the program argument is not read.
void GLRenderer::DrawGroup(const Program&, const Mesh& mesh, int submesh, size_t instanceOffset, size_t count,
                           FrameStats& stats) {
  // Has to come before the bindings below, since an upload changes both the vertex array and the
  // array buffer.
  GpuMesh* gpu = Upload(mesh);
  const Mesh::SubMesh sm = mesh.GetSubMesh(submesh);
  if (sm.count == 0 || count == 0) return;
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // GL 3.3 and ES 3.0 cannot start a draw at a later instance, so the pointers are moved instead.
  // For offset 3 and k = 1 the byte offset is (3 * 44 + 4) * 4 = 544.
  for (GLuint k = 0; k < kInstanceVec4s; ++k)
    glVertexAttribPointer(kInstanceLocation + k, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                          reinterpret_cast<void*>((instanceOffset * kInstanceFloats + k * 4) * sizeof(float)));
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(sm.first) * sizeof(uint32_t)),
                          static_cast<GLsizei>(count));
  ++stats.drawCalls;
  // A box of 36 indices drawn five times adds 60 triangles.
  stats.triangles += static_cast<int>(sm.count / 3 * count);
}

// Clears, uploads the instances, renders the shadow map once, then draws each camera in queue
// order: opaque groups, ground batches, other batches, transparent items.
void GLRenderer::DrawScene(const RenderQueue& queue, FrameStats& stats) {
  const int width = Width(), height = Height();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // glClear obeys the scissor rectangle and the depth mask, so both are reset before clearing.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (queue.cameras.empty() || !queue.cameras.front().clear) {
    // With no camera the screen is still cleared, so the overlay never sits on garbage.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (queue.cameras.empty() || !PrepareScene()) return;

  // Instance matrices for the whole frame, uploaded once: shadow groups, opaque groups, then
  // transparent items one by one.
  std::vector<DrawPlan::MeshGroup>& shadowGroups = _plan.shadowGroups;
  std::vector<DrawPlan::MeshGroup>& groups = _plan.groups;
  // If any of these is missing, the scene is drawn without the shadow pass and uShadowsOn stays 0.
  const bool shadows = DrawPlan::ShadowsOn(queue, _shadowsEnabled) && _shadowFbo && _shadow->id && !_litFailed;
  if (shadows)
    DrawPlan::GroupItems(queue.opaque, true, shadowGroups);
  else
    shadowGroups.clear();
  DrawPlan::GroupItems(queue.opaque, false, groups);
  // Keeps the memory from earlier frames. The three loops below fix the instance order that the
  // offsets further down count on.
  _instanceData.clear();
  auto push = [&](const MeshItem& item) { PushInstance(item, queue, _instanceData); };
  for (const auto& g : shadowGroups)
    for (const MeshItem* item : g.items) push(*item);
  for (const auto& g : groups)
    for (const MeshItem* item : g.items) push(*item);
  // Items without a mesh are pushed too, so that an item's place in the queue equals its place in
  // the buffer.
  for (const MeshItem& item : queue.transparent) push(item);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)), _instanceData.data(),
               GL_STREAM_DRAW);

  // The shadow map is fitted to the first camera alone; later cameras look up the same map.
  const CameraView& main = queue.cameras.front();
  // The viewport's width over its height: half the width of a 1280x720 window gives 640 / 720 =
  // 0.89. A zero height falls back to 1.
  const float aspect = main.rect.w > 0 && height > 0 ? (width * main.rect.z) / (height * main.rect.w) : 1.f;
  const Mat4 lightViewProjection = queue.sun.present ? SunMatrix(main, queue.sun, aspect) : Mat4(1);
  if (shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowSize, _shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a surface cast, so mirrored groups need no change of winding in this pass.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, so that a lit surface does not shade
    // itself through rounding.
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(_shadow->id);
    glUniformMatrix4fv(_shadow->U("uLightViewProjection"), 1, GL_FALSE, &lightViewProjection[0][0]);
    size_t offset = 0;
    for (const auto& g : shadowGroups) {
      DrawGroup(*_shadow, *g.mesh, g.submesh, offset, g.items.size(), stats);
      stats.shadowDrawCalls++;
      // Steps through the buffer in the order in which the shadow groups were pushed.
      offset += g.items.size();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The opaque instances begin behind those of the shadow groups; without shadows that is 0.
  size_t opaqueOffset = 0;
  for (const auto& g : shadowGroups) opaqueOffset += g.items.size();

  for (size_t c = 0; c < queue.cameras.size(); ++c) {
    const CameraView& cam = queue.cameras[c];
    const GLint vx = static_cast<GLint>(cam.rect.x * width), vy = static_cast<GLint>(cam.rect.y * height);
    const GLsizei vw = static_cast<GLsizei>(cam.rect.z * width), vh = static_cast<GLsizei>(cam.rect.w * height);
    glViewport(vx, vy, vw, vh);
    if (cam.clear) {
      // glClear ignores the viewport, so the scissor keeps this camera from wiping what others
      // drew beside it.
      glEnable(GL_SCISSOR_TEST);
      glScissor(vx, vy, vw, vh);
      glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    } else {
      // Colour stays, so this camera draws over the earlier ones; clearing depth keeps their
      // geometry from hiding its own. With the scissor off this covers the whole window.
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Mat4 viewProjection = cam.projection * cam.view;

    glUseProgram(_lit->id);
    glUniformMatrix4fv(_lit->U("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniformMatrix4fv(_lit->U("uLightViewProjection"), 1, GL_FALSE, &lightViewProjection[0][0]);
    const Vec3 lightColor = queue.sun.present ? Vec3(queue.sun.color.r, queue.sun.color.g, queue.sun.color.b) * queue.sun.intensity : Vec3(0);
    // With no sun the light is black and the ambient full white, so meshes show in their plain
    // colours instead of black.
    const Vec3 ambient = queue.sun.present ? Vec3(queue.sun.ambient.r, queue.sun.ambient.g, queue.sun.ambient.b) : Vec3(1);
    glUniform3fv(_lit->U("uLightDirection"), 1, &queue.sun.direction[0]);
    glUniform3fv(_lit->U("uLightColor"), 1, &lightColor[0]);
    glUniform3fv(_lit->U("uAmbient"), 1, &ambient[0]);
    glUniform1f(_lit->U("uShadowStrength"), queue.sun.shadowStrength);
    // The lit program's texture units: 0 the material's texture, 1 the shadow map, 2 the detail
    // pattern.
    glUniform1i(_lit->U("uTexture"), 0);
    glUniform1i(_lit->U("uShadowMap"), 1);
    glUniform1i(_lit->U("uDetail"), 2);
    SetViewUniforms(_lit->U("uViewport"), _lit->U("uEdgeColor"), cam, vx, vy, vw, vh);
    SetPointLights(queue);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    // Unit 0 is left active, as texture creation and the later passes bind to whichever unit is
    // active.
    glActiveTexture(GL_TEXTURE0);

    // Sets the material uniforms and textures for the next draw; the lit program must be in use. A
    // null material draws with the defaults of Material.
    auto applyMaterial = [&](const Material* m, bool receive) {
      const Material fallback;
      const Material& mat = m ? *m : fallback;
      glUniform4f(_lit->U("uColor"), mat._color.r, mat._color.g, mat._color.b, mat._color.a);
      const Vec4 uv = mat.UvTransform();
      glUniform4fv(_lit->U("uUvTransform"), 1, &uv[0]);
      glUniform1f(_lit->U("uUnlit"), mat._unlit ? 1.f : 0.f);
      glUniform1f(_lit->U("uShadowsOn"), shadows && receive ? 1.f : 0.f);
      // The first use of a pattern creates its texture and binds it to unit 0 on the way, so this
      // has to run before the material's own texture is bound there.
      const TextureId detail = BuiltinTextures::Detail(mat._detail);
      glUniform2f(_lit->U("uDetailScaleStrength"), detail && mat._detailScale > 0 ? mat._detailScale : 0.f,
                  std::clamp(mat._detailStrength, 0.f, 1.f));
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, GlTexture(detail));
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, GlTexture(mat.Texture()));
    };

    // Opaque.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    size_t offset = opaqueOffset;
    for (const auto& g : groups) {
      applyMaterial(g.material, g.items.front()->receiveShadows);
      // A mirrored model matrix reverses the winding on screen, so the front face is swapped or
      // culling would remove the visible side.
      glFrontFace(g.mirrored ? GL_CCW : GL_CW);
      DrawGroup(*_lit, *g.mesh, g.submesh, offset, g.items.size(), stats);
      // After the loop this points at the first transparent instance, which the transparent pass
      // builds on.
      offset += g.items.size();
      stats.meshItems += static_cast<int>(g.items.size());
    }
    glFrontFace(GL_CW);

    // Ground layers, then particles and trails.
    if (_batch->id) {
      glUseProgram(_batch->id);
      // Set here because DrawBatches is not given the camera.
      SetViewUniforms(_batch->U("uViewport"), -1, cam, vx, vy, vw, vh);
    }
    // Ground layers go first, so particles and trails blend over them.
    DrawBatches(queue, viewProjection, true, stats);
    DrawBatches(queue, viewProjection, false, stats);

    // Transparent meshes, far to near.
    if (!queue.transparent.empty()) {
      std::vector<const MeshItem*> sorted;
      DrawPlan::SortBackToFront(queue.transparent, cam.position, sorted);
      // The batches switched to their own program and turned culling off, so both are set again
      // for this pass.
      glUseProgram(_lit->id);
      SetBlend(BlendMode::Alpha);
      // Still depth tested, but not written, so one transparent surface does not cut out another
      // behind it.
      glDepthMask(GL_FALSE);
      glEnable(GL_CULL_FACE);
      for (const MeshItem* item : sorted) {
        applyMaterial(item->material.get(), item->receiveShadows);
        glFrontFace(item->mirrored ? GL_CCW : GL_CW);
        // Drawing order is sorted while instance data is in queue order, so the instance is found
        // from the item's place in the queue: offset 20 and item 3 give instance 23.
        const size_t index = static_cast<size_t>(item - queue.transparent.data());
        DrawGroup(*_lit, *item->mesh, item->submesh, offset + index, 1, stats);
        stats.meshItems++;
      }
      glFrontFace(GL_CW);
      // The next camera's depth clear would do nothing with the mask still off.
      glDepthMask(GL_TRUE);
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

// Fills the light arrays of the lit program, which must be in use. Beyond kMaxPointLights the rest
// of the queue is ignored, so the order of the queue decides which lights count.
void GLRenderer::SetPointLights(const RenderQueue& queue) {
  const int count = std::min(static_cast<int>(queue.pointLights.size()), kMaxPointLights);
  glUniform1i(_lit->U("uPointCount"), count);
  if (count == 0) return;
  float positionRange[kMaxPointLights * 4] = {};
  float color[kMaxPointLights * 3] = {};
  for (int i = 0; i < count; ++i) {
    const PointLightView& l = queue.pointLights[static_cast<size_t>(i)];
    // Position and range share one vec4, with the range in w.
    positionRange[i * 4 + 0] = l.position.x;
    positionRange[i * 4 + 1] = l.position.y;
    positionRange[i * 4 + 2] = l.position.z;
    positionRange[i * 4 + 3] = l.range;
    color[i * 3 + 0] = l.color.x;
    color[i * 3 + 1] = l.color.y;
    color[i * 3 + 2] = l.color.z;
  }
  glUniform4fv(_lit->U("uPointPositionRange"), count, positionRange);
  glUniform3fv(_lit->U("uPointColor"), count, color);
}

// Draws either the ground batches or the others. The chosen ones are joined into a single vertex
// and index upload, then drawn one range at a time with their own blend mode and texture.
void GLRenderer::DrawBatches(const RenderQueue& queue, const Mat4& viewProjection, bool ground, FrameStats& stats) {
  if (!_batch->id) return;
  std::vector<BatchVertex> vertices;
  std::vector<uint32_t> indices;
  struct Range {
    const GeometryBatch* batch;
    size_t first, count;
  };
  std::vector<Range> ranges;
  for (const GeometryBatch& b : queue.batches) {
    const bool isGround = b.kind == BatchKind::Decals || b.kind == BatchKind::Indicators;
    if (isGround != ground || b.indices.empty()) continue;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // The start must be noted before this batch's indices are appended.
    ranges.push_back({&b, indices.size(), b.indices.size()});
    vertices.insert(vertices.end(), b.vertices.begin(), b.vertices.end());
    // Each batch counts its vertices from 0, so indices shift by what was joined before: after a
    // batch of 8 vertices, index 2 becomes 10.
    for (uint32_t i : b.indices) indices.push_back(base + i);
  }
  if (ranges.empty()) return;
  glBindVertexArray(_batchVao);
  glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)), vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _batchEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
  glUseProgram(_batch->id);
  glUniformMatrix4fv(_batch->U("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
  glUniform1i(_batch->U("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Tested against the scene but not written, so overlapping quads blend instead of hiding each
  // other.
  glDepthMask(GL_FALSE);
  // The quads may be seen from either side.
  glDisable(GL_CULL_FACE);
  if (ground) {
    // Lying on the floor: pulled towards the camera so the floor never hides them.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
  }
  for (const Range& r : ranges) {
    SetBlend(r.batch->blend);
    glBindTexture(GL_TEXTURE_2D, GlTexture(r.batch->texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(r.first * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(r.count / 3);
    if (r.batch->kind == BatchKind::Decals) {
      ++stats.decalDrawCalls;
      stats.decals += r.batch->primitives;
    } else if (r.batch->kind == BatchKind::Particles) {
      stats.particles += r.batch->primitives;
    }
  }
  // Harmless when the offset was not switched on, and keeps it from leaking into later passes.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Draws the interface over the finished scene. Each quad becomes four vertices and six indices in
// list order, so a run's place in the index buffer follows directly from its quad numbers.
void GLRenderer::DrawOverlay(const DrawList2D& overlay, FrameStats& stats) {
  stats.overlayQuads = static_cast<int>(overlay.quads.size());
  if (overlay.quads.empty() || !_overlay->id) return;
  std::vector<OverlayVertex> vertices;
  std::vector<uint32_t> indices;
  vertices.reserve(overlay.quads.size() * 4);
  indices.reserve(overlay.quads.size() * 6);
  for (const Quad2D& q : overlay.quads) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    const uint8_t c[4] = {q.r, q.g, q.b, q.a};
    auto v = [&](float x, float y, float u, float t) {
      OverlayVertex ov{{x, y}, {u, t}, {c[0], c[1], c[2], c[3]}};
      vertices.push_back(ov);
    };
    for (int k = 0; k < 4; ++k) {
      float x, y, u, t;
      q.Corner(k, x, y, u, t);
      v(x, y, u, t);
    }
    // Triangles (0, 1, 2) and (0, 2, 3) of the quad's corners.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  const int width = Width(), height = Height();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glBindVertexArray(_overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)), vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
  glUseProgram(_overlay->id);
  glUniform2f(_overlay->U("uScreenSize"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(_overlay->U("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  // List order alone decides what lies on top, and with culling off, corners may run either way
  // round.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  SetBlend(BlendMode::Alpha);
  std::vector<DrawPlan::OverlayRun>& runs = _plan.runs;
  DrawPlan::SplitOverlay(overlay, runs);
  for (const auto& run : runs) {
    if (run.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Rounds outwards to whole pixels, so partly covered ones are kept: 10.4..20.2 gives x = 10
      // and width 11. GL also counts from the bottom left, so y needs no flip.
      const GLint x0 = static_cast<GLint>(std::floor(run.clipX0)), y0 = static_cast<GLint>(std::floor(run.clipY0));
      glScissor(x0, y0, static_cast<GLsizei>(std::ceil(run.clipX1) - x0), static_cast<GLsizei>(std::ceil(run.clipY1) - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, GlTexture(run.texture));
    // Six indices of four bytes per quad: a run starting at quad 5 begins at byte 120.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(run.first * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
    ++stats.overlayDrawCalls;
  }
  // A scissor left on would limit the clears of the next frame.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GLRenderer::Present() { _window.Swap(); }

// Returns RGBA rows from top to bottom, 4 * width * height bytes.
std::vector<uint8_t> GLRenderer::ReadPixels() {
  // Draw the last frame again: after a swap the back buffer's contents are undefined.
  FrameStats ignored;
  // Counts into a throwaway, so the redraw does not inflate the frame's statistics.
  DrawScene(LastQueue(), ignored);
  DrawOverlay(LastOverlay(), ignored);
  const int w = Width(), h = Height();
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  // GL delivers the bottom row first and images start at the top: with a height of 3, row 0 is
  // copied from row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&topDown[y * row], &bottomUp[(h - 1 - y) * row], row);
  // Blending leaves arbitrary alpha in the framebuffer, which would make the picture partly
  // see-through.
  for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

bool GLRenderer::SaveScreenshot(const std::string& path) {
  const std::vector<uint8_t> pixels = ReadPixels();
  // A window of zero size gives no pixels and counts as a failure as well.
  if (pixels.empty() || !ImageFile::WritePng(path, Width(), Height(), pixels.data())) {
    Log::Error("Screenshot '", path, "' could not be written");
    return false;
  }
  return true;
}

}  // namespace eng
