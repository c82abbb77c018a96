/*
 * Builds the low-poly dressing of a track as vertex-coloured meshes: road paint, finish line,
 * furniture and clutter, plus sky and light settings and a few helper meshes. The model functions
 * put boxes, prisms and quads into a LowPoly, which collects faces in a movable frame and hands
 * its indices to the mesh in Finish. Dressing data turns names into builders, and Scatter keeps
 * random pieces off the road and apart. BuildTrackDecor runs it all from one generator seeded by
 * the track index, so the order of the draws decides the result and must stay fixed for a track to
 * look the same.
 */
#include "world/TrackDecor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/MathUtil.h"
#include "platform/math/Quat.h"
#include "vehicle/TrackRoute.h"
#include "world/DressingData.h"
#include "world/TrackGeometry.h"

namespace tq {

namespace {

// Small local generator: the dressing must not draw from the game's random
// stream, or building a track would change the race that follows.
struct Rng {
  // Must not be zero: the shifts and xors in value() turn zero into zero, and every later draw
  // would then be 0.
  std::uint32_t s;
  // Unsigned arithmetic wraps, so any seed is accepted. The multiply spreads neighbouring seeds,
  // such as those of consecutive tracks, far apart.
  explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  // One xorshift step, then the low 24 bits over 2^24. A float holds 24 bits exactly, so the
  // result runs from 0 up to but not including 1.
  float value() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xffffff) / 16777216.f;
  }
  float range(float a, float b) { return a + (b - a) * value(); }
  // Index from 0 to n - 1, for n of at least 1. A draw of 0.4 with n = 8 gives 3.2, so index 3;
  // the min holds the upper bound whatever the rounding does.
  int pick(int n) { return std::min(n - 1, static_cast<int>(value() * static_cast<float>(n))); }
};

// A factor above 1 lightens and one below 1 darkens. Channels are capped at 1 so a lightened
// colour stays in range, and alpha is left as it was.
Color Shade(Color c, float f) { return {std::min(c.r * f, 1.f), std::min(c.g * f, 1.f), std::min(c.b * f, 1.f), c.a}; }

// Flat-shaded, vertex-coloured mesh assembly in a movable local frame.
class LowPoly {
 public:
  // Keeps a reference, so the mesh must outlive this object. Vertices go into the mesh at once,
  // while the indices wait here until Finish.
  explicit LowPoly(Mesh& m) : m_(m) {}

  // Starts a fresh model: open nested frames are dropped and the scale returns to 1. SetScale
  // therefore has to come after SetFrame, and its effect ends at the next SetFrame.
  void SetFrame(Vec3 origin, float yawDeg) {
    stack_.clear();
    scale_ = {1.f, 1.f, 1.f};
    origin_ = origin;
    rot_ = Quat::AngleAxis(yawDeg, Vec3::up());
  }
  void SetFrame(Vec3 origin, Quat rotation) {
    // Does the reset of stack and scale; the yaw of 0 it sets is replaced straight after.
    SetFrame(origin, 0.f);
    rot_ = rotation;
  }
  // Nested frame for a part built by another model (chairs round a table).
  void Push(Vec3 local, float yawDeg) {
    // The scale is not saved, so it goes on applying inside the nested frame and after Pop.
    stack_.push_back({origin_, rot_});
    // Must come before the rotation changes, because W places the local point with the parent's
    // rotation.
    origin_ = W(local);
    rot_ = rot_ * Quat::AngleAxis(yawDeg, Vec3::up());
  }
  // Needs a matching Push since the last SetFrame, as back() on an empty stack is undefined.
  void Pop() {
    origin_ = stack_.back().first;
    rot_ = stack_.back().second;
    stack_.pop_back();
  }
  // Stretches what follows (a model made at one size fitted to another).
  void SetScale(Vec3 s) { scale_ = s; }
  // Local to world: stretch along the frame's own axes, then turn, then move. Subtracting W of the
  // origin from W of a direction leaves just the direction, which Shed and Prism make use of.
  Vec3 W(Vec3 local) const { return origin_ + rot_ * Vec3{local.x * scale_.x, local.y * scale_.y, local.z * scale_.z}; }

  // Convex polygon in world space, fanned; turned to face `outward`.
  void Face(const std::vector<Vec3>& p, Vec3 outward, Color c) {
    // Each face adds its own copies of its corners, even where faces meet, so that every corner
    // can carry the flat normal and colour of its face.
    const auto base = static_cast<std::uint32_t>(m_.vertices.size());
    // The first three points define the normal for the whole face, so they must not lie on one
    // line and the polygon should be flat.
    Vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
    // Just the sign counts, so `outward` may be rough and of any length, but it must not lie in
    // the plane of the face, where the sign is meaningless.
    const bool flip = Dot(n, outward) < 0.f;
    n = n.normalized();
    if (flip) n = n * -1.f;
    for (const Vec3& v : p) {
      m_.vertices.push_back(v);
      m_.normals.push_back(n);
      m_.colors.push_back(c);
    }
    // Four corners give the triangles 0 1 2 and 0 2 3; when flipped they become 0 2 1 and 0 3 2,
    // so the winding agrees with the reversed normal.
    for (std::uint32_t i = 1; i + 1 < p.size(); ++i) {
      if (flip) idx_.insert(idx_.end(), {base, base + i + 1, base + i});
      else idx_.insert(idx_.end(), {base, base + i, base + i + 1});
    }
  }

  // Box centred at `c` (local), turned `yaw` degrees more than the frame.
  void Box(Vec3 c, Vec3 size, Color col, float yaw = 0.f, bool bottom = false) {
    const Quat r = rot_ * Quat::AngleAxis(yaw, Vec3::up());
    // The scale is applied to the size here and to the centre in W. It stretches the box along its
    // own edges, after any extra yaw, so a turned box stays a box.
    const Vec3 h = Vec3{size.x * scale_.x, size.y * scale_.y, size.z * scale_.z} * 0.5f, o = W(c);
    auto P = [&](float x, float y, float z) { return o + r * Vec3{x * h.x, y * h.y, z * h.z}; };
    const Vec3 ax = r * Vec3::right(), ay = Vec3::up(), az = r * Vec3::forward();
    // The sides are a little darker than the top, so that edges read even under flat light.
    const Color side = Shade(col, 0.93f);
    Face({P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1)}, ay, col);
    Face({P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1)}, az * -1.f, side);
    Face({P(-1, -1, 1), P(-1, 1, 1), P(1, 1, 1), P(1, -1, 1)}, az, side);
    Face({P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), P(-1, -1, 1)}, ax * -1.f, side);
    Face({P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1)}, ax, side);
    // The underside is skipped by default because most models stand on something; BuildRoomMeshes
    // asks for it, since its pieces can hang or tilt.
    if (bottom) Face({P(-1, -1, -1), P(-1, -1, 1), P(1, -1, 1), P(1, -1, -1)}, ay * -1.f, side);
  }

  // Upright prism or frustum: base centre `c` (local), radii at the bottom
  // and the top (top 0 makes a cone).
  void Cyl(Vec3 c, float r0, float r1, float height, int sides, Color col, float turn = 0.f) {
    // The x scale serves for the radius in both directions, which keeps the shape round. A
    // different z scale moves the centre but does not flatten the ring.
    r0 *= scale_.x;
    r1 *= scale_.x;
    height *= scale_.y;
    // The axis is world up and the ring uses world directions: the frame moves the base centre but
    // neither tilts nor turns the body. Prism is the one that follows the frame.
    const Vec3 b = W(c), t = b + Vec3{0.f, height, 0.f};
    std::vector<Vec3> lo, hi;
    for (int i = 0; i < sides; ++i) {
      // `turn` is in radians, unlike the yaw of Box and FloorRect, which is in degrees.
      const float a = turn + 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      const Vec3 d{std::cos(a), 0.f, std::sin(a)};
      lo.push_back(b + d * r0);
      hi.push_back(t + d * r1);
    }
    for (int i = 0; i < sides; ++i) {
      const int j = (i + 1) % sides;
      const Vec3 mid = (lo[static_cast<std::size_t>(i)] + lo[static_cast<std::size_t>(j)]) * 0.5f - b;
      // Tilts the outward hint up when the body narrows and down when it widens. Radii 7 and 4,
      // for instance, add 1.5 upwards.
      const Vec3 out = mid + Vec3{0.f, (r0 - r1) * 0.5f, 0.f};
      // With a top radius near zero the two upper corners coincide, and a quad would give Face a
      // zero normal, so each side becomes a triangle to the tip. The cosine of the side number
      // varies the shade between 0.8 and 1.0 to make the facets visible.
      if (r1 > 0.001f)
        Face({lo[static_cast<std::size_t>(i)], hi[static_cast<std::size_t>(i)], hi[static_cast<std::size_t>(j)],
              lo[static_cast<std::size_t>(j)]},
             out, Shade(col, 0.9f + 0.1f * std::cos(static_cast<float>(i))));
      else
        Face({lo[static_cast<std::size_t>(i)], t, lo[static_cast<std::size_t>(j)]}, out,
             Shade(col, 0.9f + 0.1f * std::cos(static_cast<float>(i))));
    }
    // A cone needs no lid, and the bottom is left open in either case.
    if (r1 > 0.001f) Face(hi, Vec3::up(), col);
  }

  // Closed prism along the frame's up axis, centred on its origin, `size`
  // across, up and deep (a round piece of a plain room).
  void Prism(Vec3 size, int sides, Color col) {
    std::vector<Vec3> lo, hi;
    for (int i = 0; i < sides; ++i) {
      const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      const float x = std::cos(a) * size.x * 0.5f, z = std::sin(a) * size.z * 0.5f;
      // Passing each ring point through W lets the prism lean with the frame, and size.x and
      // size.z may differ to give an oval.
      lo.push_back(W({x, -size.y * 0.5f, z}));
      hi.push_back(W({x, size.y * 0.5f, z}));
    }
    const Vec3 c = W({});
    for (std::size_t i = 0; i < lo.size(); ++i) {
      const std::size_t j = (i + 1) % lo.size();
      // The middle of the quad's diagonal, seen from the prism's centre, points outwards for any
      // tilt.
      Face({lo[i], hi[i], hi[j], lo[j]}, (lo[i] + hi[j]) * 0.5f - c, col);
    }
    // The difference of the two points is the frame's up axis in world space, so the lids face the
    // right way on a tilted piece as well.
    Face(hi, W({0.f, 1.f, 0.f}) - c, col);
    Face(lo, c - W({0.f, 1.f, 0.f}), col);
  }

  // Flat quad lying on the floor (rugs, patches), local corners.
  void FloorRect(Vec3 c, float sx, float sz, Color col, float yaw = 0.f) {
    // The yaw turns the rectangle about its own centre `c`, after the scale has been applied to
    // its sides. The quad can be seen from above only.
    const Quat r = rot_ * Quat::AngleAxis(yaw, Vec3::up());
    const Vec3 o = W(c);
    auto P = [&](float x, float z) { return o + r * Vec3{x * sx * scale_.x * 0.5f, 0.f, z * sz * scale_.z * 0.5f}; };
    Face({P(-1, -1), P(-1, 1), P(1, 1), P(1, -1)}, Vec3::up(), col);
  }

  // Call once, after the last shape. The index list is moved out, and without this call the mesh
  // would hold vertices but no triangles.
  void Finish() {
    m_.SetTriangles(0, std::move(idx_));
    m_.RecalculateBounds();
  }

 private:
  Mesh& m_;
  std::vector<std::uint32_t> idx_;
  Vec3 origin_{};
  Quat rot_ = Quat::identity();
  Vec3 scale_{1.f, 1.f, 1.f};
  std::vector<std::pair<Vec3, Quat>> stack_;
};

