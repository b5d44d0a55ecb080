// GL resources and the frame's passes: sky, instanced models, ground shadows,
// world labels, particles, then the interface canvas.
#include "render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/widgets/Widgets.h"
#include "render/FontAtlas.h"
#include "render/Gl.h"
#include "render/GlContext.h"
#include "render/ParticleFx.h"
#include "render/Primitives.h"
#include "render/SceneCollect.h"
#include "render/Shaders.h"
#include "render/UiBatch.h"

namespace render {
namespace {

// Look of the world: a bright winter afternoon that stays readable on a small screen.
const glm::vec3 kSunDir = glm::normalize(glm::vec3(0.45f, 0.85f, -0.35f));
const glm::vec3 kSunColor(0.62f, 0.58f, 0.5f);
const glm::vec3 kSkyAmbient(0.62f, 0.68f, 0.82f);
const glm::vec3 kGroundAmbient(0.42f, 0.38f, 0.42f);
const glm::vec3 kFogColor(0.78f, 0.86f, 0.96f);
const glm::vec3 kSkyTop(0.36f, 0.56f, 0.9f);
constexpr float kFogStart = 25, kFogEnd = 82;  // world units from the eye
constexpr float kDrawRange = 85;               // world units ahead worth drawing

// Whether a shader compiled or a program linked (`status`); if not, `error` is its
// info log after `what`. Shaders and programs query alike through their own calls.
bool Succeeded(GLuint object, GLenum status, PFNGLGETSHADERIVPROC getStatus,
               PFNGLGETSHADERINFOLOGPROC getLog, const char* what, std::string& error) {
  GLint ok = 0;
  getStatus(object, status, &ok);
  if (ok) return true;
  // Zeroed, so `error` still gets a valid string if the driver writes no log; a longer log is cut
  // to fit.
  char log[2048] = {0};
  getLog(object, sizeof log, nullptr, log);
  error = std::string(what) + log;
  return false;
}

// Joins the header and body as one source, header first. On failure the shader is deleted, `error`
// holds the log and the result is 0, which GL does not use as a shader name.
GLuint Compile(GLenum type, const char* header, const char* body, std::string& error) {
  GLuint s = gl::CreateShader(type);
  const char* parts[2] = {header, body};
  gl::ShaderSource(s, 2, parts, nullptr);
  gl::CompileShader(s);
  if (!Succeeded(s, GL_COMPILE_STATUS, gl::GetShaderiv, gl::GetShaderInfoLog, "shader: ", error)) {
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

// Attributes are bound by name to the locations in the order given.
GLuint Link(const char* header, const char* vs, const char* fs,
            std::initializer_list<const char*> attributes, std::string& error) {
  // Compile has already filled `error` when either stage fails, so returning 0 is enough; the
  // finished vertex shader must be deleted if the fragment shader fails.
  GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
  if (!f) {
    gl::DeleteShader(v);
    return 0;
  }
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, v);
  gl::AttachShader(p, f);
  GLuint loc = 0;
  // Must come before linking, since a binding takes effect at the next link. The order of the
  // names is therefore the numbering that the Attrib calls rely on.
  for (const char* a : attributes) gl::BindAttribLocation(p, loc++, a);
  gl::LinkProgram(p);
  // An attached shader is only marked for deletion here and goes away with the program, so this is
  // right for a good and a failed link alike.
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  if (!Succeeded(p, GL_LINK_STATUS, gl::GetProgramiv, gl::GetProgramInfoLog, "shader link: ", error)) {
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}

// Stride and offset count floats, not bytes. The call records the buffer bound to GL_ARRAY_BUFFER
// into the vertex array bound now, so both must be bound first. An instanced attribute advances
// once per instance instead of once per vertex.
void Attrib(GLuint index, int components, int strideFloats, int offsetFloats, bool instanced) {
  gl::EnableVertexAttribArray(index);
  gl::VertexAttribPointer(index, components, GL_FLOAT, GL_FALSE,
                          strideFloats * static_cast<int>(sizeof(float)),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetFloats * sizeof(float))));
  gl::VertexAttribDivisor(index, instanced ? 1 : 0);
}

// Streams `bytes` into `buffer`. The old storage is orphaned every time, so the
// driver never waits for the previous frame's draws to finish reading it.
void Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
  // Grows to at least double, which keeps growth rare: from 1000 bytes, a need of 1200 gives 2000
  // and a need of 5000 gives 5000. It does not shrink.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// One baked vertex: world position and colour.
constexpr int kBakedFloats = 7;

// A vertex array drawing the shared corner quad (location 0) once per instance. Leaves
// its new instance buffer of `bytes` bound, for the caller's instance attributes.
void SetUpQuadInstances(GLuint quadMesh, GLuint& vao, GLuint& instances, size_t& capacity,
                        size_t bytes) {
  gl::GenVertexArrays(1, &vao);
  gl::GenBuffers(1, &instances);
  gl::BindVertexArray(vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, quadMesh);
  // Has to run while the quad buffer is bound, because the attribute keeps the buffer bound at
  // this moment.
  Attrib(0, 2, 2, 0, false);
  gl::BindBuffer(GL_ARRAY_BUFFER, instances);
  // Recorded so that Upload knows the starting size and grows from there.
  capacity = bytes;
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

// Milliseconds of this thread's processor time, so a busy machine's waits are not
// counted as work (the browser has no such clock: its wall clock stands in).
double ProcessorMs() {
#ifdef __EMSCRIPTEN__
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
#else
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
#endif
}

// A linked program and its uniforms' locations, asked of GL once each: in a browser
// every lookup converts the name and searches the program's table, a couple of dozen
// times a frame. The callers name uniforms by string literals, so the literal's
// address is the key (a literal that is not merged only adds an entry).
struct Program {
  GLuint id = 0;
  GLint Loc(const char* name) const {
    for (const auto& [key, loc] : locations)
      if (key == name) return loc;
    const GLint loc = gl::GetUniformLocation(id, name);
    locations.emplace_back(name, loc);
    return loc;
  }
  mutable std::vector<std::pair<const char*, GLint>> locations;
};

}  // namespace

struct Renderer::Impl {
  Program world, shadow, particle, sky, present, ui;
  // Models are transformed on the CPU into one streamed vertex and index buffer a mesh
  // kind, drawn in one non-instanced call: software rasterisers (SwiftShader in a
  // browser without a GPU) pay a fixed cost per instance that dwarfed the vertices.
  PrimitiveMesh primMesh[kPrimCount];
  // Far spheres: their own coarser mesh, drawn in one more call.
  PrimitiveMesh farMesh;
  GLuint bakedVao = 0, bakedVbo = 0;
  size_t bakedVboCap = 0;
  // The indices of n copies of one mesh are the same every frame (copy k's vertices
  // follow copy k-1's), so each mesh keeps a buffer of them for as many copies as a
  // frame has needed, and only the vertices are streamed.
  struct CopyIndices {
    GLuint buffer = 0;
    size_t copies = 0;
  };
  CopyIndices copyIndices[kPrimCount + 1];  // the primitives, then the far sphere
  // One call of the frame's models: `count` instances from `first`, of the mesh at
  // `mesh` in primMesh (kPrimCount: farMesh), their vertices at `firstVertex`.
  struct ModelDraw {
    int mesh = 0;
    const Instance* first = nullptr;
    size_t count = 0, firstVertex = 0;
  };
  std::vector<ModelDraw> modelDraws;
  // The static scenery's buffers, uploaded when the collector rebuilds them.
  GLuint staticVao = 0, staticVbo = 0, staticIbo = 0;
  uint64_t staticGeneration = 0;
  std::vector<float> bakedVertices;
  struct DepthKey {
    float depth;
    uint32_t index;
  };
  std::vector<DepthKey> sortKeys;
  std::vector<Instance> sorted;
  std::vector<uint32_t> copyPattern;
  GLuint quadMesh = 0;
  GLuint shadowVao = 0, shadowInst = 0, particleVao = 0, particleInst = 0;
  size_t shadowCap = 0, particleCap = 0;
  // skyVao has no attributes; the sky and the copy of the scene to the screen both draw with it.
  GLuint skyVao = 0, uiVao = 0, uiVbo = 0, atlas = 0;
  size_t uiCap = 0;
  // The scene's offscreen target, as large as the screen; a smaller scale draws into
  // its lower-left part, so a change of scale allocates nothing.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  // Size of the allocated target; 0 after a failed set-up, so that the next attempt builds it
  // again.
  int targetW = 0, targetH = 0;
  float sceneScale = 1;

