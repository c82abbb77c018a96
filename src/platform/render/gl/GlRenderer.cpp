#include "platform/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/app/Engine.h"
#include "platform/effects/EffectsSimulation.h"
#include "platform/log/Log.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Light.h"
#include "platform/render/PngWriter.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UICanvas.h"

namespace tq {

namespace {

struct MeshVertex {
  float pos[3];
  float normal[3];
  std::uint8_t color[4];
  float uv[2];
};

struct ColorVertex {
  float pos[3];
  float color[4];
};

struct ParticleVertex {
  float center[3];
  float color[4];
  float cornerSize[3];
};

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint32_t version = 0;
  GLuint vao = 0, vbo = 0;
  std::vector<std::pair<GLint, GLsizei>> subMeshes;  // first vertex, vertex count
  Vec3 center{};                                     // bounding sphere in mesh space
  float radius = 0.f;
  std::int64_t lastUsed = 0;
};

// Planes of a view-projection's frustum (ax + by + cz + d >= 0 inside).
struct Frustum {
  float p[6][4];
  explicit Frustum(const Mat4& m) {
    for (int i = 0; i < 3; ++i)
      for (int sgn = 0; sgn < 2; ++sgn) {
        float* q = p[i * 2 + sgn];
        const float k = sgn ? -1.f : 1.f;
        for (int c = 0; c < 4; ++c) q[c] = m.m[c][3] + k * m.m[c][i];
      }
  }
  bool SphereVisible(const Vec3& c, float r) const {
    for (const auto& q : p) {
      const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
      if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r * len) return false;
    }
    return true;
  }
};

// World-space bounding sphere of a mesh drawn with `model`.
void WorldSphere(const GpuMesh& g, const Mat4& model, Vec3& c, float& r) {
  c = model.TransformPoint(g.center);
  float s = 0.f;
  for (int col = 0; col < 3; ++col)
    s = std::max(s, std::sqrt(model.m[col][0] * model.m[col][0] + model.m[col][1] * model.m[col][1] +
                              model.m[col][2] * model.m[col][2]));
  r = g.radius * s;
}

struct GpuTexture {
  std::weak_ptr<const Texture> source;
  std::uint32_t version = 0;
  GLuint id = 0;
  std::int64_t lastUsed = 0;
};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

