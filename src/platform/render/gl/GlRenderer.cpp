/*
 * Draws the scene with OpenGL ES 3 and the interface with Dear ImGui. GlRenderer is what the
 * engine calls; it hands the work to GlRendererImpl, which holds the GL objects, the caches of
 * uploaded meshes and textures and the baked light. The expected order in a frame is BeginGui,
 * EndGui, Render, since EndGui leaves draw data that DrawUi paints over the finished 3D view.
 * Inside RenderFrame, CollectItems turns mesh renderers into items, DrawShadowMap fills the shadow
 * map and the caster footprints from them, and DrawCamera sorts their visible pieces into the
 * lists that DrawMeshes draws. An extra pass follows when the view was drawn at another size or is
 * graded separately. Drawing methods return at once unless Attached has set `ready`.
 */
#include "platform/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/app/Engine.h"
#include "platform/effects/EffectsSimulation.h"
#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DynamicRenderScale.h"
#include "platform/render/Light.h"
#include "platform/render/LightBake.h"
#include "platform/render/PngWriter.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UICanvas.h"

namespace tq {

namespace {

// The byte offsets in Upload repeat this layout: position at 0, normal at 12, colour at 24, uv at
// 28, light at 36, 40 bytes in all. A field added, resized or moved here needs the same change
// there, or the attributes read the wrong bytes.
struct MeshVertex {
  float pos[3];
  float normal[3];
  std::uint8_t color[4];
  float uv[2];
  std::uint8_t light[4];  // baked sun share and ambient occlusion; full light when not baked
};

// 28 bytes: position at 0 and colour at 12, as Init tells dynVao. Trail ribbons and debug lines
// share this layout and the one buffer behind it, each filling it just before its draw.
struct ColorVertex {
  float pos[3];
  float color[4];
};

// 40 bytes: centre at 0, colour at 12, cornerSize at 28, as Init tells partVao. The six vertices
// of a puff repeat its centre and colour and differ in the first two numbers of cornerSize, the
// corner's signs; the third is the puff's size.
struct ParticleVertex {
  float center[3];
  float color[4];
  float cornerSize[3];
};

// A piece of one sub-mesh with its own bounding sphere (mesh space): large
// meshes (a road, a floor) are drawn in pieces, so that what is off screen
// is skipped, near pieces go first and far ones get cheaper shading.
struct GpuChunk {
  // Picks the material. An index past the renderer's material list falls back to the list's last
  // entry wherever a material is looked up.
  int subMesh = 0;
  GLint first = 0;  // first vertex
  GLsizei count = 0;
  Vec3 center{};
  float radius = 0.f;
  bool flat = false;  // all in one plane: it cannot shadow itself
};

// The GPU copy of one mesh. The cache is keyed by the mesh's address, which a new mesh may get
// after an old one is freed: `source` tells the two apart, and `version` catches a mesh changed in
// place. `lastUsed` is a frame count, from which Sweep drops meshes that are no longer drawn.
struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint32_t version = 0;
  GLuint vao = 0, vbo = 0;
  std::vector<GpuChunk> chunks;  // in sub-mesh order
  Vec3 center{};                 // bounding sphere in mesh space
  float radius = 0.f;
  std::int64_t lastUsed = 0;
};

// Pieces are split until they are this small or hold this few triangles.
constexpr float kChunkRadius = 40.f;
// Baked pieces come smaller: only those a moving thing's shadow reaches pay
// for shadow lookups.
constexpr float kBakedChunkRadius = 6.f;
// Compared doubled: a run of fewer than 48 triangles is not halved, so halving leaves at least 24
// on each side.
constexpr std::size_t kChunkMinTriangles = 24;
// Closer than this a surface gets the four-tap shadow filter.
constexpr float kNearShadowMetres = 20.f;
// 64 MiB, which also keeps the file's size within the int that Dear ImGui takes for it.
constexpr std::size_t kMaxFontFileBytes = 64u << 20;
constexpr int kDrawsPerFlush = 40;

// Planes of a view-projection's frustum (ax + by + cz + d >= 0 inside),
// normalised so that a sphere test is one dot product per plane.
struct GlFrustum {
  // Planes come in pairs per clip axis: p[i * 2] is the side where the coordinate is at least -w,
  // p[i * 2 + 1] the side where it is at most w.
  float p[6][4];
  explicit GlFrustum(const Mat4& m) {
    for (int i = 0; i < 3; ++i)
      for (int sgn = 0; sgn < 2; ++sgn) {
        float* q = p[i * 2 + sgn];
        const float k = sgn ? -1.f : 1.f;
        // Matrices are indexed m[column][row]. A point is inside along axis i when -w <= x <= w,
        // that is w + x >= 0 and w - x >= 0, so each plane is the matrix's last row plus or minus
        // row i. For i = 0 and sgn = 1 that is row 3 minus row 0, the right-hand side.
        for (int c = 0; c < 4; ++c) q[c] = m.m[c][3] + k * m.m[c][i];
        // The length is that of the plane's normal, but the loop below divides the fourth number
        // by it too. The plane's value at a point is then a distance in world units, which can be
        // compared with a radius.
        const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        if (len > 0.f)
          for (float& v : p[i * 2 + sgn]) v /= len;
      }
  }
  // A rough test that errs towards keeping: a sphere is dropped when it lies wholly behind one
  // plane, while one near a corner of the frustum may pass though it is outside. A centre 1.5
  // behind a plane with radius 2 gives -1.5, which is not below -2, so it stays.
  bool SphereVisible(const Vec3& c, float r) const {
    for (const auto& q : p)
      if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
    return true;
  }
  // Whether any point of the sphere moved from c along dir, up to length, is inside.
  bool SweptSphereVisible(const Vec3& c, float r, const Vec3& dir, float length) const {
    // Distance to a plane changes linearly along the sweep, so its best value is at one of the two
    // ends: the far end when `along` is positive, else the start. A sphere of radius 1 lying 5
    // behind a plane, moved 10 along a direction that gains 0.5 per metre, reaches 0 and passes.
    // Each plane picks its own end, so this too errs towards keeping.
    for (const auto& q : p) {
      const float along = length * (q[0] * dir.x + q[1] * dir.y + q[2] * dir.z);
      if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] + std::max(along, 0.f) < -r) return false;
    }
    return true;
  }
};

// The camera's rectangle in a target of w x h pixels; false when it has no pixels.
bool CameraViewport(const Camera& cam, int w, int h, int& x, int& y, int& vw, int& vh) {
  float fx, fy, fw, fh;
  cam.PixelRect(w, h, fx, fy, fw, fh);
  // The size is taken between rounded edges instead of being rounded itself, so that views meeting
  // at an edge neither overlap nor leave a gap. Two halves of a 101 pixel target meet at 50.5,
  // which rounds to 51: they get 51 and 50 pixels, where rounding each width would give 51 twice.
  x = static_cast<int>(std::lround(fx)), y = static_cast<int>(std::lround(fy));
  vw = static_cast<int>(std::lround(fx + fw)) - x, vh = static_cast<int>(std::lround(fy + fh)) - y;
  return vw > 0 && vh > 0;
}

// vh is a divisor: call this after CameraViewport has returned true.
Mat4 CameraProj(const Camera& cam, int vw, int vh) {
  return cam.ProjectionMatrix(static_cast<float>(vw) / static_cast<float>(vh));
}

// The longest of the three transformed axes. Bounding radii are multiplied by it, so with a plain
// scale of (1, 3, 2) a radius of 2 becomes 6, enough for the most stretched axis.
float MaxAxisScale(const Mat4& model) {
  float s = 0.f;
  for (int col = 0; col < 3; ++col)
    s = std::max(s, std::sqrt(model.m[col][0] * model.m[col][0] + model.m[col][1] * model.m[col][1] +
                              model.m[col][2] * model.m[col][2]));
  return s;
}

// Kept under Texture::id, which is unique for the life of the process, so unlike a mesh's address
// the key cannot pass to another picture. `version` shows when the pixels have been replaced.
struct GpuTexture {
  std::weak_ptr<const Texture> source;
  std::uint32_t version = 0;
  GLuint id = 0;
  std::int64_t lastUsed = 0;
};

// Clamping comes first so that values outside 0..1 saturate instead of wrapping round in the byte.
// The result is rounded to nearest: 0.5 becomes 127.5 and then 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