// ---- Furniture and clutter models. Each is built on the floor at the frame's
// origin, facing +z (its front), sizes in metres of the toy-scale world.

const Color kWood = Color::Hex(0xa8703f), kDarkWood = Color::Hex(0x6e4526), kWhite = Color::Hex(0xf4f1ea);
// Bright and Flower pick by the literal count of 8, and Tree takes entry 3 as its leaf colour, so
// a change in length or order reaches into those functions.
const Color kPalette[] = {Color::Hex(0xe84a3c), Color::Hex(0xf4b41a), Color::Hex(0x2e9de0), Color::Hex(0x45b649),
                          Color::Hex(0x9b59d0), Color::Hex(0xff7f2a), Color::Hex(0x1abc9c), Color::Hex(0xf06292)};
Color Bright(Rng& r) { return kPalette[r.pick(8)]; }

// Four legs whose centres sit one leg thickness in from the edge, leaving their outer faces half a
// thickness inside it. `w` and `d` are the full outline of the piece.
void Legs(LowPoly& g, float w, float d, float h, float t, Color c) {
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) g.Box({sx * (w * 0.5f - t), h * 0.5f, sz * (d * 0.5f - t)}, {t, h, t}, c);
}

// At s = 1 the seat is 9 high and the back ends at 20.5. The back is on the -z side, so a sitter
// looks along +z.
void Chair(LowPoly& g, float s, Color c) {
  const float seat = 9.f * s, w = 10.f * s;
  g.Box({0.f, seat, 0.f}, {w, 1.2f * s, w}, c);
  Legs(g, w, w, seat, 1.0f * s, Shade(c, 0.8f));
  g.Box({0.f, seat + 6.f * s, -w * 0.45f}, {w, 11.f * s, 1.0f * s}, c);
}

void Table(LowPoly& g, Vec3 size, Color c) {
  // The minimums keep thin parts visible on small tables. A table of 30 by 15 by 18 gets a top 1.5
  // thick and legs 1.44 wide.
  const float top = std::max(1.2f, size.y * 0.1f), leg = std::max(1.2f, std::min(size.x, size.z) * 0.08f);
  g.Box({0.f, size.y - top * 0.5f, 0.f}, {size.x, top, size.z}, c);
  g.Box({0.f, size.y - top - 0.6f, 0.f}, {size.x * 0.9f, 1.2f, size.z * 0.9f}, Shade(c, 0.85f));
  Legs(g, size.x, size.z, size.y - top, leg, Shade(c, 0.8f));
}

void TableSet(LowPoly& g, Rng& r, Vec3 size, Color c) {
  Table(g, size, c);
  // Bright draws again only in the second case, so the number of draws used depends on the first
  // one.
  const Color cc = r.value() < 0.5f ? Shade(c, 1.1f) : Bright(r);
  // The chairs follow the table's height, where 15 means normal size.
  const float s = size.y / 15.f;
  for (float sz : {-1.f, 1.f})
    for (float sx : {-0.25f, 0.25f}) {
      // Two chairs on each long side, with centres 2 s beyond the edge. Those on the +z side are
      // turned by 180 degrees, because a chair faces +z and has to look at the table.
      g.Push({sx * size.x, 0.f, sz * (size.z * 0.5f + 2.f * s)}, sz > 0.f ? 180.f : 0.f);
      Chair(g, s, cc);
      g.Pop();
    }
}

void Sofa(LowPoly& g, Rng& r, float w, Color c) {
  const float d = 18.f;
  g.Box({0.f, 4.5f, 0.f}, {w, 5.f, d}, c);
  g.Box({0.f, 11.f, -d * 0.5f + 2.5f}, {w - 2.f, 14.f, 5.f}, Shade(c, 0.9f));
  for (float sx : {-1.f, 1.f}) g.Box({sx * (w * 0.5f - 2.f), 8.f, 0.f}, {4.f, 10.f, d}, Shade(c, 0.95f));
  // A width of 44 gives three cushions of 12 between the arms, a width of 22 one cushion of 14;
  // the 8 taken off is the two arms of 4.
  const int seats = w > 30.f ? 3 : 1;
  const float cw = (w - 8.f) / static_cast<float>(seats);
  for (int i = 0; i < seats; ++i)
    g.Box({-w * 0.5f + 4.f + cw * (static_cast<float>(i) + 0.5f), 8.f, 2.f}, {cw - 0.6f, 2.f, d - 5.f},
          Shade(c, 1.12f));
  g.Box({-w * 0.5f + 7.f, 11.5f, -d * 0.5f + 6.f}, {6.f, 6.f, 2.f}, Bright(r), 8.f);
  Legs(g, w - 2.f, d - 2.f, 2.f, 1.4f, kDarkWood);
}

void Bed(LowPoly& g, Rng& r) {
  const Color frame = r.value() < 0.5f ? kWood : Color::Hex(0xf2f2f2);
  // The bed's head is at -z, where pillow and headboard go. Placed against a wall with +z into the
  // room, the foot points inwards.
  g.Box({0.f, 4.f, 0.f}, {30.f, 4.f, 46.f}, frame);
  Legs(g, 30.f, 46.f, 2.f, 2.f, Shade(frame, 0.8f));
  g.Box({0.f, 8.f, 0.5f}, {28.f, 4.f, 44.f}, kWhite);
  g.Box({0.f, 9.6f, 7.f}, {29.f, 1.6f, 32.f}, Bright(r));
  g.Box({0.f, 11.f, -17.f}, {18.f, 3.f, 7.f}, Color::Hex(0xfafafa));
  g.Box({0.f, 10.f, -23.f}, {30.f, 20.f, 2.f}, frame);
}

void Bookshelf(LowPoly& g, Rng& r, float w, float h, Color c) {
  const float d = 10.f, t = 1.2f;
  g.Box({0.f, h * 0.5f, -d * 0.5f + 0.4f}, {w, h, 0.8f}, Shade(c, 0.8f));
  for (float sx : {-1.f, 1.f}) g.Box({sx * (w * 0.5f - t * 0.5f), h * 0.5f, 0.f}, {t, h, d}, c);
  // About one compartment per 11 of height, and at least two. A height of 48 gives 4 compartments
  // with a spacing of 11.7, and the loop below lays 5 boards to close both ends.
  const int shelves = std::max(2, static_cast<int>(h / 11.f));
  const float gap = (h - t) / static_cast<float>(shelves);
  for (int k = 0; k <= shelves; ++k) g.Box({0.f, t * 0.5f + gap * static_cast<float>(k), 0.f}, {w, t, d}, c);
  for (int k = 0; k < shelves; ++k) {
    float x = -w * 0.5f + t + 0.3f;
    const float y0 = t + gap * static_cast<float>(k);
    // Leaves 3 free before the side panel. A book is at most 2.8 wide, so the last one started
    // still fits.
    while (x < w * 0.5f - t - 3.f) {
      // Heights are a share of the compartment, capped so that a book stays clear of the board
      // above.
      const float bw = r.range(1.4f, 2.8f), bh = std::min(gap - 1.5f, r.range(gap * 0.55f, gap * 0.85f));
      if (r.value() < 0.12f) {  // a gap, or a book lying flat
        // Moves on without drawing anything. Both branches advance x by at least 1.4, which is
        // what ends the loop.
        x += bw * 1.5f;
        continue;
      }
      g.Box({x + bw * 0.5f, y0 + bh * 0.5f, 0.5f}, {bw * 0.92f, bh, d * 0.75f}, Bright(r));
      x += bw;
    }
  }
}

void Cupboard(LowPoly& g, Rng& r, Vec3 size, Color c) {
  g.Box({0.f, size.y * 0.5f + 1.f, 0.f}, {size.x, size.y - 2.f, size.z}, c);
  g.Box({0.f, size.y - 0.5f, 0.2f}, {size.x + 1.f, 1.f, size.z + 1.f}, Shade(c, 0.85f));
  // One door per 12 of width, at least one: 36 gives three doors of 12.
  const int doors = std::max(1, static_cast<int>(size.x / 12.f));
  const float dw = size.x / static_cast<float>(doors);
  for (int i = 0; i < doors; ++i) {
    const float x = -size.x * 0.5f + dw * (static_cast<float>(i) + 0.5f);
    g.Box({x, size.y * 0.5f + 1.f, size.z * 0.5f + 0.2f}, {dw - 1.f, size.y - 4.f, 0.4f}, Shade(c, 1.06f));
    // Even doors have the knob on the right and odd ones on the left, so the knobs of a pair meet
    // in the middle.
    g.Box({x + (i % 2 ? -1.f : 1.f) * (dw * 0.5f - 2.f), size.y * 0.55f, size.z * 0.5f + 0.6f}, {0.8f, 3.f, 0.8f},
          Color::Hex(0xc9a227));
  }
  Legs(g, size.x - 1.f, size.z - 1.f, 1.f, 1.f, kDarkWood);
  (void)r;
}

void KitchenRun(LowPoly& g, Rng& r, float w, Color c) {
  const float d = 14.f, h = 18.f;
  g.Box({0.f, h * 0.5f, 0.f}, {w, h - 1.f, d}, c);
  g.Box({0.f, h + 0.6f, 0.5f}, {w + 0.5f, 1.4f, d + 1.f}, Color::Hex(0xe7e2d8));
  g.Box({0.f, 0.6f, 0.8f}, {w - 0.5f, 1.2f, d - 1.f}, Color::Hex(0x3a3a3a));
  // One door per 9 of width, rounded down: a run of 48 gets five doors of 9.6. The wall cupboards
  // reuse the same division so that the fronts line up.
  const int doors = std::max(1, static_cast<int>(w / 9.f));
  const float dw = w / static_cast<float>(doors);
  for (int i = 0; i < doors; ++i) {
    const float x = -w * 0.5f + dw * (static_cast<float>(i) + 0.5f);
    g.Box({x, h * 0.5f + 0.6f, d * 0.5f + 0.2f}, {dw - 0.8f, h - 3.f, 0.4f}, Shade(c, 1.08f));
    g.Box({x, h - 3.f, d * 0.5f + 0.6f}, {dw * 0.4f, 0.6f, 0.6f}, Color::Hex(0x9aa0a6));
  }
  // Hob or sink on the worktop, wall cupboards above.
  if (r.value() < 0.5f) {
    for (float sx : {-3.f, 3.f})
      for (float sz : {-2.5f, 2.5f}) g.Cyl({sx, h + 1.3f, sz + 1.f}, 2.f, 2.f, 0.3f, 8, Color::Hex(0x2b2b2b));
  } else {
    g.Box({0.f, h + 1.35f, 1.f}, {12.f, 0.2f, 8.f}, Color::Hex(0xb8c4cc));
    g.Cyl({0.f, h + 1.3f, -4.f}, 0.6f, 0.6f, 5.f, 6, Color::Hex(0xb8c4cc));
  }
  // The back is flush with the worktop units at z = -7, while the depth of 8 instead of 14 leaves
  // the worktop reachable and visible.
  g.Box({0.f, h + 20.f, -d * 0.5f + 4.f}, {w, 12.f, 8.f}, c);
  for (int i = 0; i < doors; ++i)
    g.Box({-w * 0.5f + dw * (static_cast<float>(i) + 0.5f), h + 20.f, -d * 0.5f + 8.2f}, {dw - 0.8f, 10.5f, 0.4f},
          Shade(c, 1.08f));
}