  FontAtlas font;
  // Why no font could be used; stays empty when one is loaded.
  std::string fontMessage;
  SceneCollector collector;
  DrawLists lists;
  // uiBatch holds screen pixels and labelBatch world positions; both go through DrawBatch and
  // share uiVbo.
  UiBatch uiBatch, labelBatch;
  // Pointers gathered anew by each Render and not owned here; they are meant for that frame alone.
  std::vector<const engine::Widget*> widgets;
  std::vector<const engine::Text*> labels;
  FrameStats stats;
  // Negative until the first frame, which then gets a time step of 0.
  float lastTime = -1;

  ~Impl();
  bool Init(const GlContext& ctx, const std::string& fontRequest, std::string& error);
  void Render(engine::Engine& eng, int width, int height);
  void DrawInterface(const engine::Engine& eng, int width, int height);
  bool EnsureSceneTarget(int width, int height);
  void PresentScene(int width, int height, int sceneW, int sceneH);
  void DrawBatch(const UiBatch& batch, const glm::mat4& matrix);
  const PrimitiveMesh& MeshOf(int mesh) const { return mesh < kPrimCount ? primMesh[mesh] : farMesh; }
  void DrawModels();
  void EnsureCopyIndices(int mesh, size_t copies);
  void DrawStaticScenery();
};

Renderer::Impl::~Impl() {
  if (!gl::DeleteProgram) return;
  for (Program* p : {&world, &shadow, &particle, &sky, &present, &ui})
    if (p->id) gl::DeleteProgram(p->id);
  if (sceneFbo) gl::DeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) gl::DeleteTextures(1, &sceneColor);
  if (sceneDepth) gl::DeleteRenderbuffers(1, &sceneDepth);
  GLuint vaos[] = {shadowVao, particleVao, skyVao, uiVao, bakedVao, staticVao};
  gl::DeleteVertexArrays(6, vaos);
  GLuint bufs[] = {quadMesh, shadowInst, particleInst, uiVbo, bakedVbo, staticVbo, staticIbo};
  gl::DeleteBuffers(7, bufs);
  for (CopyIndices& c : copyIndices)
    if (c.buffer) gl::DeleteBuffers(1, &c.buffer);
  if (atlas) gl::DeleteTextures(1, &atlas);
}

bool Renderer::Impl::Init(const GlContext& ctx, const std::string& fontRequest,
                          std::string& error) {
  const char* h = ctx.shaderHeader();
  world.id = Link(h, shaders::kWorldVs, shaders::kWorldFs,
                  {"aPos", "iC0", "iC1", "iC2", "iT", "iColor", "iFlicker"}, error);
  shadow.id = world.id ? Link(h, shaders::kShadowVs, shaders::kShadowFs,
                              {"aCorner", "iShadow", "iAlpha"}, error) : 0;
  particle.id = shadow.id ? Link(h, shaders::kParticleVs, shaders::kParticleFs,
                                 {"aCorner", "iPosSize", "iColor", "iSpriteSpin"}, error) : 0;
  sky.id = particle.id ? Link(h, shaders::kSkyVs, shaders::kSkyFs, {}, error) : 0;
  present.id = sky.id ? Link(h, shaders::kPresentVs, shaders::kPresentFs, {}, error) : 0;
  ui.id = present.id ? Link(h, shaders::kUiVs, shaders::kUiFs, {"aPos", "aUv", "aColor", "aParams"},
                            error) : 0;
  if (!ui.id) return false;

  for (int i = 0; i < kPrimCount; ++i) primMesh[i] = BuildPrimitive(static_cast<Prim>(i));
  farMesh = BuildFarSphere();
  // The world shader's instance columns stay at the identity (constant attributes, set
  // per draw); the baked vertex carries the world position at 0 and the colour at 5.
  gl::GenVertexArrays(1, &bakedVao);
  gl::GenBuffers(1, &bakedVbo);
  gl::BindVertexArray(bakedVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, bakedVbo);
  bakedVboCap = 4096 * kBakedFloats * sizeof(float);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bakedVboCap), nullptr, GL_STREAM_DRAW);
  Attrib(0, 3, kBakedFloats, 0, false);
  Attrib(5, 4, kBakedFloats, 3, false);
  for (int c = 1; c <= 4; ++c) gl::DisableVertexAttribArray(static_cast<GLuint>(c));
  gl::DisableVertexAttribArray(6);
  for (CopyIndices& c : copyIndices) gl::GenBuffers(1, &c.buffer);
  // The static scenery: the same world shader, its flicker read from the vertex.
  gl::GenVertexArrays(1, &staticVao);
  gl::GenBuffers(1, &staticVbo);
  gl::GenBuffers(1, &staticIbo);
  gl::BindVertexArray(staticVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, staticVbo);
  Attrib(0, 3, kStaticFloats, 0, false);
  Attrib(5, 4, kStaticFloats, 3, false);
  Attrib(6, 4, kStaticFloats, 7, false);
  for (int c = 1; c <= 4; ++c) gl::DisableVertexAttribArray(static_cast<GLuint>(c));
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, staticIbo);

  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  gl::GenBuffers(1, &quadMesh);
  gl::BindBuffer(GL_ARRAY_BUFFER, quadMesh);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);

  SetUpQuadInstances(quadMesh, shadowVao, shadowInst, shadowCap, 64 * sizeof(Shadow));
  Attrib(1, 4, 5, 0, true);
  Attrib(2, 1, 5, 4, true);

  SetUpQuadInstances(quadMesh, particleVao, particleInst, particleCap, 64 * sizeof(Billboard));
  Attrib(1, 4, 10, 0, true);
  Attrib(2, 4, 10, 4, true);
  Attrib(3, 2, 10, 8, true);

  gl::GenVertexArrays(1, &skyVao);

  gl::GenVertexArrays(1, &uiVao);
  gl::GenBuffers(1, &uiVbo);
  gl::BindVertexArray(uiVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
  uiCap = 256 * sizeof(UiVertex);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCap), nullptr, GL_STREAM_DRAW);
  Attrib(0, 3, 13, 0, false);
  Attrib(1, 2, 13, 3, false);
  Attrib(2, 4, 13, 5, false);
  Attrib(3, 4, 13, 9, false);
  gl::BindVertexArray(0);

  // The font is optional: without it the text is drawn as boxes.
  std::string fontError;
  std::string path = FontAtlas::Locate(fontRequest, fontError);
  if (!path.empty() && !font.Load(path, fontError)) path.clear();
  if (path.empty()) fontMessage = fontError;
  gl::GenTextures(1, &atlas);
  gl::BindTexture(GL_TEXTURE_2D, atlas);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font.loaded()) {
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED,
                   GL_UNSIGNED_BYTE, font.pixels().data());
  } else {
    const uint8_t white = 255;
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  }
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void Renderer::Impl::DrawBatch(const UiBatch& batch, const glm::mat4& matrix) {
  if (batch.vertices().empty()) return;
  gl::UseProgram(ui.id);
  gl::UniformMatrix4fv(ui.Loc("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, atlas);
  gl::Uniform1i(ui.Loc("uAtlas"), 0);
  gl::BindVertexArray(uiVao);
  Upload(uiVbo, uiCap, batch.vertices().data(), batch.vertices().size() * sizeof(UiVertex));
  stats.streamedBytes += batch.vertices().size() * sizeof(UiVertex);
  gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices().size()));
  ++stats.drawCalls;
  stats.uiQuads += batch.quads();
}