ImU32 ToImColor(const Color& c) { return IM_COL32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

// World matrix through the parent chain (non-uniform parent scale included).
Mat4 WorldMatrix(const SceneObject* o) {
  // The parent's matrix stands on the left, so a point takes the object's own pose first and then
  // that of each ancestor up to the root. The chain is walked anew on each call; nothing is
  // cached.
  const Transform& t = o->transform();
  Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  return o->parent() ? WorldMatrix(o->parent()) * local : local;
}

// Used for its sign: negative means the pose mirrors. A scale of (-1, 1, 1) gives -1, while (-1,
// -1, 1) gives 1, because two mirrored axes make a rotation.
float Det3(const Mat4& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
         m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
         m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scale. With
// scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still at a right angle to the
// stretched edge (2, -1, 0). Lengths are not kept.
void NormalMatrix(const Mat4& model, float out[9]) {
  const Mat4 inv = model.Inverse();
  // Transpose of the inverse's upper 3x3, column-major.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r][c];
}

// Bounding sphere of points: centre of their box, radius to the farthest.
template <class F>
void BoundingSphereOf(std::size_t n, F point, Vec3& center, float& radius) {
  if (n == 0) {
    center = {};
    radius = 0.f;
    return;
  }
  // The empty case has to be gone by here, as point(0) is read. `point` is called twice for each
  // index, once for the box and once for the radius, so it must give the same answer both times.
  // The sphere holds all the points but need not be the smallest one that does.
  Vec3 lo = point(0), hi = lo;
  for (std::size_t i = 1; i < n; ++i) {
    const Vec3 p = point(i);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  center = (lo + hi) * 0.5f;
  radius = 0.f;
  for (std::size_t i = 0; i < n; ++i) radius = std::max(radius, Distance(point(i), center));
}

// Orders the triangles [begin, end) of `tris` into pieces: halves along the
// longest axis of their centres until a piece is small enough. Appends each
// piece's [begin, end).
void SplitMeshIntoPieces(std::vector<std::array<std::uint32_t, 3>>& tris, std::size_t begin, std::size_t end,
                         const std::vector<Vec3>& v, float chunkRadius,
                         std::vector<std::pair<std::size_t, std::size_t>>& pieces) {
  auto centroid = [&](const std::array<std::uint32_t, 3>& t) { return (v[t[0]] + v[t[1]] + v[t[2]]) * (1.f / 3.f); };
  Vec3 c;
  float r;
  // Runs over triangle corners as one flat sequence: i / 3 is the triangle and i % 3 its corner,
  // so i = 7 is corner 1 of the run's third triangle.
  BoundingSphereOf((end - begin) * 3, [&](std::size_t i) { return v[tris[begin + i / 3][i % 3]]; }, c, r);
  if (end - begin < kChunkMinTriangles * 2 || r <= chunkRadius) {
    pieces.emplace_back(begin, end);
    return;
  }
  Vec3 lo = centroid(tris[begin]), hi = lo;
  for (std::size_t i = begin + 1; i < end; ++i) {
    const Vec3 p = centroid(tris[i]);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // Measured between triangle centres, not vertices, so that one long triangle does not decide the
  // axis. Equal extents prefer x, then y.
  const Vec3 ext = hi - lo;
  const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
  auto key = [&](const std::array<std::uint32_t, 3>& t) {
    const Vec3 p = centroid(t);
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
  };
  // The cut is by count, not by position, so both halves are non-empty and the recursion ends even
  // when the centres coincide. A run of 100 wide triangles becomes 50 and 50, then four runs of
  // 25, which are under the limit of 48.
  const std::size_t mid = begin + (end - begin) / 2;
  std::nth_element(tris.begin() + static_cast<std::ptrdiff_t>(begin), tris.begin() + static_cast<std::ptrdiff_t>(mid),
                   tris.begin() + static_cast<std::ptrdiff_t>(end),
                   [&](const auto& a, const auto& b) { return key(a) < key(b); });
  // Left half before right half: the pieces come out in ascending order with no gaps between them.
  // Upload writes vertices in that order, and DrawShadowMap relies on it to join neighbouring
  // pieces into one draw.
  SplitMeshIntoPieces(tris, begin, mid, v, chunkRadius, pieces);
  SplitMeshIntoPieces(tris, mid, end, v, chunkRadius, pieces);
}

// Mesh program variants.
enum GlMeshVariant : int {
  // Bits to be combined. The sum is both the key of the compiled program and the list of its
  // switches: 2 + 8 + 16 = 26 is a lit surface with the four-tap shadow filter and fog. A new bit
  // needs its define in MeshVariantDefines.
  kVarTex = 1,
  kVarLit = 2,
  kVarShadow1 = 4,
  kVarShadow4 = 8,
  kVarFog = 16,
  kVarGrade = 32,
  kVarBaked = 64,
};

// The two shadow bits set the same macro to different values, so the four-tap one wins if both are
// given; two definitions would clash in the shader.
std::string MeshVariantDefines(int v) {
  std::string d;
  if (v & kVarTex) d += "#define TEX 1\n";
  if (v & kVarLit) d += "#define LIT 1\n";
  if (v & kVarShadow4) d += "#define SHADOW_TAPS 4\n";
  else if (v & kVarShadow1) d += "#define SHADOW_TAPS 1\n";
  if (v & kVarFog) d += "#define FOG 1\n";
  if (v & kVarGrade) d += "#define GRADE 1\n";
  if (v & kVarBaked) d += "#define BAKED 1\n";
  return d;
}

// Uniform locations of one compiled variant. A uniform that the variant does not use has location
// -1, which GL ignores when it is set, so DrawMeshes can set the whole list without asking which
// variant it has.
struct GlMeshProgram {
  GLuint id = 0;
  GLint uModel = -1, uNormalMat = -1, uViewProj = -1, uLightVP = -1, uColor = -1, uSunDir = -1, uSunColor = -1,
        uAmbSky = -1, uAmbGround = -1, uShadowStrength = -1, uShadowTexel = -1, uCamPos = -1, uFogColor = -1, uFog = -1,
        uSunShare = -1;
  // 0 matches no pass, because DrawCamera raises passId before it draws; a freshly compiled
  // program therefore gets its uniforms on first use.
  std::uint64_t pass = 0;  // camera pass whose uniforms it holds
};

// The post-processing look in effect for this frame's draws.
struct GlGradeState {
  // The starting values change nothing: contrast and saturation 1, brightness 0, white tint, no
  // vignette. `on` says whether the scene's own shaders apply the grade, or, in the closing pass,
  // that one.
  bool on = false;
  float contrast = 1.f, brightness = 0.f, saturation = 1.f, vignette = 0.f;
  Color tint = Color::White();
  float invW = 1.f, invH = 1.f;  // of the target the vignette spans

  // Contrast about mid grey, brightness, saturation towards the luma and the
  // tint are together one affine map M c + k (the luma weights sum to 1).
  void Matrix(float m[9], float k[3]) const {
    // Contrast about mid grey is contrast * (c - 0.5) + 0.5 + brightness, that is contrast * c + b
    // with the b below. Saturation leaves b alone, since mixing a grey with its own luma gives the
    // same grey, and the tint then scales both parts. With contrast 1.05, brightness 0 and a white
    // tint, each entry of k is 0.5 - 0.525 = -0.025.
    const float w[3] = {0.299f, 0.587f, 0.114f}, t[3] = {tint.r, tint.g, tint.b};
    const float b = 0.5f - 0.5f * contrast + brightness;
    // Stored by columns, the order that SetGrade's upload expects without transposing; Apply reads
    // it the same way.
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row)
        m[col * 3 + row] = contrast * t[row] * ((1.f - saturation) * w[col] + (row == col ? saturation : 0.f));
    for (int i = 0; i < 3; ++i) k[i] = b * t[i];
  }
  // The grade of a flat colour without the vignette (clear colours).
  Color Apply(Color c) const {
    // Without a grade the colour goes back untouched, not even clamped. With one, input and result
    // are held to 0..1 and alpha passes through.
    if (!on) return c;
    float m[9], k[3];
    Matrix(m, k);
    const float in[3] = {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f)};
    float out[3];
    for (int row = 0; row < 3; ++row)
      out[row] = std::clamp(m[row] * in[0] + m[3 + row] * in[1] + m[6 + row] * in[2] + k[row], 0.f, 1.f);
    return Color(out[0], out[1], out[2], c.a);
  }
};

// A mesh renderer of this frame with its world pose.
struct GlItem {
  // `mesh` points into the mesh cache, whose entries keep their address while others are added.
  // Sweep, which erases entries, runs after the frame's drawing for that reason.
  MeshRenderer* renderer;
  GpuMesh* mesh;
  Mat4 model;
  float normal[9];
  float scale;
  bool mirrored;
  Vec3 center;  // world bounding sphere
  float radius;
  bool baked;      // drawn with its baked light, left out of the shadow map
  float sunShare;  // of a moving one: how much of the sun the baked casters let through
};

// One draw of a camera pass: a piece of a renderer's mesh with its material.
struct GlDraw {
  // Points into `items` and into a mesh's chunk list, so neither may change between CollectItems
  // and the last camera's draws.
  const GlItem* item;
  const GpuChunk* chunk;
  const Material* material;
  int variant;
  float depth;   // of its centre along the camera's forward axis
  float radius;  // of its bounding sphere
};

// Filtered, edge-clamped sampling for the bound 2D texture (render targets, shadow map).
void LinearClampSampling() {
  // GL's default minifying filter reads mipmaps. These textures have level 0 alone and would count
  // as incomplete with it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// The state behind GlRenderer: objects and caches that outlast a frame first, then what each frame
// fills in again. Its GL names are released by Destroy, not by a destructor of its own, and that
// call needs the GL context to be current.
class GlRendererImpl {
 public:
  explicit GlRendererImpl(GlRenderer::Options o) : opt(std::move(o)) {}

  GlRenderer::Options opt;
  GlRenderer::Stats stats;
  bool ready = false;
  Engine* engine = nullptr;

  std::map<int, GlMeshProgram> meshPrograms;
  GLuint depthProg = 0, postProg = 0, copyProg = 0;
  GLuint skyProg[2] = {}, backgroundProg[2] = {}, colorProg[2] = {}, particleProg[2] = {};  // [graded]
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  // The 3D view off screen (a render scale below 1, a separate grade pass).
  GLuint viewFbo = 0, viewTex = 0, viewDepth = 0;
  int viewW = 0, viewH = 0;
  // The whole frame off screen, when it is not presented to a window.
  GLuint frameFbo = 0, frameTex = 0, frameDepth = 0;
  int frameW = 0, frameH = 0;
  GLuint outFbo = 0;  // where the last frame ended up
  int outW = 0, outH = 0;
  GLuint dynVao = 0, dynVbo = 0;    // colour lines and ribbons
  GLuint partVao = 0, partVbo = 0;  // particles
  GLuint whiteTex = 0;

  // Keyed by address; see GpuMesh for how a reused address is recognised. The entries hold weak
  // pointers, so this cache keeps no mesh alive.
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  // Pictures by file name, with a null entry for a file that did not load. These are owning
  // pointers: a material's texture does not expire, so Sweep leaves its GPU copy in place.
  std::map<std::string, std::shared_ptr<Texture>> materialTextures;

  EffectsSimulation effects;

  ImGuiContext* imgui = nullptr;
  std::vector<ImFont*> fonts;  // ascending baked sizes
  std::string fontFile;
  bool guiFrameOpen = false;
  UIDrawList uiList;

  std::string screenshotPath;
  std::int64_t screenshotFrame = -1;
  std::int64_t framesShown = 0;
  bool screenshotDone = false;
  bool hasFrame = false;

  // This frame.
  std::vector<GlItem> items;
  std::vector<GlDraw> opaque, transparent;
  GlGradeState grade;
  Mat4 lightVP, lightView;
  int drawsSinceFlush = 0;  // mesh draws since work was last handed to the rasteriser
  bool shadowsOn = false;
  bool anyBaked = false;  // this frame: the shadow map holds only what moves
  // The baked light of the static renderers. The set is compared by
  // pointer each frame; when it changes, by content, so that a scene built
  // again the same way (a race retried) finds its bake.
  std::unique_ptr<LightBake> bake;
  std::uint64_t bakeKey = 0;
  std::unordered_map<std::uint64_t, std::size_t> bakeIndex;  // an input's content -> its baked mesh
  // Sorted by address, so that the order in which renderers are found does not count as a change.
  // The pointers serve for comparison and are not followed.
  std::vector<const MeshRenderer*> staticSet;
  std::unordered_map<const MeshRenderer*, std::shared_ptr<Mesh>> bakedMeshes;
  void UpdateBake(const std::vector<MeshRenderer*>& statics, const Light& sun);
  // What casts into the shadow map, seen from the sun: a surface that none
  // of these overlaps lies in full sun and needs no shadow lookups.
  struct Footprint {
    // A circle in the light's x and y. Depth along the light is ignored, so something behind the
    // receiver counts as well: that costs a needless lookup but loses no shadow.
    float x, y, r;
    const GpuChunk* chunk;
  };
  std::vector<Footprint> casters;
  bool InShadowReach(const GpuChunk* self, const Vec3& c, float r) const;
  std::uint64_t passId = 0;
  // What GL has in use as far as Use knows. Code that changes the program by another way must
  // update this too, or Use skips a switch that is needed.
  GLuint currentProgram = 0;

  DynamicRenderScale dynamicScale;
  std::chrono::steady_clock::time_point lastRender{};
  bool renderedBefore = false;

  bool Init();
  void Destroy();
  void EnsureTarget(GLuint& fbo, GLuint& tex, GLuint& depth, int& tw, int& th, int w, int h, bool withDepth);
  void ReleaseTarget(GLuint& fbo, GLuint& tex, GLuint& depth, int& tw, int& th);
  bool EnsureShadowMap(const RenderSettings& rs);
  float DynamicShadowReach(const RenderSettings& rs) const;
  void ReleaseShadowMap();
  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh, float chunkRadius = kChunkRadius);
  GLuint TextureFor(const std::shared_ptr<const Texture>& t);
  GLuint MaterialTexture(const Material& m);
  GlMeshProgram* MeshProgramFor(int variant);
  void Use(GLuint program);
  void SetGrade(GLuint program) const;
  void CollectItems();
  void DrawShadowMap(const RenderSettings& rs, const Light& sun, const std::vector<GlFrustum>& views);
  void RenderFrame();
  void DrawCamera(Camera& cam, int targetW, int targetH);
  void DrawMeshes(const std::vector<GlDraw>& list, const Camera& cam, const Mat4& viewProj);
  void DrawFarPlane(GLuint program, const Camera& cam, const Mat4& proj);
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
  depthProg = gl::BuildProgram("depth", gl::kDepthVS, gl::kDepthFS);
  postProg = gl::BuildProgram("post", gl::kPostVS, gl::kPostFS, "#define GRADE 1\n");
  copyProg = gl::BuildProgram("copy", gl::kPostVS, gl::kPostFS);  // the same pass without a grade
  // Index 0 gets the plain program and index 1 the graded one, so a draw picks with grade.on ? 1 :
  // 0.
  for (int g = 0; g < 2; ++g) {
    const std::string d = g ? "#define GRADE 1\n" : "";
    skyProg[g] = gl::BuildProgram("sky", gl::kSkyVS, gl::kSkyFS, d);
    backgroundProg[g] = gl::BuildProgram("background", gl::kSkyVS, gl::kBackgroundFS, d);
    colorProg[g] = gl::BuildProgram("color", gl::kColorVS, gl::kColorFS, d);
    particleProg[g] = gl::BuildProgram("particle", gl::kParticleVS, gl::kParticleFS, d);
    if (!skyProg[g] || !backgroundProg[g] || !colorProg[g] || !particleProg[g]) return false;
  }
  // The common mesh variant up front: a broken shader shows at start.
  if (!depthProg || !postProg || !copyProg || !MeshProgramFor(kVarLit | kVarShadow4 | kVarFog)) return false;

  glGenVertexArrays(1, &emptyVao);

  // Stands in for a missing picture, so that a draw shows its plain colour. At 1x1 a single level
  // is already the full mipmap chain, and the default filter works without further settings.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex);
  glBindTexture(GL_TEXTURE_2D, whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  // A vertex array remembers the layout and the buffer's name, not its contents. Later draws can
  // refill the buffer with glBufferData without describing the attributes again.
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
  // One copy of the font file for all the baked sizes, kept for as long as
  // the atlas may be built again from it.
  if (FileText font = ReadFileBounded(opt.fontPath, kMaxFontFileBytes); font.status == ReadStatus::Ok) {
    fontFile = std::move(font.text);
    // Ascending order matters: FontFor takes the first font that is large enough.
    for (float size : {18.f, 36.f, 72.f}) {
      ImFontConfig cfg;
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      // Otherwise the atlas would try to free memory that belongs to fontFile, and once for each
      // of the sizes that share it.
      cfg.FontDataOwnedByAtlas = false;
      if (ImFont* f = io.Fonts->AddFontFromMemoryTTF(fontFile.data(), static_cast<int>(fontFile.size()), size, &cfg,
                                                     io.Fonts->GetGlyphRangesDefault()))
        fonts.push_back(f);
    }
  }
  // The list has at least one font from here on, which fonts.front() below and fonts.back() in
  // FontFor depend on.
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
    // A frame that was begun but not rendered is closed first. The back end is then shut down
    // before the context goes, as it keeps its own state in that context.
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
  for (auto& [k, p] : meshPrograms)
    if (p.id) glDeleteProgram(p.id);
  meshPrograms.clear();
  std::vector<GLuint> progs = {depthProg, postProg, copyProg};
  for (int g = 0; g < 2; ++g) progs.insert(progs.end(), {skyProg[g], backgroundProg[g], colorProg[g], particleProg[g]});
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  ReleaseShadowMap();
  ReleaseTarget(viewFbo, viewTex, viewDepth, viewW, viewH);
  ReleaseTarget(frameFbo, frameTex, frameDepth, frameW, frameH);
  glDeleteTextures(1, &whiteTex);
  const GLuint bufs[] = {dynVbo, partVbo};
  glDeleteBuffers(2, bufs);
  const GLuint vaos[] = {dynVao, partVao, emptyVao};
  glDeleteVertexArrays(3, vaos);
  ready = false;
}

void GlRendererImpl::EnsureTarget(GLuint& fbo, GLuint& tex, GLuint& depth, int& tw, int& th, int w, int h,
                                  bool withDepth) {
  // A matching size costs nothing. On a new size the same GL names get new storage, so an fbo name
  // stays good across a resize. When work is done framebuffer 0 is left bound, so a caller has to
  // bind the target itself before drawing.
  if (fbo && tw == w && th == h) return;
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &tex);
    if (withDepth) glGenRenderbuffers(1, &depth);
  }
  tw = w;
  th = h;
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  LinearClampSampling();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (withDepth) {
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("A render target is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRendererImpl::ReleaseTarget(GLuint& fbo, GLuint& tex, GLuint& depth, int& tw, int& th) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (tex) glDeleteTextures(1, &tex);
  if (depth) glDeleteRenderbuffers(1, &depth);
  // Zeroed names make a second call harmless and make EnsureTarget create the target anew. The
  // zero width also tells viewScale that the 3D view has no target of its own.
  fbo = tex = depth = 0;
  tw = th = 0;
}

// Half the side of the square that the shadow map covers. Without baked light it is the scene's
// shadowDistance, at least 1 m; with it, the option's shorter reach applies if it is smaller. It
// reads anyBaked, so CollectItems must have run for this frame.
float GlRendererImpl::DynamicShadowReach(const RenderSettings& rs) const {
  const float d = std::max(rs.shadowDistance, 1.f);
  return anyBaked ? std::min(d, std::max(opt.dynamicShadowMetres, 1.f)) : d;
}

bool GlRendererImpl::EnsureShadowMap(const RenderSettings& rs) {
  // The map shrinks with the area it covers, which keeps the sharpness. With a shadowDistance of
  // 40 m and a size of 2048, a reach of 10 m gives share 0.25 and a 512 map: 2048 texels over 80 m
  // and 512 over 20 m are both 25.6 per metre.
  const float share = DynamicShadowReach(rs) / std::max(rs.shadowDistance, 1.f);
  const int sm = std::clamp(static_cast<int>(std::lround(static_cast<float>(opt.shadowMapSize) * share)), 128, 8192);
  if (shadowFbo && shadowSize == sm) return true;
  ReleaseShadowMap();
  // Depth texture compared in the shader (hardware PCF).
  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, sm, sm, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  LinearClampSampling();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  // The framebuffer has a depth attachment and no colour, so drawing to and reading from colour
  // are both switched off.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Log::Error("Shadow map framebuffer is incomplete; drawing without shadows");
    ReleaseShadowMap();
    opt.shadowMapSize = 0;  // do not try every frame
    return false;
  }
  shadowSize = sm;
  return true;
}

void GlRendererImpl::ReleaseShadowMap() {
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  shadowFbo = shadowTex = 0;
  shadowSize = 0;
}

GpuMesh* GlRendererImpl::Upload(const std::shared_ptr<Mesh>& mesh, float chunkRadius) {
  GpuMesh& g = meshes[mesh.get()];
  // Marked on a cache hit as well, since this is what keeps a mesh that is still drawn from being
  // swept.
  g.lastUsed = engine->clock().frameCount;
  // The sphere, chunks and vertices are all reused here. chunkRadius takes effect when the mesh is
  // really uploaded; asking for another radius later does not cut a cached mesh again.
  if (g.vao && g.source.lock() == mesh && g.version == mesh->version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
  }
  g.source = mesh;
  g.version = mesh->version();
  g.chunks.clear();

  const auto& v = mesh->vertices;
  // Bounding sphere from the vertices themselves (the mesh's own bounds may be stale).
  BoundingSphereOf(
      v.size(), [&](std::size_t i) { return v[i]; }, g.center, g.radius);

  // Flat shading: every triangle gets its own three vertices and face normal.
  std::vector<MeshVertex> verts;
  // One vertex per index, because flat shading shares none between faces.
  verts.reserve(mesh->triangles().size());
  bool broken = false;
  std::vector<std::array<std::uint32_t, 3>> tris;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    const auto& idx = mesh->GetTriangles(s);
    tris.clear();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const std::uint32_t ia = idx[i], ib = idx[i + 1], ic = idx[i + 2];
      if (ia >= v.size() || ib >= v.size() || ic >= v.size()) {
        broken = true;
        continue;
      }
      tris.push_back({ia, ib, ic});
    }
    pieces.clear();
    if (tris.empty()) pieces.emplace_back(0, 0);
    else SplitMeshIntoPieces(tris, 0, tris.size(), v, chunkRadius, pieces);
    for (const auto& piece : pieces) {
      // Named copies: clang 14 cannot capture structured bindings in a lambda.
      const std::size_t b = piece.first, e = piece.second;
      GpuChunk ch;
      ch.subMesh = s;
      ch.first = static_cast<GLint>(verts.size());
      ch.count = static_cast<GLsizei>((e - b) * 3);
      BoundingSphereOf((e - b) * 3, [&](std::size_t i) { return v[tris[b + i / 3][i % 3]]; }, ch.center, ch.radius);
      {
        const auto& t0 = tris[b];
        const Vec3 n0 = Cross(v[t0[1]] - v[t0[0]], v[t0[2]] - v[t0[0]]).normalized();
        const float d0 = Dot(n0, v[t0[0]]);
        // Flat means that each corner lies within 0.001 mesh units of the first triangle's plane.
        // If that triangle has no area it gives no direction to measure by, and the piece counts
        // as not flat, which can only lead to more shadow lookups.
        ch.flat = n0.sqrMagnitude() > 0.5f;
        for (std::size_t t = b; t < e && ch.flat; ++t)
          for (int k = 0; k < 3; ++k) ch.flat = ch.flat && std::fabs(Dot(n0, v[tris[t][k]]) - d0) < 1e-3f;
      }
      for (std::size_t t = b; t < e; ++t) {
        const auto [ia, ib, ic] = tris[t];
        // Clockwise seen from outside in a left-handed frame: this cross points out.
        const Vec3 n = Cross(v[ib] - v[ia], v[ic] - v[ia]).normalized();
        for (std::uint32_t k : {ia, ib, ic}) {
          MeshVertex mv{};
          mv.pos[0] = v[k].x, mv.pos[1] = v[k].y, mv.pos[2] = v[k].z;
          mv.normal[0] = n.x, mv.normal[1] = n.y, mv.normal[2] = n.z;
          // Colours, uvs and light are looked up per source vertex and may be missing or too
          // short: the vertex then gets white, uv (0, 0) or full light.
          const Color c = k < mesh->colors.size() ? mesh->colors[k] : Color::White();
          mv.color[0] = ToByte(c.r), mv.color[1] = ToByte(c.g), mv.color[2] = ToByte(c.b), mv.color[3] = ToByte(c.a);
          if (k < mesh->uvs.size()) mv.uv[0] = mesh->uvs[k].x, mv.uv[1] = 1.f - mesh->uvs[k].y;
          const Vec2 lit = k < mesh->light.size() ? mesh->light[k] : Vec2{1.f, 1.f};
          // Attribute 4 reads the first two bytes; the other two fill the vertex up to a multiple
          // of four.
          mv.light[0] = ToByte(lit.x), mv.light[1] = ToByte(lit.y), mv.light[2] = mv.light[3] = 255;
          verts.push_back(mv);
        }
      }
      g.chunks.push_back(ch);
    }
  }
  // Logged once for the mesh, however many triangles were left out. It comes up again when the
  // mesh is uploaded again.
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
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(36));
  glBindVertexArray(0);
  return &g;
}