// Stands 34 high with a shade 7 in radius at scale 1. LampModel divides by both numbers, so they
// must change together.
void Lamp(LowPoly& g, Rng& r) {
  g.Cyl({0.f, 0.f, 0.f}, 3.5f, 3.f, 1.f, 8, Color::Hex(0x444444));
  g.Cyl({0.f, 1.f, 0.f}, 0.5f, 0.5f, 27.f, 6, Color::Hex(0x555555));
  const Color shade = r.value() < 0.5f ? Color::Hex(0xfff0c8) : Bright(r);
  g.Cyl({0.f, 26.f, 0.f}, 7.f, 4.f, 8.f, 8, shade);
}

// Two frustums back to back: a low-poly ball of foliage or a rock.
void Blob(LowPoly& g, Vec3 c, float r, float h, Color col, float turn = 0.f) {
  // The widest ring, `r`, is at half height, where the two parts meet. The lower one is darker, as
  // if shaded from above. `turn` is in radians and varies the look of the seven sides.
  g.Cyl(c, r * 0.55f, r, h * 0.5f, 7, Shade(col, 0.88f), turn);
  g.Cyl(c + Vec3{0.f, h * 0.5f, 0.f}, r, r * 0.45f, h * 0.5f, 7, col, turn);
}

void Plant(LowPoly& g, Rng& r, float s) {
  const Color pot = r.value() < 0.6f ? Color::Hex(0xc8643c) : Bright(r);
  g.Cyl({0.f, 0.f, 0.f}, 3.f * s, 4.f * s, 7.f * s, 8, pot);
  const Color leaf = r.value() < 0.5f ? Color::Hex(0x3fa34d) : Color::Hex(0x2e8b57);
  // Starts at 6 s, just below the pot's rim at 7 s, so no gap shows between pot and leaves.
  Blob(g, {0.f, 6.f * s, 0.f}, 5.5f * s, 9.f * s, leaf, r.value());
  // The tip ends at 20 s. PlantModel relies on this height and on the foliage's width of 11 s.
  g.Cyl({0.f, 12.f * s, 0.f}, 3.5f * s, 0.f, 8.f * s, 5, Shade(leaf, 1.15f), r.value());
}

void ToyBlocks(LowPoly& g, Rng& r) {
  const float b = r.range(3.5f, 5.f);
  // The bottom row has 2 to 4 blocks and each row above has one fewer: a base of 4 makes 4 + 3 + 2
  // + 1 = 10.
  const int base = 2 + r.pick(3);
  for (int layer = 0; layer < base; ++layer)
    for (int i = 0; i < base - layer; ++i) {
      // Centres each row over the one below. Three blocks land at -1.08 b, 0 and 1.08 b, the extra
      // 8% leaving room for the random turn.
      const float x = (static_cast<float>(i) - static_cast<float>(base - layer - 1) * 0.5f) * b * 1.08f;
      g.Box({x, b * (static_cast<float>(layer) + 0.5f), 0.f}, {b, b, b}, Bright(r), r.range(-12.f, 12.f));
    }
  if (r.value() < 0.6f) g.Box({b * 2.5f, b * 0.5f, b * 1.5f}, {b, b, b}, Bright(r), r.range(0.f, 45.f));
}

void Shoes(LowPoly& g, Rng& r) {
  const Color c = r.value() < 0.4f ? Color::Hex(0x2f3b52) : Bright(r);
  for (float sx : {-2.8f, 2.8f}) {
    // The sign of sx mirrors the pair: each shoe turns 8.4 degrees its own way and one stands a
    // bit ahead of the other.
    g.Push({sx, 0.f, sx * 0.4f}, sx * 3.f);
    g.Box({0.f, 0.5f, 0.f}, {4.2f, 1.f, 11.f}, kWhite);
    g.Box({0.f, 2.8f, -1.8f}, {3.8f, 3.6f, 6.5f}, c);
    g.Box({0.f, 1.9f, 3.2f}, {3.8f, 1.8f, 4.f}, c);
    g.Box({0.f, 3.9f, 1.4f}, {2.4f, 0.4f, 2.f}, kWhite);
    g.Pop();
  }
}

void CardboardBox(LowPoly& g, Rng& r, float s) {
  const Color c = Color::Hex(0xc89a5e);
  // `s` is the exact depth; width and height vary around it, up to 1.2 s and 1.0 s. The tape strip
  // lies just above the lid so the surfaces do not share a plane.
  const float w = s * r.range(0.8f, 1.2f), h = s * r.range(0.6f, 1.f);
  g.Box({0.f, h * 0.5f, 0.f}, {w, h, s}, c);
  g.Box({0.f, h + 0.05f, 0.f}, {w * 0.2f, 0.1f, s + 0.1f}, Color::Hex(0xe8d7a8));
}

void BoxPile(LowPoly& g, Rng& r) {
  const float s = r.range(9.f, 14.f);
  CardboardBox(g, r, s);
  g.Push({s * 1.1f, 0.f, s * 0.2f}, r.range(-20.f, 20.f));
  CardboardBox(g, r, s * 0.8f);
  g.Pop();
  if (r.value() < 0.5f) {
    g.Push({0.f, s * 0.62f, 0.f}, r.range(-25.f, 25.f));
    CardboardBox(g, r, s * 0.7f);
    g.Pop();
  }
}

void Tyres(LowPoly& g, Rng& r) {
  const int n = 2 + r.pick(3);
  for (int i = 0; i < n; ++i) {
    // Tyres are 2.8 thick and stacked in steps of 3, which leaves a dark slit between them. The
    // loop number serves as the turn, so the facets do not line up.
    g.Cyl({0.f, 3.f * static_cast<float>(i), 0.f}, 6.f, 6.f, 2.8f, 10, Color::Hex(0x26262a), static_cast<float>(i));
    g.Cyl({0.f, 3.f * static_cast<float>(i) + 2.85f, 0.f}, 3.f, 3.f, 0.1f, 8, Color::Hex(0x8c9096));
  }
}

void Drum(LowPoly& g, Rng& r) {
  const Color c = r.value() < 0.5f ? Color::Hex(0xd23c32) : Color::Hex(0x2e6fd0);
  g.Cyl({0.f, 0.f, 0.f}, 4.5f, 4.5f, 13.f, 10, c);
  for (float y : {3.f, 9.f}) g.Cyl({0.f, y, 0.f}, 4.7f, 4.7f, 0.8f, 10, Shade(c, 0.7f));
}

void GarageShelf(LowPoly& g, Rng& r, float w) {
  const float h = 44.f, d = 12.f;
  const Color metal = Color::Hex(0x7d8793);
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f})
      g.Box({sx * (w * 0.5f - 0.6f), h * 0.5f, sz * (d * 0.5f - 0.6f)}, {1.2f, h, 1.2f}, metal);
  // Shelves at heights 2, 15, 28 and 41. The last one gets its board but no load, hence the break.
  for (int k = 0; k < 4; ++k) {
    const float y = 2.f + 13.f * static_cast<float>(k);
    g.Box({0.f, y, 0.f}, {w, 0.8f, d}, Color::Hex(0xa7b0ba));
    if (k == 3) break;
    float x = -w * 0.5f + 2.f;
    // Something is put down only while 8 remain, the largest size drawn, so a load starting here
    // stays within the shelf's end.
    while (x < w * 0.5f - 8.f) {
      const float s = r.range(5.f, 8.f);
      g.Push({x + s * 0.5f, y + 0.4f, 0.f}, r.range(-8.f, 8.f));
      if (r.value() < 0.5f) CardboardBox(g, r, s);
      else g.Cyl({0.f, 0.f, 0.f}, s * 0.4f, s * 0.4f, s * 0.8f, 8, Bright(r));
      g.Pop();
      x += s + r.range(0.5f, 3.f);
    }
  }
}

void Washer(LowPoly& g, Rng& r) {
  // WasherModel divides by this 16 by 18 by 15 body to fit another size. The front parts sit at
  // rising z so that each shows in front of the one behind.
  g.Box({0.f, 9.f, 0.f}, {16.f, 18.f, 15.f}, kWhite);
  g.Box({0.f, 8.f, 7.6f}, {9.f, 9.f, 0.4f}, Color::Hex(0x5b6770));
  g.Box({0.f, 8.f, 7.9f}, {7.f, 7.f, 0.4f}, Color::Hex(0x9fd3f0));
  g.Box({-4.f, 16.f, 7.6f}, {5.f, 1.5f, 0.4f}, Color::Hex(0x3a3a3a));
  g.Box({4.f, 16.f, 7.7f}, {1.2f, 1.2f, 0.6f}, Bright(r));
}

void Basket(LowPoly& g, Rng& r) {
  g.Cyl({0.f, 0.f, 0.f}, 5.f, 6.5f, 8.f, 8, Color::Hex(0xc9a066));
  Blob(g, {0.f, 6.f, 0.f}, 5.f, 4.f, Bright(r));
}

void Bath(LowPoly& g) {
  g.Box({0.f, 6.5f, 0.f}, {40.f, 13.f, 18.f}, kWhite);
  g.Box({0.f, 12.6f, 0.f}, {36.f, 0.4f, 14.f}, Color::Hex(0x7cc8ec));
  g.Cyl({-16.f, 13.f, -7.f}, 0.6f, 0.6f, 5.f, 6, Color::Hex(0xb8c4cc));
  g.Box({6.f, 13.6f, 2.f}, {3.f, 2.f, 4.f}, Color::Hex(0xf7d038), 20.f);  // duck
}

void Tv(LowPoly& g, Rng& r) {
  g.Box({0.f, 4.f, 0.f}, {36.f, 8.f, 10.f}, kDarkWood);
  g.Box({0.f, 9.f, -1.f}, {6.f, 2.f, 4.f}, Color::Hex(0x222222));
  g.Box({0.f, 17.f, -1.f}, {30.f, 16.f, 1.2f}, Color::Hex(0x1c1c1e));
  g.Box({0.f, 17.f, -0.3f}, {28.f, 14.f, 0.2f}, Color::Hex(0x2f6aa8));
  (void)r;
}

void Tree(LowPoly& g, Rng& r, float s) {
  g.Cyl({0.f, 0.f, 0.f}, 2.2f * s, 1.6f * s, 14.f * s, 6, Color::Hex(0x7a4f2e));
  const Color leaf = kPalette[3];
  if (r.value() < 0.4f) {
    for (int k = 0; k < 3; ++k)
      g.Cyl({0.f, (10.f + 7.f * static_cast<float>(k)) * s, 0.f}, (11.f - 2.5f * static_cast<float>(k)) * s, 0.f,
            12.f * s, 7, Shade(Color::Hex(0x2f8f4a), 1.f + 0.08f * static_cast<float>(k)), r.value());
  } else {
    Blob(g, {0.f, 11.f * s, 0.f}, 12.f * s, 16.f * s, Shade(leaf, 0.9f), r.value());
    Blob(g, {5.f * s, 18.f * s, 2.f * s}, 7.f * s, 10.f * s, Shade(leaf, 1.05f), r.value());
  }
}