ImU32 ToImColor(const Color& c) { return IM_COL32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

// World matrix through the parent chain (non-uniform parent scale included).
Mat4 WorldMatrix(const SceneObject* o) {
  const Transform& t = o->transform();
  Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  return o->parent() ? WorldMatrix(o->parent()) * local : local;
}

float Det3(const Mat4& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
         m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
         m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

void NormalMatrix(const Mat4& model, float out[9]) {
  const Mat4 inv = model.Inverse();
  // Transpose of the inverse's upper 3x3, column-major.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r][c];
}

}  // namespace

class GlRendererImpl {
 public:
  explicit GlRendererImpl(GlRenderer::Options o) : opt(std::move(o)) {}

  GlRenderer::Options opt;
  GlRenderer::Stats stats;
  bool ready = false;
  Engine* engine = nullptr;

  GLuint meshProg = 0, depthProg = 0, skyProg = 0, colorProg = 0, particleProg = 0, postProg = 0;
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint sceneFbo = 0, sceneTex = 0, sceneDepth = 0;
  GLuint finalFbo = 0, finalTex = 0;
  int fbW = 0, fbH = 0;
  GLuint dynVao = 0, dynVbo = 0;    // colour lines and ribbons
  GLuint partVao = 0, partVbo = 0;  // particles
  GLuint whiteTex = 0;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  std::map<std::string, std::shared_ptr<Texture>> materialTextures;

  EffectsSimulation effects;

  ImGuiContext* imgui = nullptr;
  std::vector<ImFont*> fonts;  // ascending baked sizes
  bool guiFrameOpen = false;
  UIDrawList uiList;

  std::string screenshotPath;
  std::int64_t screenshotFrame = -1;
  std::int64_t framesShown = 0;
  bool screenshotDone = false;
  bool hasFrame = false;

  bool Init();
  void Destroy();
  void EnsureTargets(int w, int h);
  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
  GLuint TextureFor(const std::shared_ptr<const Texture>& t);
  GLuint MaterialTexture(const Material& m);
  void RenderFrame();
  void DrawCamera(Camera& cam, const std::vector<std::pair<MeshRenderer*, MeshFilter*>>& items, const Mat4& lightVP,
                  bool shadows);
  void DrawEffects(const Mat4& viewProj, const Camera& cam);
  void DrawDebugLines(const Mat4& viewProj);
  void DrawUi();
  void Sweep();
  ImFont* FontFor(float size) const;
  void AddText(ImDrawList* dl, const UIDrawCommand& c) const;
  void AddCommands(ImDrawList* dl, const UIDrawList& list);
};

// ---------------------------------------------------------------------------

bool GlRendererImpl::Init() {
  meshProg = gl::BuildProgram("mesh", gl::kMeshVS, gl::kMeshFS);
  depthProg = gl::BuildProgram("depth", gl::kDepthVS, gl::kDepthFS);
  skyProg = gl::BuildProgram("sky", gl::kSkyVS, gl::kSkyFS);
  colorProg = gl::BuildProgram("color", gl::kColorVS, gl::kColorFS);
  particleProg = gl::BuildProgram("particle", gl::kParticleVS, gl::kParticleFS);
  postProg = gl::BuildProgram("post", gl::kPostVS, gl::kPostFS);
  if (!meshProg || !depthProg || !skyProg || !colorProg || !particleProg || !postProg) return false;

  glGenVertexArrays(1, &emptyVao);

  // Shadow map: depth texture compared in the shader (hardware PCF).
  const int sm = std::clamp(opt.shadowMapSize, 256, 8192);
  opt.shadowMapSize = sm;
  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, sm, sm, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Shadow map framebuffer is incomplete");
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex);
  glBindTexture(GL_TEXTURE_2D, whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  glGenVertexArrays(1, &dynVao);
  glGenBuffers(1, &dynVbo);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(12));
  glGenVertexArrays(1, &partVao);
  glGenBuffers(1, &partVbo);
  glBindVertexArray(partVao);
  glBindBuffer(GL_ARRAY_BUFFER, partVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(28));
  glBindVertexArray(0);

  // Dear ImGui: our own input feed, no files written.
  IMGUI_CHECKVERSION();
  imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (std::filesystem::exists(opt.fontPath)) {
    for (float size : {18.f, 36.f, 72.f}) {
      ImFontConfig cfg;
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(opt.fontPath.c_str(), size, &cfg, io.Fonts->GetGlyphRangesDefault()))
        fonts.push_back(f);
    }
  }
  if (fonts.empty()) {
    Log::Warning("Font " + opt.fontPath + " not found; using Dear ImGui's built-in font");
    fonts.push_back(io.Fonts->AddFontDefault());
  }
  io.FontDefault = fonts.front();
  ImGui::StyleColorsDark();
  if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
    Log::Error("Dear ImGui's OpenGL ES 3 back end did not start");
    return false;
  }
  glEnable(GL_DEPTH_TEST);
  return true;
}

void GlRendererImpl::Destroy() {
  if (imgui) {
    ImGui::SetCurrentContext(imgui);
    if (guiFrameOpen) ImGui::EndFrame();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(imgui);
    imgui = nullptr;
  }
  for (auto& [k, m] : meshes) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  meshes.clear();
  for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
  textures.clear();
  const GLuint progs[] = {meshProg, depthProg, skyProg, colorProg, particleProg, postProg};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  const GLuint texs[] = {shadowTex, sceneTex, finalTex, whiteTex};
  glDeleteTextures(4, texs);
  glDeleteRenderbuffers(1, &sceneDepth);
  const GLuint fbos[] = {shadowFbo, sceneFbo, finalFbo};
  glDeleteFramebuffers(3, fbos);
  const GLuint bufs[] = {dynVbo, partVbo};
  glDeleteBuffers(2, bufs);
  const GLuint vaos[] = {dynVao, partVao, emptyVao};
  glDeleteVertexArrays(3, vaos);
  ready = false;
}