GLuint GlRendererImpl::TextureFor(const std::shared_ptr<const Texture>& t) {
  // White times the draw's colour is that colour, so a picture that is missing or has no pixels
  // shows as a plain tinted area.
  if (!t || t->width() <= 0 || t->height() <= 0) return whiteTex;
  GpuTexture& g = textures[t->id()];
  g.lastUsed = engine->clock().frameCount;
  // Reused while both the picture and its version are the same. Otherwise the upload below
  // replaces pixels and mipmaps under the same GL name. It binds the texture to whichever unit is
  // active, so callers bind what they need afterwards.
  if (g.id && g.source.lock() == t && g.version == t->version()) return g.id;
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

GlMeshProgram* GlRendererImpl::MeshProgramFor(int variant) {
  // The map's entries keep their address, so the returned pointer stays good while other variants
  // are added. Null means that this variant did not build, and DrawMeshes leaves its draws out.
  auto [it, fresh] = meshPrograms.try_emplace(variant);
  GlMeshProgram& p = it->second;
  if (fresh) {
    // Compiled on first use; a failure is remembered (id 0) and logged once.
    p.id = gl::BuildProgram("mesh", gl::kMeshVS, gl::kMeshFS, MeshVariantDefines(variant));
    if (p.id) {
      auto U = [&](const char* n) { return glGetUniformLocation(p.id, n); };
      p.uModel = U("uModel"), p.uNormalMat = U("uNormalMat"), p.uViewProj = U("uViewProj"), p.uLightVP = U("uLightVP");
      p.uColor = U("uColor"), p.uSunDir = U("uSunDir"), p.uSunColor = U("uSunColor"), p.uAmbSky = U("uAmbSky");
      p.uAmbGround = U("uAmbGround"), p.uShadowStrength = U("uShadowStrength"), p.uShadowTexel = U("uShadowTexel");
      p.uCamPos = U("uCamPos"), p.uFogColor = U("uFogColor"), p.uFog = U("uFog"), p.uSunShare = U("uSunShare");
      glUseProgram(p.id);
      // Sampler units belong to the program and need setting once. They have to differ: a plain
      // and a shadow sampler on the same unit make a draw fail, and both start at 0.
      glUniform1i(U("uTex"), 0);
      glUniform1i(U("uShadowMap"), 1);
      // This program was bound without going through Use, so its record is brought up to date by
      // hand.
      currentProgram = p.id;
    }
  }
  return p.id ? &p : nullptr;
}

void GlRendererImpl::Use(GLuint program) {
  if (program == currentProgram) return;
  glUseProgram(program);
  currentProgram = program;
}

void GlRendererImpl::SetGrade(GLuint program) const {
  // Without a grade the programs in use were built without the GRADE define and take no such
  // values. With one, `program` must already be in use, since glUniform writes to the current
  // program.
  if (!grade.on) return;
  float m[9], k[3];
  grade.Matrix(m, k);
  glUniformMatrix3fv(glGetUniformLocation(program, "uGradeM"), 1, GL_FALSE, m);
  glUniform3fv(glGetUniformLocation(program, "uGradeK"), 1, k);
  glUniform1f(glGetUniformLocation(program, "uVignette"), grade.vignette);
  glUniform2f(glGetUniformLocation(program, "uInvTarget"), grade.invW, grade.invH);
}

// --- The frame ------------------------------------------------------------------

namespace {

// FNV-1a over the bytes. The running value goes in and comes out, so calls can be chained over
// several arrays.
std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

// What a renderer's bake depends on: its mesh's triangles, its pose and
// which of its sub-meshes cast.
std::uint64_t BakeInputKey(const Mesh& m, const Mat4& model, const std::vector<bool>& casts) {
  std::uint64_t h = 1469598103934665603ull;
  h = HashBytes(h, m.vertices.data(), m.vertices.size() * sizeof(Vec3));
  h = HashBytes(h, m.triangles().data(), m.triangles().size() * sizeof(std::uint32_t));
  // Colours and uvs do not affect the light, but the baked mesh carries copies of them, so a
  // change in either needs a new bake.
  h = HashBytes(h, m.colors.data(), m.colors.size() * sizeof(Color));
  h = HashBytes(h, m.uvs.data(), m.uvs.size() * sizeof(Vec2));
  const int sub = m.subMeshCount();
  h = HashBytes(h, &sub, sizeof sub);
  for (int s = 0; s < sub; ++s) {
    // Where each sub-mesh starts: the same triangles divided differently among materials must not
    // share a key.
    const int first = m.FirstTriangleOf(s);
    h = HashBytes(h, &first, sizeof first);
  }
  h = HashBytes(h, model.data(), 16 * sizeof(float));
  // Copied into a bool first, because std::vector<bool> packs its values and has no bytes that
  // could be hashed in place.
  for (bool c : casts) h = HashBytes(h, &c, 1);
  return h;
}

}  // namespace

void GlRendererImpl::UpdateBake(const std::vector<MeshRenderer*>& statics, const Light& sun) {
  std::vector<const MeshRenderer*> set(statics.begin(), statics.end());
  std::sort(set.begin(), set.end());
  // While the set of renderers is the same, nothing else is looked at: not poses, meshes,
  // materials or the sun's direction. A renderer marked static is taken to stay as it was when the
  // set last changed.
  if (bake && set == staticSet) return;
  staticSet = set;
  bakedMeshes.clear();
  std::vector<LightBake::Input> inputs;
  std::vector<std::uint64_t> keys;
  for (MeshRenderer* r : statics) {
    LightBake::Input in;
    // Used without null checks: CollectItems passes only renderers whose filter holds a mesh with
    // triangles.
    in.mesh = r->sceneObject()->GetComponent<MeshFilter>()->mesh;
    in.model = WorldMatrix(r->sceneObject());
    for (int s = 0; s < in.mesh->subMeshCount(); ++s) {
      const Material* m =
          r->materials.empty()
              ? nullptr
              : r->materials[std::min<std::size_t>(static_cast<std::size_t>(s), r->materials.size() - 1)].get();
      // A transparent sub-mesh lets the sun through, as it also does in DrawShadowMap. A sub-mesh
      // past the material list takes the last material: three sub-meshes with two materials use 0,
      // 1 and 1.
      in.castsFrom.push_back(r->castShadows && !(m && m->transparent));
    }
    keys.push_back(BakeInputKey(*in.mesh, in.model, in.castsFrom));
    inputs.push_back(std::move(in));
  }
  // The sorted copy makes the key independent of the order in which renderers were found. `keys`
  // keeps its order, since keys[i] belongs to inputs[i].
  std::vector<std::uint64_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  const Vec3 sunDir = sun.transform().forward();
  std::uint64_t key = HashBytes(1469598103934665603ull, sorted.data(), sorted.size() * sizeof(std::uint64_t));
  key = HashBytes(key, &sunDir, sizeof sunDir);
  if (!bake || key != bakeKey) {
    const auto t0 = std::chrono::steady_clock::now();
    // The bake finishes before the constructor returns, so the frame that first shows a new static
    // set waits for it.
    bake = std::make_unique<LightBake>(inputs, sunDir);
    bakeKey = key;
    bakeIndex.clear();
    // Two inputs with the same mesh content and pose have the same key. emplace keeps the first,
    // and as their baked copies are alike either will do.
    for (std::size_t i = 0; i < keys.size(); ++i) bakeIndex.emplace(keys[i], i);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Info("Baked the light of " + std::to_string(inputs.size()) +
              " static meshes: " + std::to_string(bake->sourceTriangles()) + " triangles drawn as " +
              std::to_string(bake->bakedTriangles()) + " in " + std::to_string(static_cast<int>(ms)) + " ms");
  }
  // Matched by content, not position: after a scene is rebuilt the kept bake may hold the same
  // inputs in another order.
  for (std::size_t i = 0; i < statics.size(); ++i) {
    auto at = bakeIndex.find(keys[i]);
    if (at != bakeIndex.end()) bakedMeshes[statics[i]] = bake->mesh(at->second);
  }
}

void GlRendererImpl::CollectItems() {
  items.clear();
  const std::vector<MeshRenderer*> all = engine->FindObjectsOfType<MeshRenderer>();
  Light* sun = Light::sun();
  anyBaked = false;
  if (opt.bakeStaticLight && sun) {
    std::vector<MeshRenderer*> statics;
    for (MeshRenderer* r : all) {
      if (!r->enabled() || !r->isStatic) continue;
      MeshFilter* f = r->sceneObject()->GetComponent<MeshFilter>();
      if (f && f->mesh && f->mesh->triangleCount() > 0) statics.push_back(r);
    }
    if (!statics.empty()) UpdateBake(statics, *sun);
    anyBaked = !statics.empty();
  }
  // A scene without static pieces (the menu) lets the last bake go; a race
  // built again goes straight from one scene to the next and keeps it.
  if (!anyBaked && bake) {
    // The baked meshes are released with the bake. Their GPU copies go at a later Sweep, which
    // finds their weak pointers expired.
    bake.reset();
    bakeKey = 0;
    bakeIndex.clear();
    staticSet.clear();
    bakedMeshes.clear();
  }
  for (MeshRenderer* r : all) {
    if (!r->enabled()) continue;
    MeshFilter* f = r->sceneObject()->GetComponent<MeshFilter>();
    if (!f || !f->mesh || f->mesh->triangleCount() == 0) continue;
    GlItem it;
    it.renderer = r;
    it.baked = false;
    // Full sun unless set below: a baked mesh carries its sun share per vertex, and in a frame
    // without baked light there is nothing to take it from.
    it.sunShare = 1.f;
    if (anyBaked && r->isStatic) {
      // If there is no baked copy, or it came out without triangles, the source mesh is drawn as
      // if it moved, so the object still appears.
      auto b = bakedMeshes.find(r);
      if (b != bakedMeshes.end() && b->second->triangleCount() > 0) {
        it.mesh = Upload(b->second, kBakedChunkRadius);
        it.baked = true;
      }
    }
    if (!it.baked) it.mesh = Upload(f->mesh);
    it.model = WorldMatrix(r->sceneObject());
    NormalMatrix(it.model, it.normal);
    it.scale = MaxAxisScale(it.model);
    // Faces are clockwise seen from outside; a mirroring scale flips them.
    it.mirrored = Det3(it.model) < 0.f;
    // The sphere comes from the mesh that is really drawn, the baked copy or the source. The
    // culling of shadows and cameras rests on it.
    it.center = it.model.TransformPoint(it.mesh->center);
    it.radius = it.mesh->radius * it.scale;
    // What moves takes the static shadows it stands in as a whole.
    if (anyBaked && !it.baked && bake && r->receiveShadows) it.sunShare = bake->SunShareAt(it.center, it.radius);
    items.push_back(it);
  }
}

// Needs this frame's items and a shadow map of the right size. It leaves lightView, lightVP and
// `casters` behind, which DrawCamera and InShadowReach read afterwards.
void GlRendererImpl::DrawShadowMap(const RenderSettings& rs, const Light& sun, const std::vector<GlFrustum>& views) {
  // Around the main camera's view.
  Camera* mainCam = Camera::main();
  // With the static light baked, only what moves casts here: a small square
  // near the camera's focus, at the same texels per metre.
  const float d = DynamicShadowReach(rs);
  Vec3 focus{};
  // The square is centred half its reach ahead of the camera, as little behind the camera is seen.
  // With d = 40 and a level view along the square, it covers from 20 m behind to 60 m ahead.
  if (mainCam) focus = mainCam->transform().position() + mainCam->transform().forward() * (d * 0.5f);
  const Quat lr = sun.transform().rotation();
  const Vec3 ldir = lr * Vec3::forward();
  // Snap the focus to whole shadow texels so edges do not crawl as the camera moves.
  const Mat4 lview0 = Mat4::View(Vec3::zero(), lr);
  Vec3 lf = lview0.TransformPoint(focus);
  // With d = 40 and a 2048 map a texel is 80 / 2048 = 0.0390625 m. A focus at x = 1 is 25.6 texels
  // along and drops to 25, that is 0.9765625; it stays there until the camera has passed a whole
  // texel.
  const float texel = 2.f * d / static_cast<float>(shadowSize);
  lf.x = std::floor(lf.x / texel) * texel;
  lf.y = std::floor(lf.y / texel) * texel;
  // The sun's rotation alone brings the point back to world space, because lview0 was set at the
  // origin and has no offset.
  focus = lr * lf;
  const float back = 300.f;
  // The light's eye stands 300 m back from the focus, so tall or distant casters on the sun's side
  // are still in front of it. Its depth range ends 2 * d past the focus.
  const Mat4 lview = Mat4::View(focus - ldir * back, lr);
  lightView = lview;
  lightVP = Mat4::Orthographic(-d, d, -d, d, 1.f, back + d * 2.f) * lview;
  casters.clear();

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // open meshes (planes, signs) cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the sun, so that a lit surface does not shade
  // itself in stripes through limited depth precision.
  glPolygonOffset(1.5f, 3.f);
  Use(depthProg);
  glUniformMatrix4fv(glGetUniformLocation(depthProg, "uLightVP"), 1, GL_FALSE, lightVP.data());
  const GlFrustum lightFrustum(lightVP);
  // Only what can throw a shadow into a view: a caster behind the camera,
  // whose shadow falls further away from it, is left out. A shadow ends at
  // the lowest receiver in view.
  float lowest = std::numeric_limits<float>::infinity();
  // When no receiver is in view `lowest` stays infinite. The drop worked out below is then minus
  // infinity and a downward sun gives a sweep of length 0: a caster is tested just where it
  // stands.
  for (const GlItem& it : items)
    if (it.renderer->receiveShadows && std::any_of(views.begin(), views.end(), [&](const GlFrustum& v) {
          return v.SphereVisible(it.center, it.radius);
        }))
      lowest = std::min(lowest, it.center.y - it.radius);
  const float reach = back + d * 2.f;
  auto castsIntoView = [&](const Vec3& c, float r) {
    if (!lightFrustum.SphereVisible(c, r)) return false;
    if (views.empty()) return true;
    const float drop = c.y + r - lowest;  // height the shadow falls before it passes every receiver
    // The height to fall divided by how fast the light descends. With ldir.y = -0.5 and a caster's
    // top 10 m above the lowest receiver, the shadow is followed for 20 m. A sun at or below the
    // horizon has no such end, so the full reach is used.
    const float length = ldir.y < -1e-3f ? std::clamp(drop / -ldir.y, 0.f, reach) : reach;
    return std::any_of(views.begin(), views.end(),
                       [&](const GlFrustum& v) { return v.SweptSphereVisible(c, r, ldir, length); });
  };
  const GLint uModel = glGetUniformLocation(depthProg, "uModel");
  for (const GlItem& it : items) {
    MeshRenderer* r = it.renderer;
    if (!r->castShadows || it.baked || !castsIntoView(it.center, it.radius)) continue;
    glUniformMatrix4fv(uModel, 1, GL_FALSE, it.model.data());
    glBindVertexArray(it.mesh->vao);
    // Neighbouring pieces in the light's view go out as one draw.
    GLint runFirst = 0;
    GLsizei runCount = 0;
    auto flush = [&] {
      if (runCount > 0) {
        glDrawArrays(GL_TRIANGLES, runFirst, runCount);
        stats.shadowTriangles += runCount / 3;
      }
      runCount = 0;
    };
    // A single piece has the item's own sphere, which has just passed the test, so it is not
    // tested again.
    const bool whole = it.mesh->chunks.size() == 1;
    for (const GpuChunk& ch : it.mesh->chunks) {
      const Material* m = r->materials.empty()
                              ? nullptr
                              : r->materials[std::min<std::size_t>(ch.subMesh, r->materials.size() - 1)].get();
      const Vec3 cc = whole ? it.center : it.model.TransformPoint(ch.center);
      const float cr = whole ? it.radius : ch.radius * it.scale;
      const bool cast = !(m && m->transparent) && (whole || castsIntoView(cc, cr));
      if (!cast) {
        flush();
        continue;
      }
      const Vec3 lp = lightView.TransformPoint(cc);
      // Recorded for pieces that go into the map, so the footprints and the map's contents agree.
      casters.push_back({lp.x, lp.y, cr, &ch});
      // Joins a piece that starts where the run ends: one at 0 with 72 vertices and the next at 72
      // with 90 go out as one draw of 162. A skipped piece in between ends the run.
      if (runCount > 0 && runFirst + runCount == ch.first) {
        runCount += ch.count;
      } else {
        flush();
        runFirst = ch.first;
        runCount = ch.count;
      }
    }
    flush();
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Compares circles across the light's direction: the piece is in reach if its circle overlaps a
// caster's. Centres 5 apart with radii 2 and 2 give 25 against 16, so no lookup is needed. The
// footprints come from the latest DrawShadowMap, so ask this only while shadowsOn is set.
bool GlRendererImpl::InShadowReach(const GpuChunk* self, const Vec3& c, float r) const {
  const Vec3 lp = lightView.TransformPoint(c);
  for (const Footprint& f : casters) {
    if (f.chunk == self && self->flat) continue;
    const float dx = f.x - lp.x, dy = f.y - lp.y, rr = f.r + r;
    if (dx * dx + dy * dy < rr * rr) return true;
  }
  return false;
}

void GlRendererImpl::RenderFrame() {
  stats = {};
  drawsSinceFlush = 0;
  const RenderQuality& q = RenderQuality::current();
  const int W = Screen::width(), H = Screen::height();
  float scale = q.renderScale();
  // The dynamic scale can lower the chosen scale but not raise it above the player's setting.
  if (q.dynamicScale) scale = std::min(scale, dynamicScale.scale());
  // A 1280x720 window at 0.85 gives a view of 1088x612. At least one pixel is kept, so the
  // divisions by tw and th further down hold.
  const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(W) * scale)));
  const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(H) * scale)));
  const PostProcess* pp = q.postProcessing ? PostProcess::active() : nullptr;
  const bool postPass = pp && opt.separatePostPass;

  // Where the frame goes: the window, or a target of its own without one.
  if (opt.presentToWindow) {
    ReleaseTarget(frameFbo, frameTex, frameDepth, frameW, frameH);
    outFbo = 0;
  } else {
    EnsureTarget(frameFbo, frameTex, frameDepth, frameW, frameH, W, H, true);
    outFbo = frameFbo;
  }
  outW = W;
  outH = H;
  // The 3D view goes straight there, unless it is drawn smaller or graded in a pass of its own.
  GLuint view3d = outFbo;
  // The sizes are compared instead of the scale, so a scale so close to 1 that it rounds to the
  // window's size needs no extra target.
  if (tw != W || th != H || postPass) {
    EnsureTarget(viewFbo, viewTex, viewDepth, viewW, viewH, tw, th, true);
    view3d = viewFbo;
  } else {
    ReleaseTarget(viewFbo, viewTex, viewDepth, viewW, viewH);
  }

  grade = {};
  if (pp) {
    grade.contrast = pp->contrast;
    grade.brightness = pp->brightness;
    grade.saturation = pp->saturation;
    grade.vignette = std::clamp(pp->vignette, 0.f, 1.f);
    grade.tint = pp->tint;
  }
  // With a separate pass the values are stored but stay off while the scene is drawn, or the
  // picture would be graded twice. That pass turns them on for itself.
  grade.on = pp && !postPass;
  // The vignette spans the target that the graded shader writes to: the scaled view here, the full
  // window in the separate pass.
  grade.invW = 1.f / static_cast<float>(tw);
  grade.invH = 1.f / static_cast<float>(th);

  // Comes before the shadow map, whose size depends on anyBaked, and before the cameras, which
  // draw from `items`.
  CollectItems();
  const RenderSettings& rs = RenderSettings::current();
  Light* sun = Light::sun();
  shadowsOn = q.shadows && opt.shadowMapSize > 0 && sun && sun->shadows && sun->intensity > 0.f;
  if (shadowsOn) shadowsOn = EnsureShadowMap(rs);
  else ReleaseShadowMap();
  std::vector<Camera*> cameras = Camera::allCameras();
  std::erase_if(cameras, [](const Camera* c) { return !c->isActiveAndEnabled(); });
  if (shadowsOn) {
    // One frustum for each camera that has pixels, in the same target size as DrawCamera uses, so
    // the casters kept match what the cameras will show.
    std::vector<GlFrustum> views;
    for (const Camera* cam : cameras) {
      int vx, vy, vw, vh;
      if (CameraViewport(*cam, tw, th, vx, vy, vw, vh))
        views.emplace_back(CameraProj(*cam, vw, vh) * cam->ViewMatrix());
    }
    DrawShadowMap(rs, *sun, views);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, view3d);
  glViewport(0, 0, tw, th);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Black where no camera draws; not needed when the first one fills the view itself.
  const bool filled = !cameras.empty() && cameras.front()->rect.x <= 0.f && cameras.front()->rect.y <= 0.f &&
                      cameras.front()->rect.x + cameras.front()->rect.width >= 1.f &&
                      cameras.front()->rect.y + cameras.front()->rect.height >= 1.f &&
                      (cameras.front()->clear == CameraClear::Sky || cameras.front()->clear == CameraClear::SolidColor);
  if (!filled) {
    // Black is graded as well, since the grade can lift it: a brightness of 0.1 at contrast 1 with
    // a white tint makes it a grey of 0.1, like black drawn in the scene.
    const Color black = grade.Apply(Color::Black());
    glClearColor(black.r, black.g, black.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : cameras) DrawCamera(*cam, tw, th);
  glDisable(GL_SCISSOR_TEST);

  if (view3d != outFbo) {
    // A textured triangle rather than a framebuffer blit: a software
    // rasteriser scales a blit several times slower than it draws one.
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(0, 0, W, H);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const GLuint program = postPass ? postProg : copyProg;
    Use(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, viewTex);
    glUniform1i(glGetUniformLocation(program, "uScene"), 0);
    if (postPass) {
      grade.on = true;
      grade.invW = 1.f / static_cast<float>(W);
      grade.invH = 1.f / static_cast<float>(H);
      SetGrade(program);
    }
    // One triangle covers the target. No vertex data is bound, so its corners have to come from
    // the vertex index in the shader.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
  }

  // The interface goes on last and at the window's full size, which keeps it sharp and ungraded
  // whatever the view's scale.
  glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
  glViewport(0, 0, W, H);
  DrawUi();
  // Dear ImGui's back end keeps programs of its own.
  currentProgram = 0;
  glUseProgram(0);
  hasFrame = true;

  // At the very end, when this frame's pointers into the mesh cache are no longer needed.
  if (engine->clock().frameCount % 120 == 0) Sweep();
}