// Room in `mesh`'s index buffer for `copies` copies (doubling, so a growing crowd
// uploads it a few times a level at most). Leaves it bound to the bound vertex array.
void Renderer::Impl::EnsureCopyIndices(int mesh, size_t copies) {
  CopyIndices& c = copyIndices[mesh];
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.buffer);
  if (copies <= c.copies) return;
  c.copies = std::max({copies, c.copies * 2, size_t{64}});
  const PrimitiveMesh& m = MeshOf(mesh);
  const auto meshVertices = static_cast<uint32_t>(m.positions.size() / 3);
  copyPattern.resize(c.copies * m.indices.size());
  uint32_t* idx = copyPattern.data();
  for (size_t n = 0; n < c.copies; ++n) {
    const auto base = static_cast<uint32_t>(n) * meshVertices;
    for (uint16_t i : m.indices) *idx++ = base + i;
  }
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(copyPattern.size() * sizeof(uint32_t)),
                 copyPattern.data(), GL_STATIC_DRAW);
}

// The frame's models in one call a mesh: every vertex transformed here into one
// streamed buffer (one upload), each call reading its stretch of it.
void Renderer::Impl::DrawModels() {
  if (modelDraws.empty()) return;
  const double t0 = ProcessorMs();
  size_t floats = 0;
  for (ModelDraw& d : modelDraws) {
    d.firstVertex = floats / kBakedFloats;
    floats += d.count * (MeshOf(d.mesh).positions.size() / 3) * kBakedFloats;
  }
  bakedVertices.resize(floats);
  float* v = bakedVertices.data();
  for (const ModelDraw& d : modelDraws) {
    const PrimitiveMesh& mesh = MeshOf(d.mesh);
    const size_t meshVertices = mesh.positions.size() / 3;
    for (size_t n = 0; n < d.count; ++n) {
      const Instance& in = d.first[n];
      for (size_t k = 0; k < meshVertices; ++k, v += kBakedFloats) PlaceVertex(in, &mesh.positions[k * 3], v);
    }
  }
  stats.buildMs += ProcessorMs() - t0;
  gl::BindVertexArray(bakedVao);
  gl::VertexAttrib4f(1, 1, 0, 0, 0);
  gl::VertexAttrib4f(2, 0, 1, 0, 0);
  gl::VertexAttrib4f(3, 0, 0, 1, 0);
  gl::VertexAttrib4f(4, 0, 0, 0, 0);
  gl::VertexAttrib4f(6, 0, 0, 0, 0);
  Upload(bakedVbo, bakedVboCap, bakedVertices.data(), bakedVertices.size() * sizeof(float));
  stats.streamedBytes += bakedVertices.size() * sizeof(float);
  for (const ModelDraw& d : modelDraws) {
    const PrimitiveMesh& mesh = MeshOf(d.mesh);
    // The attribute pointers move to this call's vertices, so the shared indices of
    // the first `count` copies address them.
    const size_t offset = d.firstVertex * kBakedFloats * sizeof(float);
    const auto stride = static_cast<GLsizei>(kBakedFloats * sizeof(float));
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    gl::VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset + 3 * sizeof(float)));
    EnsureCopyIndices(d.mesh, d.count);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count * mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(mesh.indices.size() / 3 * d.count);
  }
}