void Flower(LowPoly& g, Rng& r, Vec3 at) {
  const float h = r.range(3.f, 6.f);
  g.Box(at + Vec3{0.f, h * 0.5f, 0.f}, {0.4f, h, 0.4f}, Color::Hex(0x3e9b3e));
  const Color petal = kPalette[r.pick(8)];
  g.Box(at + Vec3{0.f, h + 0.3f, 0.f}, {1.8f, 0.9f, 1.8f}, petal, 45.f);
  g.Box(at + Vec3{0.f, h + 0.45f, 0.f}, {0.8f, 0.9f, 0.8f}, Color::Hex(0xffe066));
}

void FlowerBed(LowPoly& g, Rng& r) {
  g.Box({0.f, 0.7f, 0.f}, {22.f, 1.4f, 9.f}, Color::Hex(0x6b4a2f));
  // Seven flowers from x = -8 to 7.9, which keeps them on the soil, 22 wide. They start at its
  // top, 1.4 above the floor.
  for (int i = 0; i < 7; ++i) Flower(g, r, {-8.f + 2.65f * static_cast<float>(i), 1.4f, r.range(-2.5f, 2.5f)});
}

void FlowerPatch(LowPoly& g, Rng& r) {
  for (int i = 0; i < 5; ++i) Flower(g, r, {r.range(-3.f, 3.f), 0.f, r.range(-3.f, 3.f)});
}

void Bench(LowPoly& g, Vec3 size, Color c) {
  // Three slats make the seat at 55% of the height, never lower than 4, with narrow gaps between
  // them because each covers 0.25 of the depth at a spacing of 0.3.
  const float h = std::max(4.f, size.y * 0.55f);
  for (int i = 0; i < 3; ++i)
    g.Box({0.f, h, -size.z * 0.3f + size.z * 0.3f * static_cast<float>(i)}, {size.x, 0.8f, size.z * 0.25f}, c);
  g.Box({0.f, h + size.y * 0.35f, -size.z * 0.45f}, {size.x, size.y * 0.3f, 0.8f}, c);
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f})
      g.Box({sx * size.x * 0.42f, h * 0.5f, sz * size.z * 0.38f}, {0.6f, h, 0.6f}, Shade(c, 0.7f));
}

void Shed(LowPoly& g, Vec3 size, Color c) {
  const float wall = size.y * 0.7f;
  g.Box({0.f, wall * 0.5f, 0.f}, {size.x, wall, size.z}, c);
  const float hx = size.x * 0.5f + 1.f, hz = size.z * 0.5f + 1.f;
  // Face expects world points, so the roof corners go through W here, whereas Box does that
  // itself. The eaves stand out by 1 on all sides.
  const Vec3 a = g.W({-hx, wall, -hz}), b = g.W({hx, wall, -hz}), e = g.W({-hx, wall, hz}), f = g.W({hx, wall, hz});
  const Vec3 r0 = g.W({0.f, size.y, -hz}), r1 = g.W({0.f, size.y, hz});
  const Color roof = Color::Hex(0xb5452f);
  // The line from ridge to eave lies in the roof's own plane and would give Face a dot product of
  // zero. The added upward 1 is what settles which side is outside.
  g.Face({a, e, r1, r0}, (a + e) * 0.5f - (r0 + r1) * 0.5f + Vec3{0.f, 1.f, 0.f}, roof);
  g.Face({b, r0, r1, f}, (b + f) * 0.5f - (r0 + r1) * 0.5f + Vec3{0.f, 1.f, 0.f}, Shade(roof, 0.9f));
  // Differences of W points give the frame's -z and, below, +z direction, so the gables face
  // outwards however the shed is turned.
  g.Face({a, r0, b}, g.W({0.f, 0.f, -1.f}) - g.W({}), Shade(c, 0.9f));
  g.Face({e, f, r1}, g.W({0.f, 0.f, 1.f}) - g.W({}), Shade(c, 0.9f));
  g.Box({0.f, wall * 0.4f, size.z * 0.5f + 0.3f}, {size.x * 0.3f, wall * 0.8f, 0.5f}, Shade(c, 0.7f));
  g.Box({size.x * 0.3f, wall * 0.6f, size.z * 0.5f + 0.3f}, {size.x * 0.2f, size.x * 0.2f, 0.4f}, Color::Hex(0xbfe3ff));
}

void Hedge(LowPoly& g, Vec3 size) {
  const Color c = Color::Hex(0x3c9a43);
  g.Box({0.f, size.y * 0.45f, 0.f}, {size.x, size.y * 0.9f, size.z}, c);
  // One tuft per 8 of length, at least one, spread evenly: a hedge of 24 gets three, centred at
  // -8, 0 and 8.
  const int n = std::max(1, static_cast<int>(size.x / 8.f));
  for (int i = 0; i < n; ++i)
    Blob(g, {-size.x * 0.5f + size.x * (static_cast<float>(i) + 0.5f) / static_cast<float>(n), size.y * 0.7f, 0.f},
         std::min(size.z * 0.55f, 6.f), size.y * 0.5f, Shade(c, 1.1f), static_cast<float>(i));
}

void Trunk(LowPoly& g, Rng& r) {
  const Color c = r.value() < 0.5f ? Color::Hex(0x8a5a3b) : Color::Hex(0x4f6d8f);
  g.Box({0.f, 6.f, 0.f}, {24.f, 12.f, 14.f}, c);
  g.Box({0.f, 12.5f, 0.f}, {24.5f, 1.5f, 14.5f}, Shade(c, 0.8f));
  for (float sx : {-7.f, 7.f}) g.Box({sx, 6.5f, 0.f}, {1.5f, 13.f, 14.6f}, Color::Hex(0x3a2a1c));
  g.Box({0.f, 10.f, 7.3f}, {2.f, 2.5f, 0.6f}, Color::Hex(0xc9a227));
}

const Color kRugColors[] = {Color::Hex(0xc65d52), Color::Hex(0x5d86b8), Color::Hex(0xd9b36c), Color::Hex(0x7fa86f),
                            Color::Hex(0xe8d8bc), Color::Hex(0x9a78b0), Color::Hex(0x4f9a94), Color::Hex(0xe3a0a8)};

void Rug(LowPoly& g, Rng& r, float w, float d) {
  // The step of 1 to 7 modulo 8 can never return to `a`, so border and centre always differ. With
  // a = 6 and a draw of 3, b is 10 % 8 = 2.
  const int a = r.pick(8), b = (a + 1 + r.pick(7)) % 8;
  const Color border = kRugColors[a], inner = kRugColors[b];
  // The layers lie at -0.19, -0.13 and -0.07: above the floor pattern at -0.25, below the frame's
  // zero height, and apart from each other so they do not flicker.
  g.FloorRect({0.f, -0.19f, 0.f}, w, d, border);
  g.FloorRect({0.f, -0.13f, 0.f}, w - 8.f, d - 8.f, inner);
  const Color mark = Shade(border, 1.12f);
  if (r.value() < 0.5f) {  // stripes across
    // One stripe per 16 of depth, at least two: a rug 100 deep gets 6, spaced 94 / 6 = 15.7 apart.
    const int n = std::max(2, static_cast<int>(d / 16.f));
    for (int i = 0; i < n; ++i)
      g.FloorRect({0.f, -0.07f, -d * 0.5f + 3.f + (d - 6.f) * (static_cast<float>(i) + 0.5f) / static_cast<float>(n)},
                  w - 16.f, 3.f, mark);
  } else {  // diamonds down the middle
    const int n = std::max(1, static_cast<int>(d / 22.f));
    for (int i = 0; i < n; ++i)
      g.FloorRect({0.f, -0.07f, -d * 0.5f + 3.f + (d - 6.f) * (static_cast<float>(i) + 0.5f) / static_cast<float>(n)},
                  std::min(w, d / static_cast<float>(n)) * 0.45f, std::min(w, d / static_cast<float>(n)) * 0.45f, mark,
                  45.f);
  }
}

// ---- What each place holds.

enum class Item {
  Sofa,
  Armchair,
  Bed,
  TableSet,
  Bookshelf,
  Cupboard,
  Kitchen,
  Lamp,
  Plant,
  Blocks,
  Shoes,
  Boxes,
  Tyres,
  Drum,
  GarageShelf,
  Washer,
  Basket,
  Bath,
  Tv,
  Tree,
  Bush,
  FlowerBed,
  Flowers,
  Rock,
  Trunk,
  // Needs its own random size, so BuildTrackDecor calls Rug directly and BuildItem draws nothing
  // for it.
  Rug,
  Pool
};

// The names the dressing file gives the items.
struct ItemName {
  std::string_view name;
  Item item;
};
// Holds an entry for every Item. A new item needs one here as well as a case in BuildItem, or it
// cannot be asked for by name.
constexpr ItemName kItemNames[] = {
    {"Sofa", Item::Sofa},
    {"Armchair", Item::Armchair},
    {"Bed", Item::Bed},
    {"Table Set", Item::TableSet},
    {"Bookshelf", Item::Bookshelf},
    {"Cupboard", Item::Cupboard},
    {"Kitchen", Item::Kitchen},
    {"Lamp", Item::Lamp},
    {"Plant", Item::Plant},
    {"Blocks", Item::Blocks},
    {"Shoes", Item::Shoes},
    {"Boxes", Item::Boxes},
    {"Tyres", Item::Tyres},
    {"Drum", Item::Drum},
    {"Garage Shelf", Item::GarageShelf},
    {"Washer", Item::Washer},
    {"Basket", Item::Basket},
    {"Bath", Item::Bath},
    {"TV", Item::Tv},
    {"Tree", Item::Tree},
    {"Bush", Item::Bush},
    {"Flower Bed", Item::FlowerBed},
    {"Flowers", Item::Flowers},
    {"Rock", Item::Rock},
    {"Trunk", Item::Trunk},
    {"Rug", Item::Rug},
    {"Pool", Item::Pool},
};

// The whole name must match, including capitals and spaces; an unknown name gives an empty result.
std::optional<Item> ItemNamed(const std::string& name) {
  for (const ItemName& n : kItemNames)
    if (name == n.name) return n.item;
  return std::nullopt;
}