void GlRendererImpl::DrawCamera(Camera& cam, int targetW, int targetH) {
  int vx, vy, vw, vh;
  if (!CameraViewport(cam, targetW, targetH, vx, vy, vw, vh)) return;
  ++stats.cameras;
  // Marks the uniforms held by the mesh programs as out of date, so each program gets this
  // camera's values at its first draw.
  ++passId;
  glViewport(vx, vy, vw, vh);
  // Clearing ignores the viewport but keeps to the scissor box. Without it one camera's clear
  // would wipe the views of the others.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);

  const RenderSettings& rs = RenderSettings::current();
  const Mat4 proj = CameraProj(cam, vw, vh);
  const Mat4 viewProj = proj * cam.ViewMatrix();
  const GlFrustum frustum(viewProj);
  const GlFrustum lightFrustum(lightVP);
  const Vec3 camPos = cam.transform().position();
  const Vec3 camFwd = cam.transform().forward();

  // A flat background under a grade needs the vignette: drawn at the far plane instead of cleared.
  const bool flatBackground = cam.clear == CameraClear::SolidColor && grade.on;
  // A depth clear obeys the depth mask, so writing has to be on before the switch.
  glDepthMask(GL_TRUE);
  switch (cam.clear) {
    case CameraClear::Sky:  // the sky covers every pixel the meshes leave
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::SolidColor:
      if (flatBackground) {
        glClear(GL_DEPTH_BUFFER_BIT);
      } else {
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
      break;
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
  }

  // Static, because draws keep a pointer to it. It serves renderers without materials and empty
  // slots in a material list.
  static const Material kDefault = [] {
    Material m;
    m.color = Color(0.8f, 0.8f, 0.8f);
    return m;
  }();
  opaque.clear();
  transparent.clear();
  for (const GlItem& it : items) {
    if (!frustum.SphereVisible(it.center, it.radius)) continue;
    const MeshRenderer* r = it.renderer;
    const bool whole = it.mesh->chunks.size() == 1;
    for (const GpuChunk& ch : it.mesh->chunks) {
      if (ch.count == 0) continue;
      const Vec3 c = whole ? it.center : it.model.TransformPoint(ch.center);
      const float rad = whole ? it.radius : ch.radius * it.scale;
      if (!whole && !frustum.SphereVisible(c, rad)) continue;
      const Material* m = r->materials.empty()
                              ? &kDefault
                              : r->materials[std::min<std::size_t>(ch.subMesh, r->materials.size() - 1)].get();
      if (!m) m = &kDefault;
      // Each draw gets the cheapest program that gives the same picture:
      // no shadow lookups outside the shadow map, no fog before it starts.
      int variant = grade.on ? kVarGrade : 0;
      if (!m->texture.empty() && MaterialTexture(*m)) variant |= kVarTex;
      // Taken to the piece's centre. Less the radius it gives the nearest point, which chooses the
      // shadow filter: 24 m with radius 5 is 19, within the 20 m of the finer one. Plus the radius
      // it gives the farthest, which chooses fog: 58 m with radius 4 reaches 62, past a fogStart
      // of 60.
      const float dist = Distance(c, camPos);
      if (!m->unlit) {
        variant |= kVarLit;
        if (it.baked) variant |= kVarBaked;
        if (shadowsOn && r->receiveShadows && lightFrustum.SphereVisible(c, rad) && InShadowReach(&ch, c, rad))
          variant |= dist - rad < kNearShadowMetres ? kVarShadow4 : kVarShadow1;
      }
      if (rs.fog && dist + rad > rs.fogStart) variant |= kVarFog;
      (m->transparent ? transparent : opaque).push_back({&it, &ch, m, variant, Dot(c - camPos, camFwd), rad});
    }
  }
  // Near to far, so that hidden pixels fail the depth test before shading;
  // large pieces (floor, walls) count from their far side, so that what
  // stands on them goes first. Blended ones far to near, so that each blends
  // over what lies behind it.
  auto nearFirst = [](const GlDraw& d) { return d.depth + 2.f * d.radius; };
  // For example a floor piece at depth 10 with radius 20 counts as 50 and a box at depth 30 with
  // radius 1 as 32, so the box is drawn first and the floor behind it is not shaded.
  std::sort(opaque.begin(), opaque.end(),
            [&](const GlDraw& a, const GlDraw& b) { return nearFirst(a) < nearFirst(b); });
  std::sort(transparent.begin(), transparent.end(), [](const GlDraw& a, const GlDraw& b) { return a.depth > b.depth; });

  glEnable(GL_DEPTH_TEST);
  // Equal depth has to pass: the background is drawn at the far plane, the very value to which the
  // depth buffer was cleared.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  if (shadowsOn) {
    // Bound after the loop above, which may upload a picture while unit 1 is still active from an
    // earlier camera and so replace the binding there.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
  }
  DrawMeshes(opaque, cam, viewProj);
  // After the opaque meshes, at the far plane: only uncovered pixels pay for it.
  if (cam.clear == CameraClear::Sky) DrawFarPlane(skyProg[grade.on ? 1 : 0], cam, proj);
  else if (flatBackground) DrawFarPlane(backgroundProg[1], cam, proj);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are tested against the depth of opaque ones but write none, so that they do
  // not hide effects or other blended surfaces drawn after them.
  glDepthMask(GL_FALSE);
  DrawMeshes(transparent, cam, viewProj);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // DrawMeshes leaves the winding of its last item, which may have been a mirrored one.
  glFrontFace(GL_CW);

  DrawEffects(viewProj, cam);
  if (engine->drawGizmos) DrawDebugLines(viewProj);
}

