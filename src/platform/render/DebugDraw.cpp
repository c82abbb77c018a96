/*
 * Collects line segments in one shared store. Adding and reading both call Sync first, which
 * empties the store once the engine or its frame number has changed.
 */
#include "platform/render/DebugDraw.h"

#include "platform/app/Engine.h"

namespace tq {

namespace {
struct Store {
  std::uint64_t engine = 0;  // Engine::instance(), 0 for none
  std::int64_t frame = -1;
  std::vector<DebugDraw::Segment> lines;
};
Store& LineStore() {
  static Store s;
  return s;
}
void Sync() {
  Store& s = LineStore();
  Engine* e = Engine::CurrentOrNull();
  const std::uint64_t id = e ? e->instance() : 0;
  const std::int64_t f = e ? e->clock().frameCount : 0;
  // The engine's id is compared too, so a new engine at the same frame number does not inherit old
  // lines.
  if (s.engine != id || s.frame != f) {
    s.engine = id;
    s.frame = f;
    s.lines.clear();
  }
}
}  // namespace

void DebugDraw::Line(const Vec3& a, const Vec3& b, const Color& color) {
  Sync();
  LineStore().lines.push_back({a, b, color});
}

void DebugDraw::Box(const Vec3& c, const Vec3& size, const Color& color) {
  const Vec3 h = size * 0.5f;
  Vec3 p[8];
  // Bits 0, 1 and 2 of the index pick the x, y and z side: corner 5 is +x, -y, +z.
  for (int i = 0; i < 8; ++i) p[i] = c + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
  // Each edge joins two corners whose indices differ in one bit.
  const int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& ed : e) Line(p[ed[0]], p[ed[1]], color);
}

const std::vector<DebugDraw::Segment>& DebugDraw::lines() {
  Sync();
  return LineStore().lines;
}

}  // namespace tq