// The static scenery in view: a few ranges of buffers uploaded once a rebuild.
void Renderer::Impl::DrawStaticScenery() {
  const StaticScenery& scenery = collector.scenery();
  if (!collector.usesStaticScenery()) return;
  if (scenery.generation() != staticGeneration) {
    staticGeneration = scenery.generation();
    gl::BindVertexArray(staticVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, staticVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scenery.vertices().size() * sizeof(float)),
                   scenery.vertices().data(), GL_STATIC_DRAW);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scenery.indices().size() * sizeof(uint32_t)),
                   scenery.indices().data(), GL_STATIC_DRAW);
  }
  if (scenery.ranges().empty()) return;
  gl::BindVertexArray(staticVao);
  gl::VertexAttrib4f(1, 1, 0, 0, 0);
  gl::VertexAttrib4f(2, 0, 1, 0, 0);
  gl::VertexAttrib4f(3, 0, 0, 1, 0);
  gl::VertexAttrib4f(4, 0, 0, 0, 0);
  for (const IndexRange& r : scenery.ranges()) {
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  stats.instances += scenery.shownInstances();
  stats.staticInstances = scenery.shownInstances();
  stats.triangles += scenery.shownTriangles();
}

// Turns the collected widgets into quads and text in screen pixels. All go into one batch without
// a depth test, so a widget later in the list covers an earlier one.
void Renderer::Impl::DrawInterface(const engine::Engine& eng, int width, int height) {
  const engine::CanvasFit cs = engine::FitCanvas(glm::vec2(width, height), eng.safeInsets);
  // Null when no font is loaded, which UiBatch then handles by drawing boxes.
  const FontAtlas* f = font.loaded() ? &font : nullptr;
  uiBatch.Clear();
  for (const engine::Widget* w : widgets) {
    glm::vec2 scale = w->CanvasScale();
    glm::vec2 centre = cs.ToScreen(w->CanvasPosition());
    glm::vec2 size = w->LayoutSize() * scale * cs.scale;
    glm::vec4 rgba(w->color, w->alpha);
    if (auto* img = dynamic_cast<const engine::Image*>(w)) {
      // An image that is not `filled` is drawn whole whatever its fillAmount; otherwise the amount
      // is held within 0 and 1.
      float fill = img->filled ? std::clamp(img->fillAmount, 0.0f, 1.0f) : 1.0f;
      // An empty bar adds no quad at all.
      if (fill > 0) uiBatch.Quad(centre, size, rgba, ShapeForSprite(img->sprite), fill);
    } else if (auto* text = dynamic_cast<const engine::Text*>(w)) {
      // Text follows the vertical scale alone, so stretching a widget sideways does not enlarge
      // its letters.
      float px = text->fontSize * scale.y * cs.scale;
      // A soft drop shadow keeps light text readable over the snowy world.
      uiBatch.Text(f, text->text, centre + glm::vec2(0.04f, -0.06f) * px, px,
                   glm::vec4(0.05f, 0.05f, 0.15f, 0.45f * w->alpha), text->alignment);
      // Added after the shadow so that it lies on top. At 50 pixels the shadow is 2 to the right
      // and 3 down, as y grows upward here.
      uiBatch.Text(f, text->text, centre, px, rgba, text->alignment);
    } else if (dynamic_cast<const engine::Button*>(w)) {
      // A button with its own image is drawn by the image; a bare one as a button.
      if (!w->gameObject().GetComponent<engine::Image>())
        uiBatch.Quad(centre, size, rgba, UiShape::Button);
    }
  }
  gl::Disable(GL_DEPTH_TEST);
  // Puts (0, 0) at the lower left with one unit per pixel.
  DrawBatch(uiBatch, glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height)));
}