void GlRendererImpl::EnsureTargets(int w, int h) {
  if (w == fbW && h == fbH && sceneFbo) return;
  fbW = w;
  fbH = h;
  if (!sceneFbo) {
    glGenFramebuffers(1, &sceneFbo);
    glGenFramebuffers(1, &finalFbo);
    glGenTextures(1, &sceneTex);
    glGenTextures(1, &finalTex);
    glGenRenderbuffers(1, &sceneDepth);
  }
  for (GLuint t : {sceneTex, finalTex}) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Scene framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalTex, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Frame framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GpuMesh* GlRendererImpl::Upload(const std::shared_ptr<Mesh>& mesh) {
  GpuMesh& g = meshes[mesh.get()];
  g.lastUsed = engine->clock().frameCount;
  if (g.vao && g.source.lock() == mesh && g.version == mesh->version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
  }
  g.source = mesh;
  g.version = mesh->version();
  g.subMeshes.clear();

  // Flat shading: every triangle gets its own three vertices and face normal.
  std::vector<MeshVertex> verts;
  verts.reserve(mesh->triangles().size());
  const auto& v = mesh->vertices;
  bool broken = false;
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    const auto& idx = mesh->GetTriangles(s);
    const GLint first = static_cast<GLint>(verts.size());
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const std::uint32_t ia = idx[i], ib = idx[i + 1], ic = idx[i + 2];
      if (ia >= v.size() || ib >= v.size() || ic >= v.size()) {
        broken = true;
        continue;
      }
      // Clockwise seen from outside in a left-handed frame: this cross points out.
      const Vec3 n = Cross(v[ib] - v[ia], v[ic] - v[ia]).normalized();
      for (std::uint32_t k : {ia, ib, ic}) {
        MeshVertex mv{};
        mv.pos[0] = v[k].x, mv.pos[1] = v[k].y, mv.pos[2] = v[k].z;
        mv.normal[0] = n.x, mv.normal[1] = n.y, mv.normal[2] = n.z;
        const Color c = k < mesh->colors.size() ? mesh->colors[k] : Color::White();
        mv.color[0] = ToByte(c.r), mv.color[1] = ToByte(c.g), mv.color[2] = ToByte(c.b), mv.color[3] = ToByte(c.a);
        if (k < mesh->uvs.size()) mv.uv[0] = mesh->uvs[k].x, mv.uv[1] = 1.f - mesh->uvs[k].y;
        verts.push_back(mv);
      }
    }
    g.subMeshes.emplace_back(first, static_cast<GLsizei>(static_cast<GLint>(verts.size()) - first));
  }
  // Bounding sphere from the vertices themselves (the mesh's own bounds may be stale).
  if (!v.empty()) {
    Vec3 lo = v.front(), hi = v.front();
    for (const Vec3& p : v) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    g.center = (lo + hi) * 0.5f;
    g.radius = 0.f;
    for (const Vec3& p : v) g.radius = std::max(g.radius, Distance(p, g.center));
  }
  if (broken)
    Log::Warning("Mesh '" + mesh->name + "' has triangle indices past its vertices; those triangles are skipped");

  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(28));
  glBindVertexArray(0);
  return &g;
}