// Draws into the frame the caller has set. The standard sizes of the room items are fixed here,
// and the footprint radius in the dressing data is what keeps them apart.
void BuildItem(LowPoly& g, Rng& r, Item i) {
  switch (i) {
    case Item::Sofa: Sofa(g, r, 44.f, Bright(r)); break;
    case Item::Armchair: Sofa(g, r, 22.f, Bright(r)); break;
    case Item::Bed: Bed(g, r); break;
    case Item::TableSet: TableSet(g, r, {30.f, 15.f, 18.f}, r.value() < 0.5f ? kWood : kDarkWood); break;
    case Item::Bookshelf: Bookshelf(g, r, 34.f, 48.f, r.value() < 0.5f ? kWood : kWhite); break;
    case Item::Cupboard: Cupboard(g, r, {36.f, 40.f, 14.f}, r.value() < 0.5f ? kWood : Color::Hex(0xe9e4d8)); break;
    case Item::Kitchen: KitchenRun(g, r, 48.f, r.value() < 0.5f ? Color::Hex(0x4f9fb8) : Color::Hex(0xf2efe6)); break;
    case Item::Lamp: Lamp(g, r); break;
    case Item::Plant: Plant(g, r, r.range(0.8f, 1.3f)); break;
    case Item::Blocks: ToyBlocks(g, r); break;
    case Item::Shoes: Shoes(g, r); break;
    case Item::Boxes: BoxPile(g, r); break;
    case Item::Tyres: Tyres(g, r); break;
    case Item::Drum: Drum(g, r); break;
    case Item::GarageShelf: GarageShelf(g, r, 40.f); break;
    case Item::Washer: Washer(g, r); break;
    case Item::Basket: Basket(g, r); break;
    case Item::Bath: Bath(g); break;
    case Item::Tv: Tv(g, r); break;
    case Item::Tree: Tree(g, r, r.range(0.9f, 1.4f)); break;
    case Item::Bush: Blob(g, {}, r.range(4.f, 7.f), r.range(5.f, 8.f), Color::Hex(0x48a848), r.value()); break;
    case Item::FlowerBed: FlowerBed(g, r); break;
    case Item::Flowers: FlowerPatch(g, r); break;
    case Item::Rock:
      Blob(g, {0.f, -0.5f, 0.f}, r.range(3.f, 6.f), r.range(3.f, 5.f), Color::Hex(0x9a9a94), r.value());
      break;
    case Item::Trunk: Trunk(g, r); break;
    case Item::Rug: break;
    case Item::Pool:
      // Border, water and highlight are flat layers at rising heights below zero. The float is a
      // red ring made of a wide disc with a smaller water-coloured one on top.
      g.FloorRect({0.f, -0.2f, 0.f}, 46.f, 30.f, kWhite);
      g.FloorRect({0.f, -0.14f, 0.f}, 40.f, 24.f, Color::Hex(0x3fb6e8));
      g.FloorRect({-6.f, -0.1f, 2.f}, 12.f, 6.f, Color::Hex(0x7fd4f4), 20.f);
      g.Cyl({14.f, -0.1f, 4.f}, 3.f, 3.f, 0.6f, 10, Color::Hex(0xff5a4e));
      g.Cyl({14.f, 0.f, 4.f}, 1.6f, 1.6f, 0.6f, 8, Color::Hex(0x3fb6e8));
      break;
  }
}

// The description's plain furniture boxes, as models of the same size; the
// dressing file picks the builder by the first word of the name.
using FurnitureBuilder = void (*)(LowPoly& g, Rng& r, Vec3 size, Color color);

// Pairs a builder name from the data with a function that fits a model to a box of the given size
// and colour.
struct FurnitureModelKind {
  std::string_view builder;
  FurnitureBuilder build;
};

// The lambdas capture nothing, so they convert to plain function pointers. Not each one uses the
// full box: the sofa takes the width alone, the bookshelf width and height, and hedge, tree and
// plant ignore the colour.
constexpr FurnitureModelKind kFurnitureBuilders[] = {
    {"table", [](LowPoly& g, Rng&, Vec3 s, Color c) { Table(g, s, c); }},
    {"chair", [](LowPoly& g, Rng&, Vec3 s, Color c) { Chair(g, s.y / 18.f, c); }},
    {"cupboard", [](LowPoly& g, Rng& r, Vec3 s, Color c) { Cupboard(g, r, s, c); }},
    {"sofa", [](LowPoly& g, Rng& r, Vec3 s, Color c) { Sofa(g, r, s.x, c); }},
    {"bookshelf", [](LowPoly& g, Rng& r, Vec3 s, Color c) { Bookshelf(g, r, s.x, s.y, c); }},
    {"cardboard box", [](LowPoly& g, Rng& r, Vec3 s, Color) { CardboardBox(g, r, std::min(s.x, s.z)); }},
    {"hedge", [](LowPoly& g, Rng&, Vec3 s, Color) { Hedge(g, s); }},
    {"tree", [](LowPoly& g, Rng& r, Vec3 s, Color) { Tree(g, r, s.y / 26.f); }},
    {"bench", [](LowPoly& g, Rng&, Vec3 s, Color c) { Bench(g, s, c); }},
    {"shed", [](LowPoly& g, Rng&, Vec3 s, Color c) { Shed(g, s, c); }},
    {"plant", [](LowPoly& g, Rng& r, Vec3 s, Color) { Plant(g, r, s.y / 7.f); }},
    {"rock",
     [](LowPoly& g, Rng&, Vec3 s, Color c) {
       // Sunk by 0.5 and made a little larger than the box, so the narrow underside does not show
       // above the ground.
       Blob(g, {0.f, -0.5f, 0.f}, std::max(s.x, s.z) * 0.55f, s.y * 1.1f, c);
     }},
};

// Null when the data does not list the first word or names a builder that is not in the table. The
// pointer leads into a constant table, so callers may keep it.
const FurnitureModelKind* FurnitureKindOf(const std::string& name) {
  const auto& models = DressingData::Shipped().furnitureModels;
  // "Table 2" is looked up as "Table". Without a space, find returns npos and substr yields the
  // whole name.
  const auto it = models.find(name.substr(0, name.find(' ')));
  if (it == models.end()) return nullptr;
  for (const FurnitureModelKind& k : kFurnitureBuilders)
    if (it->second == k.builder) return &k;
  return nullptr;
}

// Tiles, planks or slabs over the floor, or lighter patches of lawn: a
// little texture for the plain floor plane, as flat quads just above it.
void FloorPattern(LowPoly& g, Rng& r, const TrackData& t, const DressingRoom& room, Vec3 c) {
  // The pattern stops 2 short of the room's edge. `tile` must be above zero for the kinds that
  // divide or step by it.
  const float half = t.roomSize * 0.5f - 2.f, y = -0.25f, tile = room.tile;
  g.SetFrame({c.x, 0.f, c.z}, 0.f);
  switch (room.floor) {
    case FloorKind::Plain: return;
    case FloorKind::Paving: {
      // Rounded down, so a strip narrower than a tile stays bare on the + sides: half 200 and tile
      // 30 give 13 tiles. For paving, one colour of a chequerboard is always laid, and about 15%
      // of the other cells get a darker slab.
      const int n = static_cast<int>(2.f * half / tile);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          if ((i + j) % 2 == 0 || r.value() < 0.15f)
            g.FloorRect(
                {-half + tile * (static_cast<float>(i) + 0.5f), y, -half + tile * (static_cast<float>(j) + 0.5f)},
                tile - 0.8f, tile - 0.8f, Shade(t.floorColor, (i + j) % 2 ? 0.92f : 1.12f));
      return;
    }
    case FloorKind::Lawn: {
      const Color lawn = Shade(t.floorColor, 1.18f);
      // Sixty patches at random spots; two in three are lighter than the lawn and the rest darker.
      // They may overlap.
      for (int i = 0; i < 60; ++i) {
        const Vec3 o{r.range(-half, half), y, r.range(-half, half)};
        const float rad = r.range(8.f, 22.f);
        std::vector<Vec3> blob;
        for (int k = 0; k < 7; ++k) {
          const float a = 2.f * kPi * static_cast<float>(k) / 7.f;
          blob.push_back(g.W(o + Vec3{std::cos(a) * rad * r.range(0.7f, 1.3f), 0.f, std::sin(a) * rad}));
        }
        g.Face(blob, Vec3::up(), i % 3 ? lawn : Shade(t.floorColor, 0.9f));
      }
      return;
    }
    case FloorKind::Tiles: {
      // Only every other cell is drawn; the bare floor serves as the second colour.
      const Color alt = Shade(t.floorColor, room.shade);
      const int n = static_cast<int>(2.f * half / tile);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          if ((i + j) % 2 == 0)
            g.FloorRect(
                {-half + tile * (static_cast<float>(i) + 0.5f), y, -half + tile * (static_cast<float>(j) + 0.5f)}, tile,
                tile, alt);
      return;
    }
    case FloorKind::Slabs:
    case FloorKind::Boards: {
      // Slabs have seams both ways and oil stains; boards run one way.
      const bool slabs = room.floor == FloorKind::Slabs;
      const Color seam = Shade(t.floorColor, slabs ? 0.8f : 0.82f);
      // Boards are finished after this one set of seams, while slabs go on to the cross seams and
      // stains.
      for (float x = -half + tile; x < half; x += tile) g.FloorRect({x, y, 0.f}, slabs ? 0.7f : 0.8f, 2.f * half, seam);
      if (!slabs) return;
      for (float z = -half + tile; z < half; z += tile) g.FloorRect({0.f, y, z}, 2.f * half, 0.7f, seam);
      // Stains lie 0.02 above the seams so that they cover them without flickering.
      for (int i = 0; i < 14; ++i)
        g.FloorRect({r.range(-half, half), y + 0.02f, r.range(-half, half)}, r.range(5.f, 12.f), r.range(5.f, 12.f),
                    Shade(t.floorColor, 0.7f), r.range(0.f, 90.f));
      return;
    }
    case FloorKind::Planks: {
      // Planks in staggered lengths, every other one a shade lighter.
      const float plank = 9.f;
      int row = 0;
      for (float x = -half; x < half - plank * 0.5f; x += plank, ++row) {
        // Rows start 0, 18 or 36 in, repeating every three rows, so the joints of neighbouring
        // rows do not line up.
        float z = -half + static_cast<float>(row % 3) * 18.f;
        int k = 0;
        while (z < half) {
          // The last plank of a row is cut at the floor's edge. The length is drawn for undrawn
          // planks too, as they still take up space in the row.
          const float len = std::min(r.range(40.f, 70.f), half - z);
          if ((row + k) % 2 == 0)
            g.FloorRect({x + plank * 0.5f, y, z + len * 0.5f}, plank - 0.5f, len - 0.5f, Shade(t.floorColor, 1.1f));
          z += len;
          ++k;
        }
      }
      return;
    }
  }
}

// Beside-the-road pieces of the description (plain boxes and cylinders) that
// have a model, fitted to the box's size. Name without its number.
void LabelBox(LowPoly& g, Rng& r, Vec3 s, Color c) {
  g.Box({0.f, s.y * 0.5f, 0.f}, s, c);
  g.Box({0.f, s.y * 0.5f, s.z * 0.5f + 0.05f}, {s.x * 0.8f, s.y * 0.45f, 0.1f}, Bright(r));
  // The band is 0.1 larger than the box all round, so its faces stand just outside instead of
  // sharing a plane with it.
  g.Box({0.f, s.y * 0.92f, 0.f}, {s.x + 0.1f, s.y * 0.08f, s.z + 0.1f}, kWhite);
}

// Models of the beside-the-road decoration; the dressing file says which
// names (without their number) get which builder, several names sharing one.
using DecorBuilder = void (*)(LowPoly& g, Rng& r, const std::string& name, Vec3 size, Color color);

void FridgeModel(LowPoly& g, Rng& r, const std::string&, Vec3 s, Color c) {
  // Front details go on the +z face: the seam between the doors at 68% of the height, with one
  // handle above it and one below.
  g.Box({0.f, s.y * 0.5f, 0.f}, s, c);
  g.Box({0.f, s.y * 0.68f, s.z * 0.5f + 0.05f}, {s.x * 0.96f, 0.4f, 0.1f}, Shade(c, 0.7f));
  for (float y : {0.82f, 0.5f})
    g.Box({s.x * 0.38f, s.y * y, s.z * 0.5f + 0.4f}, {0.7f, s.y * 0.14f, 0.7f}, Color::Hex(0x9aa0a6));
  g.Box({-s.x * 0.2f, s.y * 0.4f, s.z * 0.5f + 0.08f}, {2.f, 2.f, 0.1f}, Bright(r), 0.f);
}

void LabelBoxModel(LowPoly& g, Rng& r, const std::string&, Vec3 s, Color c) { LabelBox(g, r, s, c); }