// Creates the target on first use and gives the same objects new storage when the screen size
// changes. It may leave sceneFbo bound, so the caller has to bind the framebuffer it wants
// afterwards.
bool Renderer::Impl::EnsureSceneTarget(int width, int height) {
  if (sceneFbo && targetW == width && targetH == height) return true;
  if (!sceneFbo) {
    gl::GenFramebuffers(1, &sceneFbo);
    gl::GenTextures(1, &sceneColor);
    gl::GenRenderbuffers(1, &sceneDepth);
  }
  gl::BindTexture(GL_TEXTURE_2D, sceneColor);
  // Null data: the storage is reserved and its contents stay undefined until the scene is cleared
  // and drawn.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::BindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // On failure the size is zeroed, so the next call tries again instead of taking the target as
  // ready.
  targetW = ok ? width : 0;
  targetH = ok ? height : 0;
  return ok;
}

// Stretches the drawn part of the scene texture over the whole screen. The screen's framebuffer
// must be bound first, and targetW and targetH must not be 0, which a successful EnsureSceneTarget
// assures.
void Renderer::Impl::PresentScene(int width, int height, int sceneW, int sceneH) {
  gl::Viewport(0, 0, width, height);
  gl::Disable(GL_DEPTH_TEST);
  // The copy must replace the pixels, not mix with them; Render turns blending on again
  // afterwards.
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_FALSE);
  gl::UseProgram(present.id);
  // The share of the texture that was drawn: 960 of 1280 pixels gives 0.75.
  const float scale[2] = {static_cast<float>(sceneW) / static_cast<float>(targetW),
                          static_cast<float>(sceneH) / static_cast<float>(targetH)};
  // Half a pixel inside the drawn part, 959.5 / 1280 in that example. Past it, linear filtering
  // would mix in pixels outside the drawn part along the edge.
  const float maxUv[2] = {(static_cast<float>(sceneW) - 0.5f) / static_cast<float>(targetW),
                          (static_cast<float>(sceneH) - 0.5f) / static_cast<float>(targetH)};
  gl::Uniform2fv(present.Loc("uScale"), 1, scale);
  gl::Uniform2fv(present.Loc("uMaxUv"), 1, maxUv);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, sceneColor);
  gl::Uniform1i(present.Loc("uScene"), 0);
  gl::BindVertexArray(skyVao);
  // One triangle of three vertices that take no attributes, so any bound buffer is irrelevant.
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