GLuint GlRendererImpl::TextureFor(const std::shared_ptr<const Texture>& t) {
  if (!t || t->width() <= 0 || t->height() <= 0) return whiteTex;
  GpuTexture& g = textures[t->id()];
  g.lastUsed = engine->clock().frameCount;
  if (g.id && g.version == t->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.source = t;
  g.version = t->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return g.id;
}

GLuint GlRendererImpl::MaterialTexture(const Material& m) {
  if (m.texture.empty()) return 0;
  auto it = materialTextures.find(m.texture);
  if (it == materialTextures.end())  // failures are cached too: one log line per picture
    it = materialTextures.emplace(m.texture, Texture::LoadFile(m.texture)).first;
  return it->second ? TextureFor(it->second) : 0;
}

void GlRendererImpl::Sweep() {
  const std::int64_t now = engine->clock().frameCount;
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.source.expired() || now - it->second.lastUsed > 600) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteVertexArrays(1, &it->second.vao);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// --- The frame ------------------------------------------------------------------

void GlRendererImpl::RenderFrame() {
  stats = {};
  const int W = Screen::width(), H = Screen::height();
  EnsureTargets(W, H);
  const RenderSettings& rs = RenderSettings::current();

  std::vector<std::pair<MeshRenderer*, MeshFilter*>> items;
  for (MeshRenderer* r : engine->FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled()) continue;
    MeshFilter* f = r->sceneObject()->GetComponent<MeshFilter>();
    if (f && f->mesh && f->mesh->triangleCount() > 0) items.emplace_back(r, f);
  }

  // Shadow map around the main camera's view.
  Light* sun = Light::sun();
  Mat4 lightVP;
  const bool shadows = sun && sun->shadows && sun->intensity > 0.f;
  if (shadows) {
    Camera* mainCam = Camera::main();
    const float d = std::max(rs.shadowDistance, 1.f);
    Vec3 focus{};
    if (mainCam) focus = mainCam->transform().position() + mainCam->transform().forward() * (d * 0.5f);
    const Quat lr = sun->transform().rotation();
    const Vec3 ldir = lr * Vec3::forward();
    // Snap the focus to whole shadow texels so edges do not crawl as the camera moves.
    const Mat4 lview0 = Mat4::View(Vec3::zero(), lr);
    Vec3 lf = lview0.TransformPoint(focus);
    const float texel = 2.f * d / static_cast<float>(opt.shadowMapSize);
    lf.x = std::floor(lf.x / texel) * texel;
    lf.y = std::floor(lf.y / texel) * texel;
    focus = lr * lf;
    const float back = 300.f;
    const Mat4 lview = Mat4::View(focus - ldir * back, lr);
    lightVP = Mat4::Orthographic(-d, d, -d, d, 1.f, back + d * 2.f) * lview;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, opt.shadowMapSize, opt.shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // open meshes (planes, signs) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(depthProg);
    glUniformMatrix4fv(glGetUniformLocation(depthProg, "uLightVP"), 1, GL_FALSE, lightVP.data());
    const Frustum lightFrustum(lightVP);
    const GLint uModel = glGetUniformLocation(depthProg, "uModel");
    for (auto& [r, f] : items) {
      if (!r->castShadows) continue;
      GpuMesh* g = Upload(f->mesh);
      const Mat4 model = WorldMatrix(r->sceneObject());
      Vec3 c;
      float rad;
      WorldSphere(*g, model, c, rad);
      if (!lightFrustum.SphereVisible(c, rad)) continue;
      glUniformMatrix4fv(uModel, 1, GL_FALSE, model.data());
      glBindVertexArray(g->vao);
      for (std::size_t s = 0; s < g->subMeshes.size(); ++s) {
        const Material* m = r->materials.empty() ? nullptr : r->materials[std::min(s, r->materials.size() - 1)].get();
        if (m && m->transparent) continue;
        glDrawArrays(GL_TRIANGLES, g->subMeshes[s].first, g->subMeshes[s].second);
      }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, W, H);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* cam : Camera::allCameras()) {
    if (!cam->isActiveAndEnabled()) continue;
    DrawCamera(*cam, items, lightVP, shadows);
  }
  glDisable(GL_SCISSOR_TEST);

  // Post-processing into the frame target, or a plain copy.
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
  glViewport(0, 0, W, H);
  if (const PostProcess* pp = PostProcess::active()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(postProg);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTex);
    glUniform1i(glGetUniformLocation(postProg, "uScene"), 0);
    glUniform1f(glGetUniformLocation(postProg, "uSaturation"), pp->saturation);
    glUniform1f(glGetUniformLocation(postProg, "uContrast"), pp->contrast);
    glUniform1f(glGetUniformLocation(postProg, "uBrightness"), pp->brightness);
    glUniform3f(glGetUniformLocation(postProg, "uTint"), pp->tint.r, pp->tint.g, pp->tint.b);
    glUniform1f(glGetUniformLocation(postProg, "uVignette"), std::clamp(pp->vignette, 0.f, 1.f));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
    glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
  DrawUi();

  if (opt.presentToWindow) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  hasFrame = true;

  if (engine->clock().frameCount % 120 == 0) Sweep();
}