void ToolBoxModel(LowPoly& g, Rng&, const std::string&, Vec3 s, Color c) {
  g.Box({0.f, s.y * 0.5f, 0.f}, s, c);
  g.Box({0.f, s.y * 0.55f, s.z * 0.5f + 0.05f}, {s.x * 1.01f, 0.3f, 0.1f}, Shade(c, 0.6f));
  g.Box({0.f, s.y + 0.8f, 0.f}, {0.6f, 1.6f, s.z * 0.5f}, Color::Hex(0x333333));
}

void BookStackModel(LowPoly& g, Rng& r, const std::string&, Vec3 s, Color) {
  float y = 0.f;
  // Books are added until less than 0.5 is missing, so the stack can end up to about 1.1 above the
  // box's height.
  while (y < s.y - 0.5f) {
    const float h = r.range(0.9f, 1.6f);
    g.Box({r.range(-0.4f, 0.4f), y + h * 0.5f, 0.f}, {s.x * r.range(0.8f, 1.f), h, s.z * r.range(0.8f, 1.f)}, Bright(r),
          r.range(-10.f, 10.f));
    y += h;
  }
}

void WasherModel(LowPoly& g, Rng& r, const std::string&, Vec3 s, Color) {
  // Stretches the fixed 16 by 18 by 15 washer to the wanted size. No reset is needed, because the
  // next SetFrame returns the scale to 1.
  g.SetScale({s.x / 16.f, s.y / 18.f, s.z / 15.f});
  Washer(g, r);
}

void LampModel(LowPoly& g, Rng& r, const std::string&, Vec3 s, Color) {
  // Shade no wider than the stand's box: it stands close to the road.
  const float across = std::min(s.y / 34.f, std::max(s.x, s.z) / 7.f);
  g.SetScale({across, s.y / 34.f, across});
  Lamp(g, r);
}

void PlantModel(LowPoly& g, Rng& r, const std::string& name, Vec3 s, Color c) {
  // `name` comes without its number, so "Planter 3" gets here as "Planter". One builder serves
  // several names and tells them apart itself.
  if (name == "Planter") {
    g.Box({0.f, s.y * 0.4f, 0.f}, {s.x, s.y * 0.8f, s.z}, c);
    for (int i = 0; i < 3; ++i)
      Blob(g, {0.f, s.y * 0.7f, (static_cast<float>(i) - 1.f) * s.z * 0.3f}, s.x * 0.45f, s.y * 0.8f,
           Color::Hex(0x45b649), r.value());
  } else {
    // A plant is 20 m tall and 11 m across at size 1: fit it in the box.
    const float up = s.y / 20.f, across = std::min(up, std::max(s.x, s.z) / 11.f);
    g.SetScale({across, up, across});
    Plant(g, r, 1.f);
  }
}

void CanModel(LowPoly& g, Rng& r, const std::string& name, Vec3 s, Color c) {
  // Only the x size sets the radius, so the box is taken to be as deep as it is wide. Mug, candle
  // and pencil cup add their part to the same body.
  const float rad = s.x * 0.5f;
  g.Cyl({}, rad, rad, s.y, 10, c);
  g.Cyl({0.f, s.y * 0.75f, 0.f}, rad * 1.04f, rad * 1.04f, s.y * 0.08f, 10, Shade(c, 0.7f));
  if (name == "Mug") g.Box({rad + 0.6f, s.y * 0.55f, 0.f}, {1.4f, s.y * 0.5f, 0.8f}, c);
  if (name == "Candle") g.Cyl({0.f, s.y, 0.f}, rad * 0.3f, 0.f, rad * 0.9f, 5, Color::Hex(0xffb020));
  if (name == "Pencil Cup")
    for (int i = 0; i < 4; ++i)
      g.Box({(static_cast<float>(i) - 1.5f) * rad * 0.35f, s.y * 1.1f, 0.f}, {0.5f, s.y * 0.6f, 0.5f}, Bright(r));
}

void TyreModel(LowPoly& g, Rng&, const std::string&, Vec3 s, Color) {
  g.Cyl({}, s.x * 0.5f, s.x * 0.5f, s.y, 12, Color::Hex(0x26262a));
  g.Cyl({0.f, s.y * 0.98f, 0.f}, s.x * 0.25f, s.x * 0.25f, 0.1f, 8, Color::Hex(0x8c9096));
}

void BenchModel(LowPoly& g, Rng&, const std::string&, Vec3 s, Color c) { Bench(g, s, c); }

void ShedModel(LowPoly& g, Rng&, const std::string&, Vec3 s, Color c) { Shed(g, s, c); }

void ChimneyModel(LowPoly& g, Rng&, const std::string&, Vec3 s, Color c) {
  g.Box({0.f, s.y * 0.5f, 0.f}, s, c);
  g.Box({0.f, s.y * 0.95f, 0.f}, {s.x + 1.f, s.y * 0.1f, s.z + 1.f}, Shade(c, 0.75f));
  // Light courses every 4 from height 3, ending at 85% so they stay below the cap.
  for (float y = 3.f; y < s.y * 0.85f; y += 4.f) g.Box({0.f, y, 0.f}, {s.x + 0.1f, 0.4f, s.z + 0.1f}, Shade(c, 1.2f));
}

void BlockTowerModel(LowPoly& g, Rng& r, const std::string&, Vec3 s, Color) {
  const float b = s.x;
  // Blocks are cubes as wide as the box, added while more than half of one still fits: width 4 and
  // height 10 give blocks at 0 and 4. The width must be above zero or the loop would not end.
  for (float y = 0.f; y + b * 0.5f < s.y; y += b)
    g.Box({0.f, y + b * 0.5f, 0.f}, {b, b, b}, Bright(r), r.range(-15.f, 15.f));
}

void GnomeModel(LowPoly& g, Rng&, const std::string&, Vec3 s, Color) {
  // Body, face, beard and hat overlap in height, so no gaps open between cones of different width.
  g.Cyl({}, s.x * 0.5f, s.x * 0.4f, s.y * 0.55f, 7, Color::Hex(0x2e6fd0));
  g.Cyl({0.f, s.y * 0.55f, 0.f}, s.x * 0.35f, s.x * 0.3f, s.y * 0.15f, 7, Color::Hex(0xf2c6a0));
  g.Cyl({0.f, s.y * 0.6f, 0.f}, s.x * 0.4f, s.x * 0.1f, s.y * 0.2f, 7, kWhite);
  g.Cyl({0.f, s.y * 0.7f, 0.f}, s.x * 0.38f, 0.f, s.y * 0.3f, 7, Color::Hex(0xe23b2e));
}

void StandModel(LowPoly& g, Rng&, const std::string& name, Vec3 s, Color c) {
  g.Cyl({}, s.x * 0.15f, s.x * 0.12f, s.y * 0.7f, 6, Color::Hex(0x3b3b3b));
  g.Cyl({0.f, s.y * 0.65f, 0.f}, s.x * 0.3f, s.x * 0.5f, s.y * 0.25f, 10, c);
  // A bird bath gets a disc of water in its bowl; any other name gets a shallow lid that closes
  // the top.
  if (name == "Bird Bath") g.Cyl({0.f, s.y * 0.9f, 0.f}, s.x * 0.42f, s.x * 0.42f, 0.1f, 10, Color::Hex(0x7cc8ec));
  else g.Cyl({0.f, s.y * 0.9f, 0.f}, s.x * 0.5f, s.x * 0.2f, s.y * 0.1f, 10, Shade(c, 0.8f));
}

struct DecorModel {
  std::string_view builder;
  DecorBuilder build;
};

// The names on the left are those used by the dressing data, and IsDecorationBuilder checks
// against the same table.
constexpr DecorModel kDecorBuilders[] = {
    {"fridge", FridgeModel},
    {"label box", LabelBoxModel},
    {"tool box", ToolBoxModel},
    {"book stack", BookStackModel},
    {"washer", WasherModel},
    {"lamp", LampModel},
    {"plant", PlantModel},
    {"can", CanModel},
    {"tyre", TyreModel},
    {"bench", BenchModel},
    {"shed", ShedModel},
    {"chimney", ChimneyModel},
    {"block tower", BlockTowerModel},
    {"gnome", GnomeModel},
    {"stand", StandModel},
};

// Expects the name without its number, as BaseName returns it. Null means that the data has no
// entry or that its builder is not in the table.
const DecorModel* ModelOf(const std::string& name) {
  const auto& models = DressingData::Shipped().decorationModels;
  const auto it = models.find(name);
  if (it == models.end()) return nullptr;
  for (const DecorModel& m : kDecorBuilders)
    if (it->second == m.builder) return &m;
  return nullptr;
}

// Builds the model of `name`; nothing for a name without one (ModelOf).
void DecorationModel(LowPoly& g, Rng& r, const std::string& name, Vec3 s, Color c) {
  if (const DecorModel* m = ModelOf(name)) m->build(g, r, name, s, c);
}

std::string BaseName(const std::string& name) {
  const auto cut = name.find_last_of(' ');
  // Cuts the last word only if it consists of digits: "Mug 12" becomes "Mug", while "Tool Box" and
  // a name without a space come back whole.
  if (cut == std::string::npos || name.find_first_not_of("0123456789", cut + 1) != std::string::npos) return name;
  return name.substr(0, cut);
}

// ---- Room shell: skirting, windows, door and pictures on the walls, or the
// garden's picket fence.

void WallDressing(LowPoly& g, Rng& r, const TrackData& t, Vec3 c) {
  const float half = t.roomSize * 0.5f - 1.f;  // inner face of the walls
  // Walls in the order +z, -z, +x, -x, the same order and yaws that BuildTrackDecor uses for
  // pieces standing at a wall.
  for (int w = 0; w < 4; ++w) {
    // Frame on the wall's inner face: x along the wall, +z into the room.
    const float yaw = w == 0 ? 180.f : w == 1 ? 0.f : w == 2 ? -90.f : 90.f;
    const Vec3 o = w == 0   ? Vec3{c.x, 0.f, c.z + half}
                   : w == 1 ? Vec3{c.x, 0.f, c.z - half}
                   : w == 2 ? Vec3{c.x + half, 0.f, c.z}
                            : Vec3{c.x - half, 0.f, c.z};
    g.SetFrame(o, yaw);
    const float len = t.roomSize;
    // Outdoors each side gets pickets every 8 with two rails behind them, and none of the indoor
    // parts below.
    if (t.outdoor) {
      const Color white = Color::Hex(0xf6f3ea);
      for (float x = -len * 0.5f + 4.f; x < len * 0.5f - 2.f; x += 8.f) {
        g.Box({x, 5.f, 1.f}, {2.2f, 10.f, 0.8f}, white);
        g.Cyl({x, 10.f, 1.f}, 1.1f, 0.f, 1.5f, 4, white, kPi * 0.25f);
      }
      for (float y : {3.f, 7.5f}) g.Box({0.f, y, 0.4f}, {len, 1.2f, 0.6f}, Shade(white, 0.92f));
      continue;
    }
    g.Box({0.f, 2.5f, 0.6f}, {len, 5.f, 1.2f}, kWhite);
    g.Box({0.f, t.wallHeight - 1.5f, 0.6f}, {len, 3.f, 1.2f}, kWhite);
    // Two windows with the sky in them, a door on one wall, pictures between.
    for (float x : {-len * 0.25f, len * 0.25f}) {
      // Each window shifts by up to 20 either way around a quarter of the wall's length, so the
      // walls do not look alike.
      const float wx = x + r.range(-20.f, 20.f);
      g.Box({wx, 44.f, 0.4f}, {52.f, 40.f, 0.8f}, kWhite);
      // Frame, pane and bars reach a little further into the room in turn, so each is seen in
      // front of the last.
      g.Box({wx, 44.f, 0.7f}, {46.f, 34.f, 0.6f}, Color::Hex(0x9fd8ff));
      g.Box({wx, 44.f, 1.1f}, {1.4f, 34.f, 0.4f}, kWhite);
      g.Box({wx, 44.f, 1.1f}, {46.f, 1.4f, 0.4f}, kWhite);
      g.Box({wx, 23.5f, 2.f}, {56.f, 1.5f, 4.f}, kWhite);
    }
    // Just the -z wall has the door; the other three get a picture in its place.
    if (w == 1) {
      g.Box({0.f, 28.f, 0.5f}, {34.f, 56.f, 1.f}, kWhite);
      g.Box({0.f, 27.f, 1.1f}, {30.f, 54.f, 0.6f}, kWood);
      g.Box({11.f, 26.f, 1.8f}, {2.f, 2.f, 1.f}, Color::Hex(0xc9a227));
    } else {
      g.Box({0.f, 40.f, 0.5f}, {26.f, 20.f, 1.f}, kDarkWood);
      g.Box({0.f, 40.f, 0.9f}, {22.f, 16.f, 0.4f}, Bright(r));
      g.Box({-4.f, 37.f, 1.2f}, {8.f, 6.f, 0.3f}, Bright(r));
    }
  }
}