void GlRendererImpl::DrawMeshes(const std::vector<GlDraw>& list, const Camera& cam, const Mat4& viewProj) {
  const RenderSettings& rs = RenderSettings::current();
  Light* sun = Light::sun();
  // Without a sun the direction is a fixed slant of unit length and the intensity is 0, so the
  // shader gets a valid direction but no sunlight.
  const Vec3 sdir = sun ? sun->transform().forward() : Vec3{0.3f, -1.f, 0.4f}.normalized();
  const Color sc = sun ? sun->color : Color::White();
  const float si = sun ? sun->intensity : 0.f;
  const Vec3 cp = cam.transform().position();
  const GlItem* lastItem = nullptr;
  GLuint lastProgram = 0;
  for (const GlDraw& d : list) {
    GlMeshProgram* p = MeshProgramFor(d.variant);
    if (!p) continue;
    Use(p->id);
    // Values that hold for the whole camera pass are sent once per program, not once per draw.
    if (p->pass != passId) {
      p->pass = passId;
      glUniformMatrix4fv(p->uViewProj, 1, GL_FALSE, viewProj.data());
      glUniformMatrix4fv(p->uLightVP, 1, GL_FALSE, lightVP.data());
      glUniform3f(p->uSunDir, sdir.x, sdir.y, sdir.z);
      glUniform3f(p->uSunColor, sc.r * si, sc.g * si, sc.b * si);
      glUniform3f(p->uAmbSky, rs.ambientSky.r, rs.ambientSky.g, rs.ambientSky.b);
      glUniform3f(p->uAmbGround, rs.ambientGround.r, rs.ambientGround.g, rs.ambientGround.b);
      glUniform1f(p->uShadowStrength, sun ? std::clamp(sun->shadowStrength, 0.f, 1.f) : 0.f);
      glUniform1f(p->uShadowTexel, shadowSize > 0 ? 1.f / static_cast<float>(shadowSize) : 0.f);
      glUniform3f(p->uCamPos, cp.x, cp.y, cp.z);
      glUniform3f(p->uFogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
      glUniform2f(p->uFog, rs.fogStart, rs.fogEnd);
      SetGrade(p->id);
      lastItem = nullptr;
    }
    // Uniforms belong to a program, so the same item drawn with another variant needs its pose
    // again. Neighbouring pieces of one item with the same program skip this block.
    if (d.item != lastItem || p->id != lastProgram) {
      glUniformMatrix4fv(p->uModel, 1, GL_FALSE, d.item->model.data());
      glUniform1f(p->uSunShare, d.item->sunShare);
      glUniformMatrix3fv(p->uNormalMat, 1, GL_FALSE, d.item->normal);
      glFrontFace(d.item->mirrored ? GL_CCW : GL_CW);
      glBindVertexArray(d.item->mesh->vao);
      lastItem = d.item;
      lastProgram = p->id;
    }
    const Material& m = *d.material;
    // Sent for each draw, because pieces of one item may have different materials.
    glUniform4f(p->uColor, m.color.r, m.color.g, m.color.b, m.color.a);
    if (d.variant & kVarTex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, MaterialTexture(m));
    }
    glDrawArrays(GL_TRIANGLES, d.chunk->first, d.chunk->count);
    ++stats.drawCalls;
    // A software rasteriser bins a whole frame before its threads start on
    // it: handed over every few dozen draws, the binned part is rasterised
    // while the rest is binned. To a GPU driver a flush is only a submit.
    if (++drawsSinceFlush == kDrawsPerFlush) {
      // The count runs across both lists and the cameras of a frame; RenderFrame sets it back to
      // 0.
      glFlush();
      drawsSinceFlush = 0;
    }
    stats.triangles += d.chunk->count / 3;
  }
}