void GlRendererImpl::DrawCamera(Camera& cam, const std::vector<std::pair<MeshRenderer*, MeshFilter*>>& items,
                                const Mat4& lightVP, bool shadows) {
  const int W = Screen::width(), H = Screen::height();
  float fx, fy, fw, fh;
  cam.PixelRect(W, H, fx, fy, fw, fh);
  const int vx = static_cast<int>(std::lround(fx)), vy = static_cast<int>(std::lround(fy));
  const int vw = static_cast<int>(std::lround(fx + fw)) - vx, vh = static_cast<int>(std::lround(fy + fh)) - vy;
  if (vw <= 0 || vh <= 0) return;
  ++stats.cameras;
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);

  const RenderSettings& rs = RenderSettings::current();
  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  const Mat4 view = cam.ViewMatrix();
  const Mat4 proj = cam.ProjectionMatrix(aspect);
  const Mat4 viewProj = proj * view;
  const Frustum frustum(viewProj);

  glDepthMask(GL_TRUE);
  switch (cam.clear) {
    case CameraClear::Sky:
    case CameraClear::SolidColor: {
      const Color c = cam.clear == CameraClear::Sky ? rs.horizonColor : cam.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
  }
  auto drawSky = [&] {
    // After the opaque meshes, at the far plane: only uncovered pixels pay for it.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProg);
    const Mat4 rotOnly = proj * Mat4::View(Vec3::zero(), cam.transform().rotation());
    glUniformMatrix4fv(glGetUniformLocation(skyProg, "uInvViewProj"), 1, GL_FALSE, rotOnly.Inverse().data());
    glUniform3f(glGetUniformLocation(skyProg, "uSky"), rs.skyColor.r, rs.skyColor.g, rs.skyColor.b);
    glUniform3f(glGetUniformLocation(skyProg, "uHorizon"), rs.horizonColor.r, rs.horizonColor.g, rs.horizonColor.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  };
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  glUseProgram(meshProg);
  auto U = [&](const char* n) { return glGetUniformLocation(meshProg, n); };
  glUniformMatrix4fv(U("uViewProj"), 1, GL_FALSE, viewProj.data());
  glUniformMatrix4fv(U("uLightVP"), 1, GL_FALSE, lightVP.data());
  Light* sun = Light::sun();
  const Vec3 sdir = sun ? sun->transform().forward() : Vec3{0.3f, -1.f, 0.4f}.normalized();
  const Color sc = sun ? sun->color : Color::White();
  const float si = sun ? sun->intensity : 0.f;
  glUniform3f(U("uSunDir"), sdir.x, sdir.y, sdir.z);
  glUniform3f(U("uSunColor"), sc.r * si, sc.g * si, sc.b * si);
  glUniform3f(U("uAmbSky"), rs.ambientSky.r, rs.ambientSky.g, rs.ambientSky.b);
  glUniform3f(U("uAmbGround"), rs.ambientGround.r, rs.ambientGround.g, rs.ambientGround.b);
  glUniform1f(U("uShadowStrength"), sun ? std::clamp(sun->shadowStrength, 0.f, 1.f) : 0.f);
  glUniform1f(U("uShadowTexel"), 1.f / static_cast<float>(opt.shadowMapSize));
  const Vec3 cp = cam.transform().position();
  glUniform3f(U("uCamPos"), cp.x, cp.y, cp.z);
  glUniform3f(U("uFogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  glUniform2f(U("uFog"), rs.fogStart, rs.fogEnd);
  glUniform1i(U("uFogOn"), rs.fog ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glUniform1i(U("uShadowMap"), 1);
  glUniform1i(U("uTex"), 0);
  const GLint uModel = U("uModel"), uNormal = U("uNormalMat"), uColor = U("uColor"), uHasTex = U("uHasTex"),
              uUnlit = U("uUnlit"), uShadows = U("uShadows");

  static const Material kDefault = [] {
    Material m;
    m.color = Color(0.8f, 0.8f, 0.8f);
    return m;
  }();
  for (int pass = 0; pass < 2; ++pass) {  // opaque, then transparent
    if (pass == 1) {
      if (cam.clear == CameraClear::Sky) {
        drawSky();
        glUseProgram(meshProg);
      }
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (auto& [r, f] : items) {
      GpuMesh* g = Upload(f->mesh);
      const Mat4 model = WorldMatrix(r->sceneObject());
      Vec3 bc;
      float br;
      WorldSphere(*g, model, bc, br);
      if (!frustum.SphereVisible(bc, br)) continue;
      float nm[9];
      NormalMatrix(model, nm);
      glUniformMatrix4fv(uModel, 1, GL_FALSE, model.data());
      glUniformMatrix3fv(uNormal, 1, GL_FALSE, nm);
      // Faces are clockwise seen from outside; a mirroring scale flips them.
      glFrontFace(Det3(model) < 0.f ? GL_CCW : GL_CW);
      glUniform1i(uShadows, shadows && r->receiveShadows ? 1 : 0);
      glBindVertexArray(g->vao);
      for (std::size_t s = 0; s < g->subMeshes.size(); ++s) {
        const Material* m = r->materials.empty() ? &kDefault : r->materials[std::min(s, r->materials.size() - 1)].get();
        if (!m) m = &kDefault;
        if ((pass == 1) != m->transparent) continue;
        glUniform4f(uColor, m->color.r, m->color.g, m->color.b, m->color.a);
        glUniform1i(uUnlit, m->unlit ? 1 : 0);
        const GLuint tex = MaterialTexture(*m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex);
        glUniform1i(uHasTex, tex ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, g->subMeshes[s].first, g->subMeshes[s].second);
        ++stats.drawCalls;
        stats.triangles += g->subMeshes[s].second / 3;
      }
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);

  DrawEffects(viewProj, cam);
  if (engine->drawGizmos) DrawDebugLines(viewProj);
}

void GlRendererImpl::DrawEffects(const Mat4& viewProj, const Camera& cam) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);

  // Trails: flat ribbons just above the path, fading with age.
  std::vector<ColorVertex> tri;
  const double now = effects.now();
  for (const auto& [key, t] : effects.trails()) {
    const TrailRenderer* tr = t.trail.get();
    if (!tr || t.points.size() < 2) continue;
    const float life = std::max(0.01f, tr->time);
    const float hw = tr->width * 0.5f;
    for (std::size_t i = 1; i < t.points.size(); ++i) {
      const auto& a = t.points[i - 1];
      const auto& b = t.points[i];
      if (b.breakBefore) continue;
      const Vec3 dir = b.pos - a.pos;
      Vec3 side = Cross(Vec3::up(), dir).normalized() * hw;
      if (side.sqrMagnitude() == 0.f) continue;
      const Vec3 lift{0.f, 0.02f, 0.f};
      const float aa = tr->color.a * std::clamp(1.f - static_cast<float>(now - a.time) / life, 0.f, 1.f);
      const float ab = tr->color.a * std::clamp(1.f - static_cast<float>(now - b.time) / life, 0.f, 1.f);
      auto V = [&](const Vec3& p, float alpha) {
        return ColorVertex{{p.x, p.y, p.z}, {tr->color.r, tr->color.g, tr->color.b, alpha}};
      };
      const Vec3 a0 = a.pos - side + lift, a1 = a.pos + side + lift, b0 = b.pos - side + lift, b1 = b.pos + side + lift;
      tri.insert(tri.end(), {V(a0, aa), V(a1, aa), V(b1, ab), V(a0, aa), V(b1, ab), V(b0, ab)});
    }
  }
  if (!tri.empty()) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    glUseProgram(colorProg);
    glUniformMatrix4fv(glGetUniformLocation(colorProg, "uViewProj"), 1, GL_FALSE, viewProj.data());
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tri.size() * sizeof(ColorVertex)), tri.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tri.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
  }

  // Smoke: camera-facing soft puffs, far ones first.
  std::vector<ParticleVertex> pv;
  const Vec3 camPos = cam.transform().position();
  struct Puff {
    Vec3 pos;
    float size;
    Color color;
    float dist;
  };
  std::vector<Puff> puffs;
  for (const auto& [key, s] : effects.smokes()) {
    const ParticleSystem* ps = s.system.get();
    if (!ps) continue;
    for (const auto& p : s.particles) {
      const float u = std::clamp(p.age / p.life, 0.f, 1.f);
      const Color c{ps->startColor.r + (ps->endColor.r - ps->startColor.r) * u,
                    ps->startColor.g + (ps->endColor.g - ps->startColor.g) * u,
                    ps->startColor.b + (ps->endColor.b - ps->startColor.b) * u,
                    ps->startColor.a + (ps->endColor.a - ps->startColor.a) * u};
      puffs.push_back({p.pos, ps->startSize + (ps->endSize - ps->startSize) * u, c, (p.pos - camPos).sqrMagnitude()});
    }
  }
  stats.particles += static_cast<int>(puffs.size());
  if (!puffs.empty()) {
    std::sort(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) { return a.dist > b.dist; });
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Puff& p : puffs)
      for (const auto& c : corners)
        pv.push_back({{p.pos.x, p.pos.y, p.pos.z}, {p.color.r, p.color.g, p.color.b, p.color.a}, {c[0], c[1], p.size}});
    glUseProgram(particleProg);
    glUniformMatrix4fv(glGetUniformLocation(particleProg, "uViewProj"), 1, GL_FALSE, viewProj.data());
    const Vec3 r = cam.transform().right(), up = cam.transform().up();
    glUniform3f(glGetUniformLocation(particleProg, "uCamRight"), r.x, r.y, r.z);
    glUniform3f(glGetUniformLocation(particleProg, "uCamUp"), up.x, up.y, up.z);
    glBindVertexArray(partVao);
    glBindBuffer(GL_ARRAY_BUFFER, partVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pv.size() * sizeof(ParticleVertex)), pv.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pv.size()));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRendererImpl::DrawDebugLines(const Mat4& viewProj) {
  const auto& lines = DebugDraw::lines();
  if (lines.empty()) return;
  std::vector<ColorVertex> v;
  v.reserve(lines.size() * 2);
  for (const auto& l : lines) {
    v.push_back({{l.a.x, l.a.y, l.a.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    v.push_back({{l.b.x, l.b.y, l.b.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
  }
  glDisable(GL_DEPTH_TEST);  // an overlay: the path shows through walls
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(colorProg);
  glUniformMatrix4fv(glGetUniformLocation(colorProg, "uViewProj"), 1, GL_FALSE, viewProj.data());
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ColorVertex)), v.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// --- Interface ------------------------------------------------------------------

ImFont* GlRendererImpl::FontFor(float size) const {
  for (ImFont* f : fonts)
    if (f->FontSize >= size * 0.95f) return f;
  return fonts.back();
}

void GlRendererImpl::AddText(ImDrawList* dl, const UIDrawCommand& c) const {
  ImFont* font = FontFor(c.fontSize);
  const float scale = c.fontSize / font->FontSize;
  const char* text = c.text.c_str();
  const char* end = text + c.text.size();
  // Break into lines (explicit breaks, and word wrap when asked).
  std::vector<std::pair<const char*, const char*>> lines;
  const char* s = text;
  while (s <= end) {
    const char* nl = std::find(s, end, '\n');
    if (c.wrap && c.box.width > 0.f) {
      const char* ls = s;
      while (ls < nl) {
        const char* brk = font->CalcWordWrapPositionA(scale, ls, nl, c.box.width);
        if (brk <= ls) brk = ls + 1;
        lines.emplace_back(ls, brk);
        ls = brk;
        while (ls < nl && (*ls == ' ')) ++ls;
      }
      if (s == nl) lines.emplace_back(s, nl);
    } else {
      lines.emplace_back(s, nl);
    }
    if (nl == end) break;
    s = nl + 1;
  }
  const float lineH = c.fontSize;
  const float total = lineH * static_cast<float>(lines.size());
  float y = c.box.y + (c.box.height - total) * AlignY(c.alignment);
  const ImU32 col = ToImColor(c.color);
  for (const auto& [b, e] : lines) {
    const float w = font->CalcTextSizeA(c.fontSize, FLT_MAX, 0.f, b, e).x;
    const float x = c.box.x + (c.box.width - w) * AlignX(c.alignment);
    if (b != e) dl->AddText(font, c.fontSize, ImVec2(std::round(x), std::round(y)), col, b, e);
    y += lineH;
  }
}

void GlRendererImpl::AddCommands(ImDrawList* dl, const UIDrawList& list) {
  for (const UIDrawCommand& c : list.commands()) {
    const ImVec2 p0(c.box.x, c.box.y), p1(c.box.x + c.box.width, c.box.y + c.box.height);
    const float radius = std::min(c.box.width, c.box.height) * 0.5f;
    switch (c.kind) {
      case UIDrawCommand::Kind::Rect:
        if (c.circle)
          dl->AddCircleFilled(ImVec2(c.box.x + c.box.width * 0.5f, c.box.y + c.box.height * 0.5f), radius,
                              ToImColor(c.color), 48);
        else dl->AddRectFilled(p0, p1, ToImColor(c.color), std::min(c.rounding, radius));
        break;
      case UIDrawCommand::Kind::Image: {
        const GLuint id = TextureFor(c.texture);
        const ImTextureID tid = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id));
        if (c.circle)
          dl->AddImageRounded(tid, p0, p1, ImVec2(0, 0), ImVec2(1, 1), ToImColor(c.color), radius,
                              ImDrawFlags_RoundCornersAll);
        else dl->AddImage(tid, p0, p1, ImVec2(0, 0), ImVec2(1, 1), ToImColor(c.color));
        break;
      }
      case UIDrawCommand::Kind::Text: AddText(dl, c); break;
    }
  }
}

void GlRendererImpl::DrawUi() {
  if (!imgui) return;
  ImGui::SetCurrentContext(imgui);
  if (guiFrameOpen) {
    ImGui::Render();
    guiFrameOpen = false;
  }
  ImDrawData* dd = ImGui::GetDrawData();
  if (dd && dd->Valid) ImGui_ImplOpenGL3_RenderDrawData(dd);
}

// ---------------------------------------------------------------------------

GlRenderer::GlRenderer(Options options) : impl_(std::make_unique<GlRendererImpl>(std::move(options))) {}

GlRenderer::~GlRenderer() {
  if (impl_->ready) impl_->Destroy();
}

void GlRenderer::Attached(Engine& engine) {
  impl_->engine = &engine;
  impl_->ready = impl_->Init();
  if (!impl_->ready) Log::Error("The renderer did not start; frames are not drawn");
  else Log::Info("Renderer: " + description());
}

void GlRenderer::AfterUpdate(float deltaTime) {
  if (impl_->ready) impl_->effects.Step(deltaTime, impl_->engine->clock().time);
}

void GlRenderer::BeginGui() {
  Gui::BeginFrame();
  if (!impl_->ready) return;
  ImGui::SetCurrentContext(impl_->imgui);
  if (impl_->guiFrameOpen) ImGui::EndFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  io.DeltaTime = std::max(impl_->engine->clock().unscaledDeltaTime, 1e-4f);
  const InputState& in = impl_->engine->input();
  io.MousePos = ImVec2(in.pointerX(), in.pointerY());
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = in.GetMouseButton(b);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  impl_->guiFrameOpen = true;
  Gui::SetImGuiFrameOpen(true);
}

void GlRenderer::EndGui() {
  Gui::SetImGuiFrameOpen(false);
  if (!impl_->ready || !impl_->guiFrameOpen) return;
  ImGui::SetCurrentContext(impl_->imgui);
  // Screen-space interface under the Dear ImGui windows, immediate-mode Gui over them.
  impl_->uiList.Clear();
  UICanvas::BuildAll(impl_->uiList);
  impl_->AddCommands(ImGui::GetBackgroundDrawList(), impl_->uiList);
  const UIDrawList& gui = Gui::drawList();
  if (gui.frame == impl_->engine->clock().serial) impl_->AddCommands(ImGui::GetForegroundDrawList(), gui);
  ImGui::Render();
  impl_->guiFrameOpen = false;
}

void GlRenderer::Render(float /*alpha*/) {
  if (!impl_->ready) return;
  impl_->RenderFrame();
  // Counted in frames shown, which a replay's clocks do not disturb.
  const std::int64_t frame = ++impl_->framesShown;
  if (!impl_->screenshotPath.empty() && !impl_->screenshotDone && frame >= impl_->screenshotFrame) {
    impl_->screenshotDone = SaveScreenshot(impl_->screenshotPath);
    if (!impl_->screenshotDone) impl_->screenshotPath.clear();
  }
}

void GlRenderer::SceneUnloading() { impl_->effects.Clear(); }

void GlRenderer::Shutdown() {}

bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (!impl_->ready || !impl_->hasFrame) return false;
  width = impl_->fbW;
  height = impl_->fbH;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->finalFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4u;
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                rgba.data() + static_cast<std::size_t>(y) * row);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool GlRenderer::SaveScreenshot(const std::string& path) const {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    Log::Error("Screenshot " + path + ": nothing has been drawn");
    return false;
  }
  return WritePng(path, w, h, px);
}

void GlRenderer::RequestScreenshot(std::string path, std::int64_t frame) {
  impl_->screenshotPath = std::move(path);
  impl_->screenshotFrame = frame;
  impl_->screenshotDone = false;
}

bool GlRenderer::screenshotDone() const { return impl_->screenshotDone; }

void GlRenderer::Finish() const {
  if (impl_->ready) glFinish();
}

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }

std::string GlRenderer::description() const {
  if (!impl_->ready) return "not started";
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

}  // namespace tq
