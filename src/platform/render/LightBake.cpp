#include "platform/render/LightBake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace tq {

namespace {

constexpr float kLift = 0.01f;          // rays start this far off the surface, metres
constexpr float kSunReach = 1000.f;     // metres; past this nothing shadows
constexpr int kSunRays = 4;             // per vertex, over the sun's cone
constexpr int kAoRays = 9;              // per vertex, over the hemisphere
constexpr float kProbeSpacing = 0.5f;   // metres between the samples that decide a split
constexpr int kMaxProbeSteps = 8;       // per edge, so a huge face cannot stall the bake
constexpr float kSplitFacingUp = 0.5f;  // least upward normal of a face that is split
constexpr float kGoldenAngle = 2.39996323f;

struct BakeTri {
  Vec3 a, e1, e2;
};

struct BakeNode {
  Vec3 lo, hi;
  int first = 0, count = 0;  // leaf: triangles [first, first + count); inner: count 0, children first and first + 1
};

bool HitsBox(const Vec3& o, const Vec3& inv, const Vec3& lo, const Vec3& hi, float tmax) {
  float t0 = 0.f, t1 = tmax;
  for (int k = 0; k < 3; ++k) {
    float a = (lo[k] - o[k]) * inv[k], b = (hi[k] - o[k]) * inv[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// Möller–Trumbore; the distance along d, or a negative number.
float HitTriangle(const BakeTri& t, const Vec3& o, const Vec3& d) {
  const Vec3 p = Cross(d, t.e2);
  const float det = Dot(t.e1, p);
  if (std::fabs(det) < 1e-12f) return -1.f;
  const float inv = 1.f / det;
  const Vec3 s = o - t.a;
  const float u = Dot(s, p) * inv;
  if (u < 0.f || u > 1.f) return -1.f;
  const Vec3 q = Cross(s, t.e1);
  const float v = Dot(d, q) * inv;
  if (v < 0.f || u + v > 1.f) return -1.f;
  return Dot(t.e2, q) * inv;
}

// An orthonormal pair across n.
void Across(const Vec3& n, Vec3& u, Vec3& v) {
  u = (std::fabs(n.y) < 0.9f ? Cross(n, Vec3{0.f, 1.f, 0.f}) : Cross(n, Vec3{1.f, 0.f, 0.f})).normalized();
  v = Cross(n, u);
}

struct Corner {
  Vec3 p;  // mesh space
  Color c;
  Vec2 uv;
};

Corner Mid(const Corner& a, const Corner& b) {
  return {(a.p + b.p) * 0.5f,
          Color((a.c.r + b.c.r) * 0.5f, (a.c.g + b.c.g) * 0.5f, (a.c.b + b.c.b) * 0.5f, (a.c.a + b.c.a) * 0.5f),
          {(a.uv.x + b.uv.x) * 0.5f, (a.uv.y + b.uv.y) * 0.5f}};
}

struct WorkTri {
  std::array<Corner, 3> k;
  int subMesh = 0;
  bool settled = false;  // its light does not change across it
};

// An edge by the exact bits of its two end points, in either order.
struct EdgeKey {
  std::array<std::uint32_t, 6> bits;
  bool operator==(const EdgeKey&) const = default;
};
struct EdgeHash {
  std::size_t operator()(const EdgeKey& k) const {
    // 64-bit FNV-1a, also where std::size_t is 32 bits (the browser build).
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
EdgeKey KeyOf(const Vec3& a, const Vec3& b) {
  std::array<std::uint32_t, 3> x, y;
  std::memcpy(x.data(), &a, sizeof x);
  std::memcpy(y.data(), &b, sizeof y);
  if (y < x) std::swap(x, y);
  return {{x[0], x[1], x[2], y[0], y[1], y[2]}};
}

// A world point and its face's outward normal.
struct Probe {
  Vec3 p, n;
};

// Runs f(i) for i in [0, n) on up to `threads` threads; each i is independent.
template <class F>
void ParallelFor(std::size_t n, int threads, F f) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  threads = 1;
#endif
  const std::size_t t = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1, n / 256 + 1);
  if (t <= 1) {
    for (std::size_t i = 0; i < n; ++i) f(i);
    return;
  }
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < t; ++w)
    pool.emplace_back([&, w] {
      for (std::size_t i = w; i < n; i += t) f(i);
    });
  for (auto& th : pool) th.join();
}

}  // namespace

class LightBake::Tracer {
 public:
  std::vector<BakeTri> tris;
  std::vector<BakeNode> nodes;

  void Build() {
    nodes.clear();
    if (tris.empty()) return;
    nodes.reserve(tris.size() * 2 / 3 + 1);
    nodes.push_back({});
    BuildNode(0, 0, static_cast<int>(tris.size()));
  }

  // Distance to the nearest hit within tmax (tmax when there is none); with
  // `any`, the first hit found.
  float Cast(const Vec3& o, const Vec3& d, float tmax, bool any) const {
    if (nodes.empty()) return tmax;
    const Vec3 inv{1.f / (d.x != 0.f ? d.x : 1e-20f), 1.f / (d.y != 0.f ? d.y : 1e-20f),
                   1.f / (d.z != 0.f ? d.z : 1e-20f)};
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    float best = tmax;
    while (top > 0) {
      const BakeNode& n = nodes[static_cast<std::size_t>(stack[--top])];
      if (!HitsBox(o, inv, n.lo, n.hi, best)) continue;
      if (n.count > 0) {
        for (int i = n.first; i < n.first + n.count; ++i) {
          const float t = HitTriangle(tris[static_cast<std::size_t>(i)], o, d);
          if (t > 0.f && t < best) {
            best = t;
            if (any) return best;
          }
        }
      } else if (top + 2 <= 64) {
        stack[top++] = n.first;
        stack[top++] = n.first + 1;
      }
    }
    return best;
  }

 private:
  void BuildNode(std::size_t at, int first, int count) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f}, clo = lo, chi = hi;
    for (int i = first; i < first + count; ++i) {
      const BakeTri& t = tris[static_cast<std::size_t>(i)];
      for (const Vec3& p : {t.a, t.a + t.e1, t.a + t.e2}) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      const Vec3 c = t.a + (t.e1 + t.e2) * (1.f / 3.f);
      clo = {std::min(clo.x, c.x), std::min(clo.y, c.y), std::min(clo.z, c.z)};
      chi = {std::max(chi.x, c.x), std::max(chi.y, c.y), std::max(chi.z, c.z)};
    }
    nodes[at].lo = lo;
    nodes[at].hi = hi;
    const Vec3 ext = chi - clo;
    if (count <= 4 || std::max({ext.x, ext.y, ext.z}) <= 0.f) {
      nodes[at].first = first;
      nodes[at].count = count;
      return;
    }
    const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    const int mid = first + count / 2;
    std::nth_element(tris.begin() + first, tris.begin() + mid, tris.begin() + first + count,
                     [axis](const BakeTri& a, const BakeTri& b) {
                       return (a.a + (a.e1 + a.e2) * (1.f / 3.f))[axis] < (b.a + (b.e1 + b.e2) * (1.f / 3.f))[axis];
                     });
    const std::size_t left = nodes.size();
    nodes.push_back({});
    nodes.push_back({});
    nodes[at].first = static_cast<int>(left);
    nodes[at].count = 0;
    BuildNode(left, first, mid - first);
    BuildNode(left + 1, mid, first + count - mid);
  }
};