// ---- Placement: keeps everything off the road, inside the room and apart.

class Scatter {
 public:
  // Keeps a reference to the path, which must outlive this object. The shortcut strips are worked
  // out once here, because Free is called many times.
  Scatter(const TrackPath& path, const TrackData& t, Vec3 centre)
      : path_(path), strips_(ShortcutStrips(path, t)), c_(centre), half_(t.roomSize * 0.5f - 2.f) {}

  // Records a disc without testing it. Fixed pieces are entered this way even if they overlap, so
  // that random ones avoid them.
  void Take(Vec3 p, float r) { taken_.push_back({p.x, p.z, r}); }

  // True if a disc of radius `r` lies inside the room, clear of the taken discs, and at least
  // `gap` from road and shortcuts. Heights are ignored for the room, the discs and the road, and
  // nothing is recorded: the caller follows up with Take.
  bool Free(Vec3 p, float r, float gap) const {
    if (std::fabs(p.x - c_.x) > half_ - r || std::fabs(p.z - c_.z) > half_ - r) return false;
    for (const auto& d : taken_) {
      const float dx = p.x - d.x, dz = p.z - d.z, lim = r + d.r;
      if (dx * dx + dz * dz < lim * lim) return false;
    }
    for (const PathSample& s : path_.samples()) {
      const float dx = p.x - s.centre.x, dz = p.z - s.centre.z;
      // Half the road, a margin of 1.5, the wanted gap and the piece's radius. A road 10 wide, gap
      // 2 and radius 5 keep the centre 13.5 from each sample.
      const float lim = s.width * 0.5f + 1.5f + gap + r;
      if (dx * dx + dz * dz < lim * lim) return false;
    }
    for (const ShortcutStrip& strip : strips_)
      if (strip.Clearance(p) < 1.5f + gap + r) return false;
    return true;
  }

  Vec3 centre() const { return c_; }
  float half() const { return half_; }

 private:
  struct Disc {
    float x, z, r;
  };
  const TrackPath& path_;
  std::vector<ShortcutStrip> strips_;
  Vec3 c_;
  float half_;
  std::vector<Disc> taken_;
};

// ---- The road: kerbs on firm stretches, ruts and patches on dirt, centre
// dashes, and the chequered finish.

void RoadPaint(LowPoly& g, Rng& r, const TrackPath& path, const TrackData& t) {
  const auto& ss = path.samples();
  const std::size_t n = ss.size();
  const Color road = t.roadColor;
  // On a red road the kerbs turn from red to blue, as they would hardly stand out otherwise.
  const bool reddish = road.r > road.g + 0.2f && road.r > road.b + 0.2f;
  const Color kerbA = reddish ? Color::Hex(0x2e6fd0) : Color::Hex(0xe8362c), kerbB = Color::Hex(0xf7f7f2),
              line = Color::Hex(0xf7f7f2);
  const Color rut = Shade(t.dirtColor, 0.72f), light = Shade(t.dirtColor, 1.18f);
  // A point on the road at sample `i`: `across` to the right of the centre line, `lift` along the
  // road's own up, so paint follows slopes and banking.
  auto at = [&](std::size_t i, float across, float lift) {
    const PathSample& p = ss[i];
    return p.centre + p.right * across + p.up * lift;
  };
  for (std::size_t i = 0; i < n; ++i) {
    // The last sample joins up with the first, since the track is a closed loop.
    const std::size_t j = (i + 1) % n;
    // On the last step the next value would be the first sample's, so pointCount takes its place.
    // With 11.8 and 12 points the middle is 11.9, not a value halfway back round the track.
    const float mid = ss[i].u + 0.5f * ((j == 0 ? static_cast<float>(path.pointCount()) : ss[j].u) - ss[i].u);
    const bool dirt = SurfaceAt(t, mid) == "dirt";
    const float wi = ss[i].width * 0.5f, wj = ss[j].width * 0.5f;
    const Vec3 up = ss[i].up;
    if (!dirt) {
      // The kerb changes colour every two samples.
      const Color k = (i / 2) % 2 ? kerbA : kerbB;
      for (float side : {-1.f, 1.f}) {
        // Kerbs are lifted by 0.06 and lines by 0.05, enough to stay clear of the road surface.
        g.Face({at(i, side * wi, 0.06f), at(j, side * wj, 0.06f), at(j, side * (wj - 1.3f), 0.06f),
                at(i, side * (wi - 1.3f), 0.06f)},
               up, k);
        // A thin white line inside the kerb marks the racing surface.
        g.Face({at(i, side * (wi - 1.8f), 0.05f), at(j, side * (wj - 1.8f), 0.05f), at(j, side * (wj - 2.2f), 0.05f),
                at(i, side * (wi - 2.2f), 0.05f)},
               up, line);
      }
      // Dashes cover three segments and then pause for three.
      if ((i / 3) % 2 == 0)
        g.Face({at(i, -0.3f, 0.05f), at(j, -0.3f, 0.05f), at(j, 0.3f, 0.05f), at(i, 0.3f, 0.05f)}, up, line);
    } else {
      for (float side : {-0.28f, 0.28f}) {
        // The ruts run at 28% of the width either side of the centre, taken at both ends so they
        // follow a road that widens or narrows.
        const float a = side * ss[i].width, b = side * ss[j].width;
        g.Face({at(i, a - 0.6f, 0.05f), at(j, b - 0.6f, 0.05f), at(j, b + 0.6f, 0.05f), at(i, a + 0.6f, 0.05f)}, up,
               rut);
      }
      if (i % 3 == 0) {
        // Keeps the patch centre at least 1 from the road's edge, which needs a road wider than 2.
        // Patches lie at 0.06, above the ruts at 0.05.
        const float across = r.range(-wi + 1.f, wi - 1.f), rad = r.range(0.6f, 1.6f);
        const Vec3 o = at(i, across, 0.06f);
        std::vector<Vec3> blob;
        for (int k = 0; k < 6; ++k) {
          const float a = 2.f * kPi * static_cast<float>(k) / 6.f;
          blob.push_back(o + ss[i].forward * (std::cos(a) * rad * r.range(0.8f, 1.5f)) +
                         ss[i].right * (std::sin(a) * rad));
        }
        g.Face(blob, up, r.value() < 0.5f ? rut : light);
      }
    }
  }
}

// `span`, `top`: the arch posts' offset from the centre and their height;
// 0 when the track has no arch.
std::shared_ptr<Mesh> FinishMesh(float width, float span, float top) {
  auto m = std::make_shared<Mesh>();
  m->name = "Finish";
  // No SetFrame is called, so the mesh is built about its own origin, with x across the road.
  LowPoly g(*m);
  // Picks the count that brings the squares closest to 1.4, but at least 4: a road 10 wide gets 7
  // squares of 1.43.
  int cols = std::max(4, static_cast<int>(std::round(width / 1.4f)));
  const float cw = width / static_cast<float>(cols), rows = 3.f;
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < cols; ++c) {
      const float x = -width * 0.5f + cw * (static_cast<float>(c) + 0.5f);
      // Centres the three rows on z = 0, at -cw, 0 and cw.
      const float z = (static_cast<float>(row) - (rows - 1.f) * 0.5f) * cw;
      g.FloorRect({x, 0.f, z}, cw, cw, (row + c) % 2 ? Color::Hex(0x1b1b1b) : Color::Hex(0xf8f8f8));
    }
  if (span > 0.f && top > 2.f) {
    // A chequered banner between the arch posts, high above the cars.
    const int n = std::max(6, static_cast<int>(2.f * span / 1.2f));
    // The squares fill the span exactly: a span of 6 on each side gives 10 of 1.2, and a narrow
    // arch never has fewer than 6.
    const float bw = 2.f * span / static_cast<float>(n), h = 0.9f;
    for (int row = 0; row < 2; ++row)
      for (int c = 0; c < n; ++c) {
        const float x0 = -span + bw * static_cast<float>(c), y0 = top - h * static_cast<float>(row + 1);
        const Color col = (row + c) % 2 ? Color::Hex(0x1b1b1b) : Color::Hex(0xf8f8f8);
        // A face shows from one side only, so the banner is drawn twice, 0.2 in front of and
        // behind the arch's middle.
        for (float side : {-1.f, 1.f}) {
          const float z = side * 0.2f;
          g.Face({{x0, y0, z}, {x0, y0 + h, z}, {x0 + bw, y0 + h, z}, {x0 + bw, y0, z}}, {0.f, 0.f, side}, col);
        }
      }
    g.Box({0.f, top + 0.15f, 0.f}, {2.f * span + 0.8f, 0.3f, 0.6f}, Color::Hex(0xe8362c));
  }
  g.Finish();
  return m;
}

TrackLook LookFor(const TrackData& t) {
  TrackLook l;
  if (t.outdoor) {
    l.skyColor = Color::Hex(0x3d8fe6);
    l.horizonColor = Color::Hex(0xbfe2ff);
    l.fogColor = Color::Hex(0xcbe6ff);
    l.fogStart = 380.f;
    l.fogEnd = 1600.f;
    l.ambientSky = Color(0.56f, 0.61f, 0.7f);
    l.ambientGround = Color(0.38f, 0.4f, 0.3f);
    l.sunColor = Color(1.f, 0.94f, 0.82f);
    l.sunIntensity = 0.78f;
    l.sunPitch = 48.f;
  } else {
    l.skyColor = Color::Hex(0x6fb2ee);
    l.horizonColor = Color::Hex(0xe4f0ff);
    l.fogColor = Color::Hex(0xf2e8da);
    l.fogStart = 320.f;
    l.fogEnd = 1500.f;
    l.ambientSky = Color(0.68f, 0.65f, 0.61f);
    l.ambientGround = Color(0.52f, 0.47f, 0.42f);
    l.sunColor = Color(1.f, 0.92f, 0.78f);
    l.sunIntensity = 0.58f;
    l.sunPitch = 55.f;
  }
  // Four sun directions take turns over the tracks, 35, 55, 75 and 95 degrees; index 6 gives 75.
  l.sunYaw = 35.f + static_cast<float>(t.index % 4) * 20.f;
  // Has to come after the general settings, as it replaces two of their colours for dim places and
  // leaves the rest alone.
  if (DressingData::Shipped().RoomOf(t.place).dim) {
    l.ambientSky = Color(0.6f, 0.58f, 0.56f);
    l.sunColor = Color(1.f, 0.86f, 0.66f);
  }
  return l;
}

}  // namespace