void Renderer::Impl::Render(engine::Engine& eng, int width, int height) {
  stats = FrameStats{};
  if (width <= 0 || height <= 0) return;
  // The framebuffer the frame is for (the window's, or a caller's own).
  GLint screenFbo = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
  int sceneW = std::max(1, static_cast<int>(std::lround(width * sceneScale)));
  int sceneH = std::max(1, static_cast<int>(std::lround(height * sceneScale)));
  const bool offscreen = (sceneW < width || sceneH < height) && EnsureSceneTarget(width, height);
  if (!offscreen) {
    sceneW = width;
    sceneH = height;
  }
  stats.sceneWidth = sceneW;
  stats.sceneHeight = sceneH;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);

  glm::mat4 view, proj;
  glm::vec3 eye, forward;
  if (engine::Camera* cam = engine::Camera::Main()) {
    view = cam->ViewMatrix();
    proj = cam->ProjectionMatrix(aspect);
    eye = cam->ViewPosition();
    forward = cam->ViewRotation() * glm::vec3(0, 0, 1);
  } else {
    // No camera in the scene: look down the road from behind its start.
    eye = glm::vec3(0, 5.5f, -8);
    forward = glm::normalize(glm::vec3(0, 1.5f, 6) - eye);
    view = glm::lookAtLH(eye, eye + forward, glm::vec3(0, 1, 0));
    proj = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 500.0f);
  }
  const glm::mat4 viewProj = proj * view;
  const glm::vec3 camRight(view[0][0], view[1][0], view[2][0]);
  const glm::vec3 camUp(view[0][1], view[1][1], view[2][1]);

  SceneView sv;
  sv.eye = eye;
  sv.forward = forward;
  sv.range = kDrawRange;
  sv.time = eng.time.time;
  sv.dt = lastTime < 0 ? 0 : std::max(0.0f, eng.time.time - lastTime);
  lastTime = eng.time.time;

  const double buildStart = ProcessorMs();
  lists.Clear();
  widgets.clear();
  labels.clear();
  const uint64_t staticBefore = collector.scenery().generation();
  collector.Collect(eng, sv, lists, widgets, labels);
  stats.staticRebuilt = collector.scenery().generation() != staticBefore;
  stats.sceneWalked = collector.walked();
  EmitSnow(eye, forward, eng.time.unscaledTime, lists);
  for (auto& inst : lists.prims) {
    // Near first: the rasteriser then skips most hidden fragments on the depth test.
    // Each depth is worked out once and the keys are sorted, not the instances; the
    // comparisons are the same, so the order is too.
    sortKeys.resize(inst.size());
    for (size_t i = 0; i < inst.size(); ++i) {
      const Instance& a = inst[i];
      sortKeys[i] = {glm::dot(glm::vec3(a.t[0], a.t[1], a.t[2]) - eye, forward), static_cast<uint32_t>(i)};
    }
    std::sort(sortKeys.begin(), sortKeys.end(), [](const DepthKey& a, const DepthKey& b) { return a.depth < b.depth; });
    sorted.resize(inst.size());
    for (size_t i = 0; i < inst.size(); ++i) sorted[i] = inst[sortKeys[i].index];
    std::copy(sorted.begin(), sorted.end(), inst.begin());
  }
  stats.buildMs += ProcessorMs() - buildStart;

  gl::BindFramebuffer(GL_FRAMEBUFFER, offscreen ? sceneFbo : static_cast<GLuint>(screenFbo));
  gl::Viewport(0, 0, sceneW, sceneH);
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(kFogColor.r, kFogColor.g, kFogColor.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  gl::Disable(GL_BLEND);

  // Models: what moves in one call per primitive shape (nearest first), then the
  // static scenery in view. The shapes are closed, so their back faces are culled;
  // which screen winding is "front" depends on whether the camera's matrices mirror
  // the world (the engine's camera flips z).
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(glm::determinant(glm::mat3(viewProj)) < 0 ? GL_CCW : GL_CW);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::UseProgram(world.id);
  gl::UniformMatrix4fv(world.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  gl::Uniform3fv(world.Loc("uEye"), 1, glm::value_ptr(eye));
  gl::Uniform3fv(world.Loc("uSunDir"), 1, glm::value_ptr(kSunDir));
  gl::Uniform3fv(world.Loc("uSunColor"), 1, glm::value_ptr(kSunColor));
  gl::Uniform3fv(world.Loc("uSkyAmbient"), 1, glm::value_ptr(kSkyAmbient));
  gl::Uniform3fv(world.Loc("uGroundAmbient"), 1, glm::value_ptr(kGroundAmbient));
  const float fog[2] = {kFogStart, kFogEnd};
  gl::Uniform2fv(world.Loc("uFog"), 1, fog);
  gl::Uniform3fv(world.Loc("uFogColor"), 1, glm::value_ptr(kFogColor));
  gl::Uniform1f(world.Loc("uTime"), sv.time);
  modelDraws.clear();
  for (int i = 0; i < kPrimCount; ++i) {
    auto& inst = lists.prims[i];
    if (inst.empty()) continue;
    auto depth = [&](const Instance& a) {
      return glm::dot(glm::vec3(a.t[0], a.t[1], a.t[2]) - eye, forward);
    };
    stats.instances += static_cast<int>(inst.size());
    size_t near = inst.size();
    if (static_cast<Prim>(i) == Prim::Sphere)
      near = static_cast<size_t>(
          std::partition_point(inst.begin(), inst.end(),
                               [&](const Instance& a) { return depth(a) < kFarSphere; }) -
          inst.begin());
    if (near > 0) modelDraws.push_back({i, inst.data(), near, 0});
    if (near < inst.size()) modelDraws.push_back({kPrimCount, inst.data() + near, inst.size() - near, 0});
  }
  DrawModels();
  DrawStaticScenery();

  gl::Disable(GL_CULL_FACE);

  // The sky fills only what the world left empty: it is drawn at the far plane.
  gl::DepthMask(GL_FALSE);
  gl::UseProgram(sky.id);
  gl::Uniform3fv(sky.Loc("uTop"), 1, glm::value_ptr(kSkyTop));
  gl::Uniform3fv(sky.Loc("uHorizon"), 1, glm::value_ptr(kFogColor));
  gl::BindVertexArray(skyVao);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;

  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_FALSE);

  if (!lists.shadows.empty()) {
    gl::UseProgram(shadow.id);
    gl::UniformMatrix4fv(shadow.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::BindVertexArray(shadowVao);
    Upload(shadowInst, shadowCap, lists.shadows.data(), lists.shadows.size() * sizeof(Shadow));
    stats.streamedBytes += lists.shadows.size() * sizeof(Shadow);
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(lists.shadows.size()));
    ++stats.drawCalls;
  }

  // World-space labels face the camera and hide behind what stands in front of them.
  labelBatch.Clear();
  const FontAtlas* f = font.loaded() ? &font : nullptr;
  for (const engine::Text* t : labels) {
    const engine::Transform& tr = t->transform();
    float em = t->fontSize * 0.01f * std::fabs(tr.lossyScale().y);
    glm::vec3 at = tr.position();
    labelBatch.WorldText(f, t->text, at + (camRight * 0.05f - camUp * 0.07f) * em - forward * 0.01f,
                         camRight * em, camUp * em, glm::vec4(0.05f, 0.05f, 0.15f, 0.5f * t->alpha));
    labelBatch.WorldText(f, t->text, at, camRight * em, camUp * em, glm::vec4(t->color, t->alpha));
  }
  DrawBatch(labelBatch, viewProj);

  if (!lists.particles.empty()) {
    gl::UseProgram(particle.id);
    gl::UniformMatrix4fv(particle.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform3fv(particle.Loc("uRight"), 1, glm::value_ptr(camRight));
    gl::Uniform3fv(particle.Loc("uUp"), 1, glm::value_ptr(camUp));
    gl::Uniform3fv(particle.Loc("uEye"), 1, glm::value_ptr(eye));
    gl::Uniform3fv(particle.Loc("uFogColor"), 1, glm::value_ptr(kFogColor));
    gl::Uniform2fv(particle.Loc("uFog"), 1, fog);
    gl::BindVertexArray(particleVao);
    Upload(particleInst, particleCap, lists.particles.data(),
           lists.particles.size() * sizeof(Billboard));
    stats.streamedBytes += lists.particles.size() * sizeof(Billboard);
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(lists.particles.size()));
    ++stats.drawCalls;
    stats.billboards = static_cast<int>(lists.particles.size());
  }

  if (offscreen) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    PresentScene(width, height, sceneW, sceneH);
    gl::Enable(GL_BLEND);
  }
  DrawInterface(eng, width, height);
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which exists only in
// this source file.
Renderer::~Renderer() = default;