LightBake::~LightBake() = default;

LightBake::LightBake(const std::vector<Input>& inputs, const Vec3& sunDirection, const Settings& settings)
    : tracer_(std::make_unique<Tracer>()), toSun_((sunDirection * -1.f).normalized()), settings_(settings) {
  // Every caster in world space.
  for (const Input& in : inputs) {
    if (!in.mesh) continue;
    const Mesh& m = *in.mesh;
    sourceTriangles_ += m.triangleCount();
    for (int s = 0; s < m.subMeshCount(); ++s) {
      if (static_cast<std::size_t>(s) < in.castsFrom.size() && !in.castsFrom[static_cast<std::size_t>(s)]) continue;
      const auto& idx = m.GetTriangles(s);
      for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= m.vertices.size() || idx[i + 1] >= m.vertices.size() || idx[i + 2] >= m.vertices.size()) continue;
        const Vec3 a = in.model.TransformPoint(m.vertices[idx[i]]);
        const Vec3 b = in.model.TransformPoint(m.vertices[idx[i + 1]]);
        const Vec3 c = in.model.TransformPoint(m.vertices[idx[i + 2]]);
        if (Cross(b - a, c - a).sqrMagnitude() > 1e-14f) tracer_->tris.push_back({a, b - a, c - a});
      }
    }
  }
  tracer_->Build();

  // Fixed ray patterns: a spiral over the sun's disc and a cosine-weighted
  // one over the hemisphere.
  Vec3 su, sv;
  Across(toSun_, su, sv);
  std::array<Vec3, kSunRays> sunRays;
  const float spread = std::tan(std::max(settings_.penumbra, 0.f));
  for (int i = 0; i < kSunRays; ++i) {
    const float r = std::sqrt((static_cast<float>(i) + 0.5f) / kSunRays) * spread,
                a = kGoldenAngle * static_cast<float>(i);
    sunRays[static_cast<std::size_t>(i)] = (toSun_ + su * (r * std::cos(a)) + sv * (r * std::sin(a))).normalized();
  }
  std::array<Vec3, kAoRays> aoLocal;
  for (int i = 0; i < kAoRays; ++i) {
    const float r = std::sqrt((static_cast<float>(i) + 0.5f) / kAoRays), a = kGoldenAngle * static_cast<float>(i);
    aoLocal[static_cast<std::size_t>(i)] = {r * std::cos(a), r * std::sin(a), std::sqrt(std::max(0.f, 1.f - r * r))};
  }
  const Tracer& tr = *tracer_;
  const Settings& st = settings_;
  const Vec3 toSun = toSun_;
  // (sun share, ambient occlusion) at a probe; `fine` casts every ray, else one of each kind.
  auto sample = [&](const Probe& pr, bool fine) -> Vec2 {
    if (pr.n.sqrMagnitude() < 0.5f) return {1.f, 1.f};
    const Vec3 o = pr.p + pr.n * kLift;
    float sun = 1.f;
    if (Dot(pr.n, toSun) > 0.f) {
      int open = 0;
      const int n = fine ? kSunRays : 1;
      for (int i = 0; i < n; ++i)
        if (tr.Cast(o, fine ? sunRays[static_cast<std::size_t>(i)] : toSun, kSunReach, true) >= kSunReach) ++open;
      sun = static_cast<float>(open) / static_cast<float>(n);
    }
    if (!fine) return {sun, 1.f};
    Vec3 u, v;
    Across(pr.n, u, v);
    float occ = 0.f;
    int cast = 0;
    for (int i = 0; i < kAoRays; ++i, ++cast) {
      const Vec3& l = aoLocal[static_cast<std::size_t>(i)];
      const Vec3 d = u * l.x + v * l.y + pr.n * l.z;
      const float t = tr.Cast(o, d, st.aoDistance, false);
      occ += 1.f - t / st.aoDistance;
    }
    return {sun, 1.f - st.aoStrength * occ / static_cast<float>(cast)};
  };

  for (const Input& in : inputs) {
    auto out = std::make_shared<Mesh>();
    baked_.push_back(out);
    if (!in.mesh) continue;
    const Mesh& m = *in.mesh;
    out->name = m.name + " (baked)";
    const bool hasColors = m.colors.size() == m.vertices.size(), hasUvs = m.uvs.size() == m.vertices.size();
    // Normals go to the world by the inverse transpose; a mirroring pose
    // flips the winding, so the normal of the cross is flipped back.
    const Mat4 inv = in.model.Inverse();
    auto worldNormal = [&](const WorkTri& t) {
      const Vec3 n = Cross(t.k[1].p - t.k[0].p, t.k[2].p - t.k[0].p);
      const Vec3 w{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                   inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                   inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
      return w.sqrMagnitude() > 1e-20f ? w.normalized() : Vec3{};
    };
    std::vector<WorkTri> tris;
    for (int s = 0; s < m.subMeshCount(); ++s) {
      const auto& idx = m.GetTriangles(s);
      for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        WorkTri t;
        t.subMesh = s;
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
          const std::uint32_t vi = idx[i + static_cast<std::size_t>(k)];
          if (vi >= m.vertices.size()) {
            ok = false;
            break;
          }
          t.k[static_cast<std::size_t>(k)] = {m.vertices[vi], hasColors ? m.colors[vi] : Color::White(),
                                              hasUvs ? m.uvs[vi] : Vec2{}};
        }
        if (ok) tris.push_back(t);
      }
    }

    auto worldLength = [&](const Vec3& a, const Vec3& b) {
      return Distance(in.model.TransformPoint(a), in.model.TransformPoint(b));
    };
    const std::size_t cap = static_cast<std::size_t>(m.triangleCount()) * 5 / 4 + 400;
    bool growthCapped = false;
    for (int level = 0; level < st.maxLevels; ++level) {
      growthCapped = tris.size() > cap;
      // Probe every face not yet known to be even on a grid about
      // kProbeSpacing apart: a shadow falling inside a large face splits it.
      std::vector<Probe> probes;
      std::vector<std::size_t> firstProbe(tris.size() + 1, 0);
      for (std::size_t ti = 0; ti < tris.size(); ++ti) {
        firstProbe[ti] = probes.size();
        WorkTri& t = tris[ti];
        if (t.settled) continue;
        const Vec3 n = worldNormal(t);
        // A face turned from the sun gets none of it: nothing to split for.
        // Walls and sides keep their own vertices too: the shadows a player
        // reads are those on the floor, the road and the table tops.
        if (Dot(n, toSun) <= 0.f || n.y < kSplitFacingUp) {
          t.settled = true;
          continue;
        }
        const float longest = std::max(
            {worldLength(t.k[0].p, t.k[1].p), worldLength(t.k[1].p, t.k[2].p), worldLength(t.k[2].p, t.k[0].p)});
        // Small faces keep their own vertices: splitting them would cost
        // more triangles than the picture gains.
        if (longest < (level == 0 ? st.splitFrom : st.minEdge)) {
          t.settled = true;
          continue;
        }
        const int steps =
            std::clamp(2 * static_cast<int>(std::ceil(longest / (2.f * kProbeSpacing))), 2, kMaxProbeSteps);
        for (int i = 0; i <= steps; ++i)
          for (int j = 0; i + j <= steps; ++j) {
            const float a = static_cast<float>(i) / static_cast<float>(steps),
                        b = static_cast<float>(j) / static_cast<float>(steps);
            const Vec3 p = t.k[0].p + (t.k[1].p - t.k[0].p) * a + (t.k[2].p - t.k[0].p) * b;
            probes.push_back({in.model.TransformPoint(p), n});
          }
      }
      firstProbe[tris.size()] = probes.size();
      if (probes.empty()) break;
      std::vector<Vec2> values(probes.size());
      ParallelFor(probes.size(), st.threads, [&](std::size_t i) { values[i] = sample(probes[i], false); });

      std::unordered_set<EdgeKey, EdgeHash> split;
      for (std::size_t ti = 0; ti < tris.size(); ++ti) {
        WorkTri& t = tris[ti];
        if (t.settled) continue;
        float lo0 = 2.f, hi0 = -1.f, lo1 = 2.f, hi1 = -1.f;
        for (std::size_t i = firstProbe[ti]; i < firstProbe[ti + 1]; ++i) {
          lo0 = std::min(lo0, values[i].x), hi0 = std::max(hi0, values[i].x);
          lo1 = std::min(lo1, values[i].y), hi1 = std::max(hi1, values[i].y);
        }
        // Only the sun's edges split faces: the occlusion is a soft term
        // that the source's own vertices carry well enough.
        (void)lo1, (void)hi1;
        if (hi0 - lo0 <= st.maxChange || growthCapped) {
          t.settled = true;
          continue;
        }
        for (int e = 0; e < 3; ++e) {
          const Vec3& a = t.k[static_cast<std::size_t>(e)].p;
          const Vec3& b = t.k[static_cast<std::size_t>((e + 1) % 3)].p;
          if (worldLength(a, b) >= st.minEdge) split.insert(KeyOf(a, b));
        }
      }
      if (split.empty()) break;
      // Each face is split along its marked edges; a neighbour sharing a
      // marked edge splits it at the same midpoint, so no cracks open.
      std::vector<WorkTri> next;
      next.reserve(tris.size() * 2);
      for (const WorkTri& t : tris) {
        bool mark[3];
        int marks = 0;
        for (int e = 0; e < 3; ++e) {
          mark[e] =
              split.count(KeyOf(t.k[static_cast<std::size_t>(e)].p, t.k[static_cast<std::size_t>((e + 1) % 3)].p)) > 0;
          marks += mark[e] ? 1 : 0;
        }
        if (marks == 0) {
          next.push_back(t);
          continue;
        }
        // Turn the corners so that the marked edges come first (edge 0 is k0-k1).
        int r = 0;
        if (marks == 1) r = mark[0] ? 0 : mark[1] ? 1 : 2;
        else if (marks == 2) r = !mark[2] ? 0 : !mark[0] ? 1 : 2;
        const Corner& p0 = t.k[static_cast<std::size_t>(r)];
        const Corner& p1 = t.k[static_cast<std::size_t>((r + 1) % 3)];
        const Corner& p2 = t.k[static_cast<std::size_t>((r + 2) % 3)];
        auto add = [&](const Corner& a, const Corner& b, const Corner& c) {
          WorkTri w;
          w.k = {a, b, c};
          w.subMesh = t.subMesh;
          w.settled = t.settled;
          next.push_back(w);
        };
        const Corner m01 = Mid(p0, p1);
        if (marks == 1) {
          add(p0, m01, p2);
          add(m01, p1, p2);
        } else if (marks == 2) {
          const Corner m12 = Mid(p1, p2);
          add(m01, p1, m12);
          add(p0, m01, m12);
          add(p0, m12, p2);
        } else {
          const Corner m12 = Mid(p1, p2), m20 = Mid(p2, p0);
          add(p0, m01, m20);
          add(m01, p1, m12);
          add(m20, m12, p2);
          add(m01, m12, m20);
        }
      }
      tris = std::move(next);
    }

    // The finished faces, grouped by sub-mesh, three vertices each with the
    // full set of rays.
    std::stable_sort(tris.begin(), tris.end(),
                     [](const WorkTri& a, const WorkTri& b) { return a.subMesh < b.subMesh; });
    // Faces meeting at a corner in one plane share its sample.
    std::vector<Probe> corners;
    std::vector<std::uint32_t> cornerOf;
    cornerOf.reserve(tris.size() * 3);
    std::unordered_map<EdgeKey, std::uint32_t, EdgeHash> unique;
    for (const WorkTri& t : tris) {
      const Vec3 n = worldNormal(t);
      const Vec3 nq{std::round(n.x * 1000.f), std::round(n.y * 1000.f), std::round(n.z * 1000.f)};
      for (const Corner& k : t.k) {
        auto [at, fresh] = unique.try_emplace(KeyOf(k.p, nq), static_cast<std::uint32_t>(corners.size()));
        if (fresh) corners.push_back({in.model.TransformPoint(k.p), n});
        cornerOf.push_back(at->second);
      }
    }
    std::vector<Vec2> cornerLight(corners.size());
    ParallelFor(corners.size(), st.threads, [&](std::size_t i) { cornerLight[i] = sample(corners[i], true); });
    out->light.reserve(cornerOf.size());
    for (std::uint32_t c : cornerOf) out->light.push_back(cornerLight[c]);
    out->vertices.reserve(corners.size());
    std::vector<std::vector<std::uint32_t>> subs(static_cast<std::size_t>(std::max(m.subMeshCount(), 1)));
    for (const WorkTri& t : tris)
      for (const Corner& k : t.k) {
        subs[static_cast<std::size_t>(t.subMesh)].push_back(static_cast<std::uint32_t>(out->vertices.size()));
        out->vertices.push_back(k.p);
        if (hasColors) out->colors.push_back(k.c);
        if (hasUvs) out->uvs.push_back(k.uv);
      }
    out->SetSubMeshCount(static_cast<int>(subs.size()));
    for (std::size_t s = 0; s < subs.size(); ++s) out->SetTriangles(static_cast<int>(s), std::move(subs[s]));
    out->MarkChanged();
    bakedTriangles_ += out->triangleCount();
  }
}

float LightBake::SunShareAt(const Vec3& p, float radius) const {
  Vec3 u, v;
  Across(toSun_, u, v);
  const float r = radius * 0.5f;
  const Vec3 at[5] = {p, p + u * r, p - u * r, p + v * r, p - v * r};
  int open = 0;
  for (const Vec3& q : at)
    if (tracer_->Cast(q, toSun_, kSunReach, true) >= kSunReach) ++open;
  return static_cast<float>(open) / 5.f;
}

}  // namespace tq
