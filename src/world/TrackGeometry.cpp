#include "world/TrackGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"
#include "vehicle/TrackRoute.h"

namespace tq {

namespace {

// The corner order alone decides which side is the front: swapping the a-b pair with the c-d pair
// turns the quad over. The callers below rely on this to face skirts and rails outwards or
// inwards.
void Quad(std::vector<std::uint32_t>& idx, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // a-b along one edge, c-d the opposite edge; clockwise seen from the front.
  idx.insert(idx.end(), {a, b, c, c, b, d});
}

std::uint32_t Add(Mesh& m, const Vec3& v) {
  m.vertices.push_back(v);
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

}  // namespace

// The stretch is half-open, so of two stretches that meet at a point only the later one holds it.
// With 20 points, a stretch from 18 to 22 wraps to 18 and 2; the ends are then in reverse order,
// and u = 19 or u = 1 lies inside while u = 2 does not.
bool InStretch(const Stretch& s, float u, int pointCount) {
  const float n = static_cast<float>(pointCount);
  auto wrap = [n](float v) {
    v = std::fmod(v, n);
    return v < 0.f ? v + n : v;
  };
  const float from = wrap(s.from), to = wrap(s.to);
  u = wrap(u);
  // Uses the unwrapped ends: a full lap from 0 to 20 would wrap to 0 and 0 and count as empty.
  if (s.to - s.from >= n) return true;
  return from <= to ? (u >= from && u < to) : (u >= from || u < to);
}

std::vector<ShortcutStrip> ShortcutStrips(const TrackPath& path, const TrackData& track) {
  constexpr float kStep = 2.f, kMouth = 14.f;  // metres between points; of the widening at each end
  constexpr float kLead = 0.5f;                // the bend's pull along the road at each end, share of the chord
  constexpr int kBendPoints = 24;
  std::vector<ShortcutStrip> out;
  for (const Shortcut& c : track.shortcuts) {
    const PathSample from = path.AtParam(c.from), to = path.AtParam(c.to);
    std::vector<Vec3> corners{from.centre};
    for (const Vec3& v : c.via) corners.push_back({v.x, 0.f, v.z});
    if (c.via.empty()) {
      // Without points of its own the strip bends off along the road and
      // back onto it, so that it takes no sharper turn than the road.
      const float chord = Distance(from.centre, to.centre);
      const Vec3 t0 = Vec3{from.forward.x, 0.f, from.forward.z}.normalized() * (kLead * chord),
                 t1 = Vec3{to.forward.x, 0.f, to.forward.z}.normalized() * (kLead * chord);
      for (int k = 1; k < kBendPoints; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(kBendPoints), u2 = u * u, u3 = u2 * u;
        corners.push_back(from.centre * (2.f * u3 - 3.f * u2 + 1.f) + t0 * (u3 - 2.f * u2 + u) +
                          to.centre * (-2.f * u3 + 3.f * u2) + t1 * (u3 - u2));
      }
    }
    corners.push_back(to.centre);
    std::vector<float> runs{0.f};
    for (std::size_t i = 1; i < corners.size(); ++i)
      runs.push_back(runs.back() +
                     Distance(Vec3{corners[i].x, 0.f, corners[i].z}, Vec3{corners[i - 1].x, 0.f, corners[i - 1].z}));
    const float total = runs.back();
    ShortcutStrip strip;
    strip.from = path.DistanceOfParam(c.from);
    strip.to = path.DistanceOfParam(c.to);
    const int steps = std::max(1, static_cast<int>(std::ceil(total / kStep)));
    std::size_t corner = 0;
    for (int k = 0; k <= steps; ++k) {
      const float run = total * static_cast<float>(k) / static_cast<float>(steps);
      while (corner + 2 < corners.size() && runs[corner + 1] < run) ++corner;
      const float len = runs[corner + 1] - runs[corner];
      Vec3 p = Lerp(corners[corner], corners[corner + 1], len > 0.f ? (run - runs[corner]) / len : 0.f);
      // The height runs evenly from one end to the other.
      p.y = Lerp(from.centre.y, to.centre.y, total > 0.f ? run / total : 0.f);
      strip.line.push_back(p);
      const float mouth = std::min(run, total - run);
      const float roadWidth = run < 0.5f * total ? from.width : to.width;
      strip.widths.push_back(Lerp(roadWidth, std::min(c.width, roadWidth), mouth / kMouth));
    }
    out.push_back(std::move(strip));
  }
  return out;
}

// Where stretches overlap, the first one in the list wins.
std::string SurfaceAt(const TrackData& track, float u) {
  for (const auto& s : track.surfaces)
    if (InStretch(s, u, static_cast<int>(track.centreLine.size()))) return s.material;
  return track.roadMaterial;
}

MaterialMesh BuildRoadMesh(const TrackPath& path, const TrackData& track) {
  MaterialMesh out;
  out.mesh = std::make_shared<Mesh>();
  Mesh& m = *out.mesh;
  m.name = "Road";

  // Material list: the firm surface first, then each other named surface.
  std::vector<std::string> names{track.roadMaterial};
  for (const auto& s : track.surfaces)
    if (std::find(names.begin(), names.end(), s.material) == names.end()) names.push_back(s.material);
  const int kerb = static_cast<int>(names.size());
  for (const auto& n : names)
    out.materials.push_back(Material::Make(
        n, n == "dirt" ? track.dirtColor : (n == track.roadMaterial ? track.roadColor : track.dirtColor)));
  out.materials.push_back(Material::Make("kerb", track.kerbColor));
  std::vector<std::vector<std::uint32_t>> lists(names.size() + 1);

  const auto& ss = path.samples();
  const std::size_t n = ss.size();
  // Per sample: left, right on top; left, right at the floor.
  std::vector<std::uint32_t> L(n), R(n), LF(n), RF(n);
  for (std::size_t i = 0; i < n; ++i) {
    const PathSample& p = ss[i];
    const Vec3 l = p.centre - p.right * (p.width * 0.5f), r = p.centre + p.right * (p.width * 0.5f);
    L[i] = Add(m, l);
    R[i] = Add(m, r);
    LF[i] = Add(m, {l.x, std::min(0.f, l.y - 0.5f), l.z});
    RF[i] = Add(m, {r.x, std::min(0.f, r.y - 0.5f), r.z});
    m.colors.push_back(Color::White());
    m.colors.push_back(Color::White());
    m.colors.push_back(Color::White());
    m.colors.push_back(Color::White());
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    float mid = ss[i].u + 0.5f * ((j == 0 ? static_cast<float>(path.pointCount()) : ss[j].u) - ss[i].u);
    const std::string mat = SurfaceAt(track, mid);
    const auto it = std::find(names.begin(), names.end(), mat);
    auto& top = lists[static_cast<std::size_t>(it - names.begin())];
    Quad(top, L[i], L[j], R[i], R[j]);
    // Skirts face outwards: left side seen from the left, right from the right.
    auto& side = lists[static_cast<std::size_t>(kerb)];
    Quad(side, LF[i], LF[j], L[i], L[j]);
    Quad(side, R[i], R[j], RF[i], RF[j]);
  }
  // Shortcut strips: a top a little under the road's, where the two
  // overlap, so that the road is drawn, and skirts down to the floor.
  std::vector<std::uint32_t> stripTops;
  for (const ShortcutStrip& strip : ShortcutStrips(path, track)) {
    const std::size_t k = strip.line.size();
    std::vector<std::uint32_t> sl(k), sr(k), slf(k), srf(k);
    for (std::size_t i = 0; i < k; ++i) {
      const Vec3 prev = strip.line[i == 0 ? 0 : i - 1], next = strip.line[i + 1 < k ? i + 1 : i];
      const Vec3 dir = Vec3{next.x - prev.x, 0.f, next.z - prev.z}.normalized();
      const Vec3 right{dir.z, 0.f, -dir.x};
      const Vec3 c = strip.line[i] - Vec3{0.f, 0.02f, 0.f};
      const Vec3 l = c - right * (strip.widths[i] * 0.5f), r = c + right * (strip.widths[i] * 0.5f);
      sl[i] = Add(m, l);
      sr[i] = Add(m, r);
      slf[i] = Add(m, {l.x, std::min(0.f, l.y - 0.5f), l.z});
      srf[i] = Add(m, {r.x, std::min(0.f, r.y - 0.5f), r.z});
      for (int v = 0; v < 4; ++v) m.colors.push_back(Color::White());
      stripTops.insert(stripTops.end(), {sl[i], sr[i]});
    }
    for (std::size_t i = 0; i + 1 < k; ++i) {
      Quad(lists[0], sl[i], sl[i + 1], sr[i], sr[i + 1]);
      Quad(lists[static_cast<std::size_t>(kerb)], slf[i], slf[i + 1], sl[i], sl[i + 1]);
      Quad(lists[static_cast<std::size_t>(kerb)], sr[i], sr[i + 1], srf[i], srf[i + 1]);
    }
  }
  // The collider holds the road top only (the skirts lie behind the
  // barriers), with the same sub-mesh order; fewer triangles keep a rebuild
  // quick.
  out.collider = std::make_shared<Mesh>();
  Mesh& c = *out.collider;
  c.name = "Road collider";
  std::vector<std::uint32_t> remap(m.vertices.size(), 0);
  for (std::size_t i = 0; i < n; ++i) {
    remap[L[i]] = Add(c, m.vertices[L[i]]);
    remap[R[i]] = Add(c, m.vertices[R[i]]);
  }
  for (std::uint32_t v : stripTops) remap[v] = Add(c, m.vertices[v]);
  for (std::size_t s = 0; s + 1 < lists.size(); ++s) {
    std::vector<std::uint32_t> idx;
    idx.reserve(lists[s].size());
    for (auto v : lists[s]) idx.push_back(remap[v]);
    c.SetTriangles(static_cast<int>(s), std::move(idx));
  }
  for (std::size_t s = 0; s < lists.size(); ++s) m.SetTriangles(static_cast<int>(s), std::move(lists[s]));
  m.RecalculateNormals();
  return out;
}

MaterialMesh BuildBarrierMesh(const TrackPath& path, const TrackData& track) {
  MaterialMesh out;
  out.mesh = std::make_shared<Mesh>();
  out.mesh->name = "Barriers";
  out.materials.push_back(Material::Make("barrier", track.barrierColor));
  Mesh& m = *out.mesh;
  std::vector<std::uint32_t> idx, inner;
  const auto& ss = path.samples();
  const std::size_t n = ss.size();
  const float h = track.barrierHeight, thick = 0.4f, gap = 0.3f;
  auto inGap = [&](float u) {
    for (const auto& g : track.barrierGaps)
      if (InStretch(g, u, path.pointCount())) return true;
    return false;
  };
  const std::vector<ShortcutStrip> strips = ShortcutStrips(path, track);
  // A rail piece that crosses a strip leaves an opening a little wider than
  // it, so that a car a little off the strip's line meets no rail's end.
  constexpr float kRailClear = 1.5f;
  // Where a strip leaves or joins the road it is as wide as the road: only
  // the rail its line crosses opens, not the one across the road.
  auto onStrip = [&](const Vec3& p, float halfRoad) {
    for (const ShortcutStrip& strip : strips) {
      float fromLine = 0.f;
      if (strip.Clearance(p, nullptr, &fromLine) < kRailClear && fromLine < halfRoad) return true;
    }
    return false;
  };
  for (int side = -1; side <= 1; side += 2) {
    // Per sample: inner bottom, inner top, outer top, outer bottom.
    std::vector<std::uint32_t> ib(n), it(n), ot(n), ob(n);
    for (std::size_t i = 0; i < n; ++i) {
      const PathSample& p = ss[i];
      const Vec3 flat = Vec3{p.right.x, 0.f, p.right.z}.normalized();
      const Vec3 edge = p.centre + p.right * (static_cast<float>(side) * p.width * 0.5f);
      const Vec3 inner = edge + flat * (static_cast<float>(side) * gap);
      const Vec3 outer = inner + flat * (static_cast<float>(side) * thick);
      ib[i] = Add(m, inner - Vec3{0, 0.6f, 0});
      it[i] = Add(m, inner + Vec3{0, h, 0});
      ot[i] = Add(m, outer + Vec3{0, h, 0});
      ob[i] = Add(m, outer - Vec3{0, 0.6f, 0});
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const float mid = ss[i].u + 0.5f * ((j == 0 ? static_cast<float>(path.pointCount()) : ss[j].u) - ss[i].u);
      if (inGap(mid)) continue;
      if (!strips.empty() && onStrip((m.vertices[ib[i]] + m.vertices[ib[j]]) * 0.5f, 0.5f * ss[i].width)) continue;
      if (side > 0) {
        Quad(inner, ib[i], ib[j], it[i], it[j]);
        Quad(idx, ib[i], ib[j], it[i], it[j]);  // faces the road (towards -right)
        Quad(idx, it[i], it[j], ot[i], ot[j]);  // top
        Quad(idx, ot[i], ot[j], ob[i], ob[j]);  // outside
      } else {
        Quad(inner, it[i], it[j], ib[i], ib[j]);
        Quad(idx, it[i], it[j], ib[i], ib[j]);
        Quad(idx, ot[i], ot[j], it[i], it[j]);
        Quad(idx, ob[i], ob[j], ot[i], ot[j]);
      }
    }
  }
  // Cars only ever meet the faces turned to the road.
  out.collider = std::make_shared<Mesh>();
  out.collider->name = "Barrier collider";
  out.collider->vertices = m.vertices;
  out.collider->SetTriangles(0, std::move(inner));
  m.SetTriangles(0, std::move(idx));
  m.RecalculateNormals();
  return out;
}

// Only six vertices, shared by all faces. The slope runs from -0.05 at the front up to height at
// the lip, and the underside from -0.05 down to -0.3.
std::shared_ptr<Mesh> BuildRampMesh(float length, float height, float width) {
  auto mesh = std::make_shared<Mesh>();
  Mesh& m = *mesh;
  m.name = "Ramp";
  const float w = width * 0.5f;
  // Low front edge at z = 0, lip at z = length; the base sits a little below
  // the road so its front edge never catches a wheel.
  const std::uint32_t fl = Add(m, {-w, -0.05f, 0.f}), fr = Add(m, {w, -0.05f, 0.f});
  const std::uint32_t tl = Add(m, {-w, height, length}), tr = Add(m, {w, height, length});
  const std::uint32_t bl = Add(m, {-w, -0.3f, length}), br = Add(m, {w, -0.3f, length});
  std::vector<std::uint32_t> idx;
  Quad(idx, fl, tl, fr, tr);            // slope
  Quad(idx, tr, tl, br, bl);            // back face (drop)
  idx.insert(idx.end(), {fl, bl, tl});  // left side
  idx.insert(idx.end(), {fr, tr, br});  // right side
  Quad(idx, fr, br, fl, bl);            // bottom
  m.SetTriangles(0, std::move(idx));
  m.RecalculateNormals();
  return mesh;
}

Pose PlaceOnRoad(const TrackPath& path, const Placement& place) {
  const Quat roll = Quat::Euler(0.f, 0.f, place.roll);
  if (!place.onRoad) return {place.position, Quat::Euler(0.f, place.yaw, 0.f) * roll};
  const PathSample p = path.AtParam(place.at);
  Pose out;
  out.position = p.centre + p.right * place.offset + Vec3{0.f, place.lift, 0.f};
  // Applied from right to left: roll about the object's own axis, then the road's heading, then
  // yaw about the vertical. The heading is flattened, so objects stay upright on hills and banks,
  // and a yaw of 90 sets them across the road.
  out.rotation =
      Quat::AngleAxis(place.yaw, Vec3::up()) * Quat::LookRotation(Vec3{p.forward.x, 0.f, p.forward.z}) * roll;
  return out;
}

}  // namespace tq