// Must succeed, with the GL context current, before Render is called. A missing font does not fail
// it; see fontMessage.
bool Renderer::Init(const GlContext& context, const std::string& font, std::string& error) {
  return impl_->Init(context, font, error);
}

const std::string& Renderer::fontMessage() const { return impl_->fontMessage; }

void Renderer::Render(engine::Engine& eng, int width, int height) {
  impl_->Render(eng, width, height);
}

// Refers to the live counters, which the next Render resets; copy them to keep them.
const FrameStats& Renderer::stats() const { return impl_->stats; }

// A value that is not finite counts as 1; others are held within 0.5 and 1, so 0.3 becomes 0.5. It
// takes effect with the next Render.
void Renderer::SetSceneScale(float scale) {
  impl_->sceneScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.5f, 1.0f);
}

float Renderer::sceneScale() const { return impl_->sceneScale; }

void Renderer::SetStaticScenery(bool on) { impl_->collector.SetStaticScenery(on); }

// Waits until GL has completed all the work issued so far.
void Renderer::Finish() const { gl::Finish(); }

// Reads the framebuffer bound now, which after Render is the one that was bound when it began. On
// failure `rgba` is left as it was.
bool Renderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  // Rows are packed without padding, as the size of `raw` assumes.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (gl::GetError() != GL_NO_ERROR) return false;
  // GL rows start at the bottom; images start at the top.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // Copies rows in reverse order: with a height of 3, image row 0 comes from GL row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  return true;
}

}  // namespace render