void GlRendererImpl::DrawFarPlane(GLuint program, const Camera& cam, const Mat4& proj) {
  const RenderSettings& rs = RenderSettings::current();
  glEnable(GL_DEPTH_TEST);
  // The background must not write depth: it would gain nothing for what is drawn after it, which
  // is tested against the meshes.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  Use(program);
  // The view here has the camera's rotation but not its position, so the sky stays put as the
  // camera travels. The inverse turns points on the screen into directions in the world.
  const Mat4 rotOnly = proj * Mat4::View(Vec3::zero(), cam.transform().rotation());
  glUniformMatrix4fv(glGetUniformLocation(program, "uInvViewProj"), 1, GL_FALSE, rotOnly.Inverse().data());
  // The sky and the flat background share this code. A colour that a program does not use has
  // location -1 and is ignored.
  glUniform3f(glGetUniformLocation(program, "uSky"), rs.skyColor.r, rs.skyColor.g, rs.skyColor.b);
  glUniform3f(glGetUniformLocation(program, "uHorizon"), rs.horizonColor.r, rs.horizonColor.g, rs.horizonColor.b);
  glUniform3f(glGetUniformLocation(program, "uBackground"), cam.backgroundColor.r, cam.backgroundColor.g,
              cam.backgroundColor.b);
  SetGrade(program);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  // Culling is switched back on for the transparent meshes, which come next.
  glEnable(GL_CULL_FACE);
}