std::shared_ptr<Mesh> BuildRampStripes(float length, float height, float width) {
  auto m = std::make_shared<Mesh>();
  m->name = "Ramp stripes";
  LowPoly g(*m);
  const float w = width * 0.5f;
  // The slope runs from (z 0, y -0.05) to (z length, y height).
  const Vec3 up = Vec3{0.f, length, -(height + 0.05f)}.normalized();
  // Point on the slope at `x` and the fraction `f` of its length, raised 0.04 along the slope's
  // normal so the stripes do not sink into the ramp.
  auto on = [&](float x, float f) { return Vec3{x, -0.05f + (height + 0.05f) * f, length * f} + up * 0.04f; };
  auto band = [&](float f0, float f1, Color c) { g.Face({on(-w, f0), on(-w, f1), on(w, f1), on(w, f0)}, up, c); };
  // Dark bands cover 12 to 24, 37 to 49 and 62 to 74 percent of the slope; a white one marks the
  // last tenth at the top edge.
  for (float f : {0.12f, 0.37f, 0.62f}) band(f, f + 0.12f, Color::Hex(0x2b2b2b));
  band(0.9f, 1.f, Color::Hex(0xf8f8f8));
  g.Finish();
  return m;
}

// Decides which decorations BuildTrackDecor draws as models: pieces without behaviour, placed on
// the road without roll, whose base name has a builder. Roll is ruled out because the models are
// built upright, with a yaw alone.
bool HasDecorationModel(const PlacedObject& o) {
  if (o.behaviour.kind != PropKind::None || o.name.find('%') != std::string::npos) return false;
  if (o.place.roll != 0.f || (!o.place.onRoad)) return false;
  return ModelOf(BaseName(o.name)) != nullptr;
}

bool HasFurnitureModel(const std::string& name) { return FurnitureKindOf(name) != nullptr; }

// BuildTrackDecor uses the result of the same lookup without testing it, so the item names in the
// dressing data have to pass this check.
bool IsRoomItem(const std::string& item) { return ItemNamed(item).has_value(); }

// Takes the builder's name from the data, not that of a piece; HasFurnitureModel is the test for
// pieces.
bool IsFurnitureBuilder(const std::string& builder) {
  for (const FurnitureModelKind& k : kFurnitureBuilders)
    if (builder == k.builder) return true;
  return false;
}

bool IsDecorationBuilder(const std::string& builder) {
  for (const DecorModel& m : kDecorBuilders)
    if (builder == m.builder) return true;
  return false;
}

RoomMeshes BuildRoomMeshes(const std::vector<RoomPiece>& pieces) {
  // All three meshes are created and finished even if no piece uses them, so the caller never gets
  // a null one.
  RoomMeshes out;
  out.solid = std::make_shared<Mesh>();
  out.solid->name = "Room solid";
  out.flat = std::make_shared<Mesh>();
  out.flat->name = "Room flat";
  out.glow = std::make_shared<Mesh>();
  out.glow->name = "Room glow";
  LowPoly solid(*out.solid), flat(*out.flat), glow(*out.glow);
  for (const RoomPiece& p : pieces) {
    // Any group other than Glow and Flat ends up in the solid mesh.
    LowPoly& g = p.group == PieceGroup::Glow ? glow : p.group == PieceGroup::Flat ? flat : solid;
    const Quat rot = Quat::Euler(p.rotation);
    // Every combination of the repeat steps, as an odometer.
    std::vector<int> at(p.repeats.size(), 0);
    // Runs once for a piece without repeats. Each repeat count must be at least 1, since the step
    // below ends a digit only when it equals the count.
    for (;;) {
      Vec3 pos = p.position;
      int sum = 0;
      for (std::size_t k = 0; k < at.size(); ++k) {
        pos = pos + p.repeats[k].step * static_cast<float>(at[k]);
        sum += at[k];
      }
      // The colour follows the sum of the repeat indices, so two colours over two directions make
      // a chequerboard. The piece needs at least one colour for the remainder to be defined.
      const Color c = p.colors[static_cast<std::size_t>(sum) % p.colors.size()];
      g.SetFrame(pos, rot);
      if (p.cylinder) g.Prism(p.size, 24, c);
      else g.Box({}, p.size, c, 0.f, true);
      // Adds 1 to the first index; one that reaches its count returns to 0 and carries into the
      // next. Counts 3 and 2 run 00, 10, 20, 01, 11, 21, and a carry past the last index ends the
      // loop.
      std::size_t k = 0;
      while (k < at.size() && ++at[k] == p.repeats[k].count) at[k++] = 0;
      if (k == at.size()) break;
    }
  }
  solid.Finish();
  flat.Finish();
  glow.Finish();
  return out;
}

TrackDecor BuildTrackDecor(const TrackPath& path, const TrackData& t, Vec3 centre) {
  TrackDecor d;
  d.look = LookFor(t);
  // One stream feeds everything below. The same track always starts from the same seed, but an
  // extra draw anywhere changes all that is built after it.
  Rng rng(static_cast<std::uint32_t>(t.index) + 7u);

  d.roadPaint = std::make_shared<Mesh>();
  d.roadPaint->name = "Road paint";
  {
    LowPoly g(*d.roadPaint);
    RoadPaint(g, rng, path, t);
    g.Finish();
  }
  float span = 0.f, top = 0.f;
  for (const auto& o : t.decoration)
    if (o.name.rfind("Finish Arch", 0) == 0 && o.place.onRoad) {
      // The posts are found by the start of their name. The furthest offset and the highest top
      // win, and both stay 0 without an arch, which leaves out the banner.
      span = std::max(span, std::fabs(o.place.offset));
      top = std::max(top, o.size.y + o.place.lift);
    }
  d.finish = FinishMesh(path.AtDistance(0.f).width, span, top);

  d.furniture = std::make_shared<Mesh>();
  d.furniture->name = "Furniture";
  d.clutter = std::make_shared<Mesh>();
  d.clutter->name = "Clutter";
  // Two builders stay open side by side: `big` collects furniture and decoration models, `small`
  // collects floor, walls, rugs and items that need no shadow.
  LowPoly big(*d.furniture), small(*d.clutter);

  FloorPattern(small, rng, t, DressingData::Shipped().RoomOf(t.place), centre);
  WallDressing(small, rng, t, centre);

  // Fixed pieces are entered in the two loops below before any random item is placed, so the
  // random ones give way to them.
  Scatter sc(path, t, centre);
  for (const auto& o : t.furniture) {
    const Vec3 p = o.place.onRoad ? PlaceOnRoad(path, o.place).position : o.place.position;
    // Done before the model lookup, so a piece without a model keeps its space too. A piece 40 by
    // 20 claims a radius of 24.
    sc.Take(p, std::max(o.size.x, o.size.z) * 0.6f);
    const FurnitureModelKind* kind = FurnitureKindOf(o.name);
    if (!kind) continue;
    // A free-standing piece gives the centre of its box, so half the height is taken off to reach
    // the floor where models begin. A piece placed by the road already has its base there and gets
    // no yaw.
    big.SetFrame({p.x, o.place.onRoad ? p.y : p.y - o.size.y * 0.5f, p.z}, o.place.onRoad ? 0.f : o.place.yaw);
    kind->build(big, rng, o.size, o.color);
  }
  for (const auto* list : {&t.decoration, &t.props, &t.obstacles})
    for (const auto& o : *list) {
      const Pose pose = PlaceOnRoad(path, o.place);
      // Props and obstacles just claim space here; only decoration goes on to be built.
      sc.Take(pose.position, std::max(o.size.x, o.size.z) * 0.6f + 1.f);
      if (list != &t.decoration || !HasDecorationModel(o)) continue;
      const Vec3 f = pose.rotation * Vec3::forward();
      // Takes nothing but the heading from the pose, so models stand upright on a sloping road. A
      // forward of +x gives 90 degrees.
      big.SetFrame(pose.position, std::atan2(f.x, f.z) * 180.f / kPi);
      DecorationModel(big, rng, BaseName(o.name), o.size, o.color);
    }

  for (const DressingWant& w : DressingData::Shipped().ContentsOf(t.place, t.outdoor)) {
    const DressingFootprint& info = DressingData::Shipped().items.at(w.item);
    const Item item = *ItemNamed(w.item);
    // Rooms are large at toy scale: small things come in handfuls.
    const int count = item == Item::Rug || info.wall ? w.count : info.radius < 10.f ? w.count * 3 : w.count * 2;
    for (int k = 0; k < count; ++k) {
      if (item == Item::Rug) {
        // Rugs lie under the road: any spot on the floor will do.
        const float rw = rng.range(60.f, 120.f), rd = rng.range(80.f, 160.f);
        small.SetFrame(
            {centre.x + rng.range(-0.35f, 0.35f) * t.roomSize, 0.f, centre.z + rng.range(-0.35f, 0.35f) * t.roomSize},
            rng.range(0.f, 90.f));
        Rug(small, rng, rw, rd);
        continue;
      }
      // Up to 40 tries for each piece; if none fits it is left out without notice, so a crowded
      // room simply holds less.
      for (int attempt = 0; attempt < 40; ++attempt) {
        Vec3 p;
        float yaw;
        if (info.wall) {
          const int side = rng.pick(4);
          const float along = rng.range(-sc.half() + info.radius, sc.half() - info.radius);
          // Wall pieces stand 8 in from the limit that Free checks, so Free can accept them only
          // with a radius of 8 or less.
          const float in = sc.half() - 8.f;
          const Vec3 c = sc.centre();
          p = side == 0   ? Vec3{c.x + along, 0.f, c.z + in}
              : side == 1 ? Vec3{c.x + along, 0.f, c.z - in}
              : side == 2 ? Vec3{c.x + in, 0.f, c.z + along}
                          : Vec3{c.x - in, 0.f, c.z + along};
          yaw = side == 0 ? 180.f : side == 1 ? 0.f : side == 2 ? -90.f : 90.f;
        } else {
          // Any spot on the floor. The first 30 tries are dropped unless they lie within 45 of the
          // road, or 90 for larger pieces; the last 10 accept any distance.
          p = {sc.centre().x + rng.range(-1.f, 1.f) * sc.half(), 0.f, sc.centre().z + rng.range(-1.f, 1.f) * sc.half()};
          // Free-standing pieces gather near the road, where the camera looks.
          if (path.NearestDistance(p) > (info.radius < 10.f ? 45.f : 90.f) && attempt < 30) continue;
          yaw = rng.range(0.f, 360.f);
        }
        if (!sc.Free(p, info.radius, info.roadGap)) continue;
        // Claim the spot at once, or the next piece could land on top of this one.
        sc.Take(p, info.radius);
        // The data's shadow flag chooses the mesh, and with it whether the piece goes with the
        // furniture or the clutter.
        LowPoly& g = info.shadow ? big : small;
        g.SetFrame(p, yaw);
        BuildItem(g, rng, item);
        break;
      }
    }
  }
  // Both meshes get their triangles here, after the last piece, because random items were still
  // being added to either of them.
  big.Finish();
  small.Finish();
  return d;
}

}  // namespace tq