void GlRendererImpl::DrawEffects(const Mat4& viewProj, const Camera& cam) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  const int g = grade.on ? 1 : 0;

  // Trails: flat ribbons just above the path, fading with age.
  std::vector<ColorVertex> tri;
  const double now = effects.now();
  for (const auto& [key, t] : effects.trails()) {
    const TrailRenderer* tr = t.trail.get();
    if (!tr || t.points.size() < 2) continue;
    // Keeps the division below away from a zero lifetime.
    const float life = std::max(0.01f, tr->time);
    const float hw = tr->width * 0.5f;
    for (std::size_t i = 1; i < t.points.size(); ++i) {
      const auto& a = t.points[i - 1];
      const auto& b = t.points[i];
      // The path was interrupted between these two points, so no ribbon joins them.
      if (b.breakBefore) continue;
      const Vec3 dir = b.pos - a.pos;
      Vec3 side = Cross(Vec3::up(), dir).normalized() * hw;
      // A step straight up or down, or one of no length, has no sideways direction and gives no
      // area.
      if (side.sqrMagnitude() == 0.f) continue;
      // 2 cm up, together with the polygon offset below, keeps the ribbon from flickering against
      // the ground on which it lies.
      const Vec3 lift{0.f, 0.02f, 0.f};
      // Each end fades by its own age: with a lifetime of 2 s, a point 0.5 s old keeps 0.75 of the
      // trail's alpha. The two ends share their values with the neighbouring segments, so the fade
      // has no steps.
      const float aa = tr->color.a * std::clamp(1.f - static_cast<float>(now - a.time) / life, 0.f, 1.f);
      const float ab = tr->color.a * std::clamp(1.f - static_cast<float>(now - b.time) / life, 0.f, 1.f);
      auto V = [&](const Vec3& p, float alpha) {
        return ColorVertex{{p.x, p.y, p.z}, {tr->color.r, tr->color.g, tr->color.b, alpha}};
      };
      const Vec3 a0 = a.pos - side + lift, a1 = a.pos + side + lift, b0 = b.pos - side + lift, b1 = b.pos + side + lift;
      // Two triangles per segment that share the diagonal a0-b1. Culling is off here, so their
      // winding does not matter.
      tri.insert(tri.end(), {V(a0, aa), V(a1, aa), V(b1, ab), V(a0, aa), V(b1, ab), V(b0, ab)});
    }
  }
  if (!tri.empty()) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    Use(colorProg[g]);
    glUniformMatrix4fv(glGetUniformLocation(colorProg[g], "uViewProj"), 1, GL_FALSE, viewProj.data());
    SetGrade(colorProg[g]);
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
      // Colour and size run in a straight line from start to end over the puff's life. The squared
      // distance is enough for sorting and saves a root.
      puffs.push_back({p.pos, ps->startSize + (ps->endSize - ps->startSize) * u, c, (p.pos - camPos).sqrMagnitude()});
    }
  }
  // Added up over the cameras, as each of them draws the puffs again.
  stats.particles += static_cast<int>(puffs.size());
  if (!puffs.empty()) {
    // Puffs are blended without writing depth, so the order of drawing decides which one appears
    // in front.
    std::sort(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) { return a.dist > b.dist; });
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Puff& p : puffs)
      for (const auto& c : corners)
        pv.push_back({{p.pos.x, p.pos.y, p.pos.z}, {p.color.r, p.color.g, p.color.b, p.color.a}, {c[0], c[1], p.size}});
    const GLuint prog = particleProg[g];
    Use(prog);
    glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, viewProj.data());
    // The camera's own axes, by which the corners are spread so that each puff faces the viewer.
    const Vec3 r = cam.transform().right(), up = cam.transform().up();
    glUniform3f(glGetUniformLocation(prog, "uCamRight"), r.x, r.y, r.z);
    glUniform3f(glGetUniformLocation(prog, "uCamUp"), up.x, up.y, up.z);
    SetGrade(prog);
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
  const GLuint prog = colorProg[grade.on ? 1 : 0];
  Use(prog);
  glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, viewProj.data());
  SetGrade(prog);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ColorVertex)), v.data(), GL_STREAM_DRAW);
  // Each two vertices make one line, in the order in which they were added above.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void GlRendererImpl::Sweep() {
  const std::int64_t now = engine->clock().frameCount;
  for (auto it = meshes.begin(); it != meshes.end();) {
    // Frees meshes that no longer exist and those not drawn for more than 600 frames. As Sweep
    // runs every 120 frames, an unused one lasts 720 at most; if it is drawn again later, Upload
    // simply makes a new copy.
    if (it->second.source.expired() || now - it->second.lastUsed > 600) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteVertexArrays(1, &it->second.vao);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    // Textures go only with their picture. Time without use does not count, unlike for meshes.
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// --- Interface ------------------------------------------------------------------

ImFont* GlRendererImpl::FontFor(float size) const {
  // The 5 % slack lets a slightly enlarged font do: size 18.5 asks for 17.6 and gets the 18 one,
  // while size 20 asks for 19 and gets the 36 one scaled down. Sizes beyond the largest font
  // enlarge that one.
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
  // The test includes `end`, so an empty text is one empty line and a closing line break adds one,
  // which counts towards the height.
  while (s <= end) {
    const char* nl = std::find(s, end, '\n');
    if (c.wrap && c.box.width > 0.f) {
      const char* ls = s;
      while (ls < nl) {
        const char* brk = font->CalcWordWrapPositionA(scale, ls, nl, c.box.width);
        // Moves on even when not a single character fits the width; otherwise the loop would not
        // end.
        if (brk <= ls) brk = ls + 1;
        lines.emplace_back(ls, brk);
        ls = brk;
        while (ls < nl && (*ls == ' ')) ++ls;
      }
      // A blank line in wrapped text skips the loop above and is added here, to keep its height.
      if (s == nl) lines.emplace_back(s, nl);
    } else {
      lines.emplace_back(s, nl);
    }
    if (nl == end) break;
    s = nl + 1;
  }
  const float lineH = c.fontSize;
  const float total = lineH * static_cast<float>(lines.size());
  // The spare height is shared out by the alignment: three lines of 20 in a box of 100 leave 40,
  // and a share of 0.5 starts them 20 down. Text taller than its box gives a negative spare and
  // sticks out.
  float y = c.box.y + (c.box.height - total) * AlignY(c.alignment);
  const ImU32 col = ToImColor(c.color);
  for (const auto& [b, e] : lines) {
    const float w = font->CalcTextSizeA(c.fontSize, FLT_MAX, 0.f, b, e).x;
    const float x = c.box.x + (c.box.width - w) * AlignX(c.alignment);
    // Whole pixels keep the glyphs sharp. Empty lines draw nothing but still move y on.
    if (b != e) dl->AddText(font, c.fontSize, ImVec2(std::round(x), std::round(y)), col, b, e);
    y += lineH;
  }
}

void GlRendererImpl::AddCommands(ImDrawList* dl, const UIDrawList& list) {
  for (const UIDrawCommand& c : list.commands()) {
    const ImVec2 p0(c.box.x, c.box.y), p1(c.box.x + c.box.width, c.box.y + c.box.height);
    // Half the shorter side: the radius of a circle that fits the box, and the limit for rounded
    // corners.
    const float radius = std::min(c.box.width, c.box.height) * 0.5f;
    switch (c.kind) {
      case UIDrawCommand::Kind::Rect:
        if (c.circle)
          dl->AddCircleFilled(ImVec2(c.box.x + c.box.width * 0.5f, c.box.y + c.box.height * 0.5f), radius,
                              ToImColor(c.color), 48);
        else dl->AddRectFilled(p0, p1, ToImColor(c.color), std::min(c.rounding, radius));
        break;
      case UIDrawCommand::Kind::Image: {
        // May upload the picture now, while the list is being built. The GL name has to last until
        // DrawUi paints it, which it does as Sweep comes after that.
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
  // Still open when Render is called without EndGui: the frame is closed here so that there is
  // something to draw.
  if (guiFrameOpen) {
    ImGui::Render();
    guiFrameOpen = false;
  }
  // Dear ImGui keeps the last draw data until its next frame begins, so a Render without a new
  // interface frame paints the previous one again.
  ImDrawData* dd = ImGui::GetDrawData();
  if (dd && dd->Valid) ImGui_ImplOpenGL3_RenderDrawData(dd);
}

// ---------------------------------------------------------------------------

GlRenderer::GlRenderer(Options options) : impl_(std::make_unique<GlRendererImpl>(std::move(options))) {}

// GL names are deleted here and not in Shutdown, so the context must still be current when the
// renderer is destroyed.
GlRenderer::~GlRenderer() {
  if (impl_->ready) impl_->Destroy();
}

// If Init fails, `ready` stays false and the engine runs on: the drawing methods return early and
// nothing appears. The engine is kept as a plain pointer, so it has to outlive its use here.
void GlRenderer::Attached(Engine& engine) {
  impl_->engine = &engine;
  RenderQuality::SetCurrent(RenderQuality::Load(engine.settings()));
  impl_->ready = impl_->Init();
  if (!impl_->ready) Log::Error("The renderer did not start; frames are not drawn");
  else Log::Info("Renderer: " + description());
}

void GlRenderer::AfterUpdate(float deltaTime) {
  if (impl_->ready) impl_->effects.Step(deltaTime, impl_->engine->clock().time);
}

void GlRenderer::BeginGui() {
  // Comes before the check, so the immediate-mode Gui begins its frame even when the renderer did
  // not start.
  Gui::BeginFrame();
  if (!impl_->ready) return;
  ImGui::SetCurrentContext(impl_->imgui);
  // The last frame was begun but not rendered. Dear ImGui does not accept a second NewFrame before
  // the first has ended.
  if (impl_->guiFrameOpen) ImGui::EndFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  // Dear ImGui requires a time step above zero.
  io.DeltaTime = std::max(impl_->engine->clock().unscaledDeltaTime, 1e-4f);
  const InputState& in = impl_->engine->input();
  io.MousePos = ImVec2(in.pointerX(), in.pointerY());
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = in.GetMouseButton(b);
  ImGui_ImplOpenGL3_NewFrame();
  // The back end has the atlas in a texture now: the CPU copy (4 MB at
  // these sizes) is not needed again.
  if (io.Fonts->TexID && (io.Fonts->TexPixelsRGBA32 || io.Fonts->TexPixelsAlpha8)) io.Fonts->ClearTexData();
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
  // A list left from an earlier step of the engine is not shown again.
  if (gui.frame == impl_->engine->clock().serial) impl_->AddCommands(ImGui::GetForegroundDrawList(), gui);
  // This builds the draw data and makes no GL calls; DrawUi paints it after the 3D view.
  ImGui::Render();
  impl_->guiFrameOpen = false;
}

void GlRenderer::Render(float /*alpha*/) {
  if (!impl_->ready) return;
  // The dynamic scale follows the time from one drawn frame to the next.
  const auto now = std::chrono::steady_clock::now();
  const RenderQuality& q = RenderQuality::current();
  // The first frame has no earlier one to measure from. The time runs from the start of one Render
  // to the next, so game updates and waiting for the display count as well as drawing.
  if (q.dynamicScale && impl_->renderedBefore) {
    const double ms = std::chrono::duration<double, std::milli>(now - impl_->lastRender).count();
    impl_->dynamicScale.Update(ms, q.targetFrameMs(), static_cast<float>(RenderQuality::kMinScalePercent) / 100.f,
                               q.renderScale());
  } else if (!q.dynamicScale) {
    // While the dynamic scale is off it is held at the player's setting, so that switching it on
    // starts from there.
    impl_->dynamicScale.Reset(q.renderScale());
  }
  impl_->lastRender = now;
  impl_->renderedBefore = true;
  impl_->RenderFrame();
  // Counted in frames shown, which a replay's clocks do not disturb.
  const std::int64_t frame = ++impl_->framesShown;
  if (!impl_->screenshotPath.empty() && !impl_->screenshotDone && frame >= impl_->screenshotFrame) {
    impl_->screenshotDone = SaveScreenshot(impl_->screenshotPath);
    // After a failure the path is cleared, so the write is not tried again on each frame;
    // screenshotDone stays false.
    if (!impl_->screenshotDone) impl_->screenshotPath.clear();
  }
}

void GlRenderer::SceneUnloading() { impl_->effects.Clear(); }

void GlRenderer::Shutdown() {}

bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (!impl_->ready || !impl_->hasFrame) return false;
  width = impl_->outW;
  height = impl_->outH;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->outFbo);
  // The window's picture is in the back buffer, so read it before the buffers are swapped; after
  // that its contents are undefined.
  if (impl_->outFbo == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4u;
  // GL returns rows from the bottom up, while pictures here run from the top down: at height 720,
  // row 0 is copied from row 719.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                rgba.data() + static_cast<std::size_t>(y) * row);
  // Blending leaves arbitrary alpha in the target, which would make parts of a saved picture
  // see-through.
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

// Holds one request; a new one replaces it. `frame` counts frames shown, starting at 1, and a
// number already passed takes the next frame.
void GlRenderer::RequestScreenshot(std::string path, std::int64_t frame) {
  impl_->screenshotPath = std::move(path);
  impl_->screenshotFrame = frame;
  impl_->screenshotDone = false;
}

bool GlRenderer::screenshotDone() const { return impl_->screenshotDone; }

// Waits until GL has carried out the work given to it so far.
void GlRenderer::Finish() const {
  if (impl_->ready) glFinish();
}

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }

GlRenderer::Options& GlRenderer::options() { return impl_->opt; }

// The width that the last frame's 3D view really had, relative to the output: 1088 of 1280 gives
// 0.85. Without a target of its own the view was drawn at full size.
float GlRenderer::viewScale() const {
  if (!impl_->hasFrame || impl_->outW <= 0) return 1.f;
  return impl_->viewW > 0 ? static_cast<float>(impl_->viewW) / static_cast<float>(impl_->outW) : 1.f;
}

std::string GlRenderer::description() const {
  if (!impl_->ready) return "not started";
  // glGetString returns null on an error, hence the question marks.
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

}  // namespace tq
