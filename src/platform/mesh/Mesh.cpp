/*
 * Keeps a mesh's triangle lists, bounds and normals consistent and generates simple primitives.
 * Index lists are set per sub-mesh, and each such change rebuilds the joined list and the table of
 * first triangles, then bumps the version and recomputes the bounds. Vertices are public and can
 * be edited without notice, so callers fill them before SetTriangles, as the primitives do, or
 * call MarkChanged afterwards. Lookups by triangle number rely on the table matching the
 * sub-meshes.
 */
#include "platform/mesh/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"

namespace tq {

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
  // The static list gives out-of-range requests something lasting to refer to.
  static const std::vector<std::uint32_t> empty;
  if (subMesh < 0 || subMesh >= subMeshCount()) return empty;
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetSubMeshCount(int n) {
  subMeshes_.resize(static_cast<std::size_t>(std::max(n, 0)));
  Rebuild();
}

// A sub-mesh beyond the end grows the list, leaving any skipped ones empty; a negative one is
// ignored. Indices are not checked against the vertices here.
void Mesh::SetTriangles(int subMesh, std::vector<std::uint32_t> indices) {
  if (subMesh < 0) return;
  if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
  // Drops an incomplete last triangle, so 7 indices become 6. Every list then holds whole
  // triangles, which the division by 3 in Rebuild depends on.
  indices.resize(indices.size() / 3 * 3);
  subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
  Rebuild();
}

void Mesh::Rebuild() {
  all_.clear();
  firstTriangle_.clear();
  for (const auto& s : subMeshes_) {
    // The start is recorded before the indices are appended. Sub-meshes with 2, 0 and 3 triangles
    // get starts 0, 2 and 2.
    firstTriangle_.push_back(static_cast<int>(all_.size() / 3));
    all_.insert(all_.end(), s.begin(), s.end());
  }
  MarkChanged();
}

int Mesh::SubMeshOfTriangle(int t) const {
  if (t < 0 || t >= triangleCount()) return -1;
  // Finds the first start greater than t; the sub-mesh before it holds t. With starts 0, 2 and 2,
  // triangle 2 gives sub-mesh 2, passing over the empty one.
  auto it = std::upper_bound(firstTriangle_.begin(), firstTriangle_.end(), t);
  // Skip empty sub-meshes that share a start.
  int s = static_cast<int>(it - firstTriangle_.begin()) - 1;
  while (s > 0 && GetTriangles(s).empty()) --s;
  return s;
}

// Returns -1 for an unknown sub-mesh. An empty one returns the position where its triangles would
// begin, which may equal triangleCount().
int Mesh::FirstTriangleOf(int s) const {
  if (s < 0 || s >= subMeshCount()) return -1;
  return firstTriangle_[static_cast<std::size_t>(s)];
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex rather than zero, so a mesh far from the origin does not get a box
  // stretched to it. Vertices that no triangle uses count too.
  Bounds b{vertices[0], vertices[0]};
  for (const Vec3& v : vertices) {
    b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
    b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
  }
  bounds_ = b;
}

// Adds each triangle's normal to its three corners and normalises at the end. Corners sharing an
// index are smoothed together, while duplicated vertices keep a hard edge. A vertex without
// triangles ends with a zero normal.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3::zero());
  for (std::size_t i = 0; i + 2 < all_.size(); i += 3) {
    const auto a = all_[i], b = all_[i + 1], c = all_[i + 2];
    // Skips triangles that point past the vertex list, since SetTriangles accepts them.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Left-handed, clockwise front faces: (b-a) x (c-a) points out.
    const Vec3 n = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = n.normalized();
  // Positions are unchanged, so the version is bumped directly without recomputing the bounds.
  ++version_;
}

namespace {
// Appends four vertices of its own, so neighbouring quads can have different normals and texture
// corners. The quad is split into a-b-c and a-c-d. Indices gather in idx and take effect once the
// caller passes them to SetTriangles.
void AddQuad(Mesh& m, std::vector<std::uint32_t>& idx, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // Must be read before the vertices are pushed, as it is the index corner a will get.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Vec3& v : {a, b, c, d}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::SharedCube() {
  // Built on the first call and kept alive by the static pointer. Callers share one object, so an
  // edit would show up in all of them; Cube() returns a separate mesh.
  static const std::shared_ptr<Mesh> cube = Cube();
  return cube;
}

// Six quads without shared corners give 24 vertices and 12 triangles, which keeps the edges hard.
std::shared_ptr<Mesh> Mesh::Cube(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cube";
  const Vec3 h = size * 0.5f;
  std::vector<std::uint32_t> idx;
  // Each face: corners clockwise seen from outside.
  AddQuad(*m, idx, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, Vec3::back());
  AddQuad(*m, idx, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, Vec3::forward());
  AddQuad(*m, idx, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, Vec3::left());
  AddQuad(*m, idx, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, Vec3::right());
  AddQuad(*m, idx, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, Vec3::up());
  AddQuad(*m, idx, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, Vec3::down());
  m->SetTriangles(0, std::move(idx));
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float sx, float sz, int div) {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  // At least one cell, which also keeps the divisions below away from zero.
  div = std::max(div, 1);
  for (int j = 0; j <= div; ++j)
    for (int i = 0; i <= div; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(div);
      const float v = static_cast<float>(j) / static_cast<float>(div);
      m->vertices.push_back({(u - 0.5f) * sx, 0.f, (v - 0.5f) * sz});
      m->normals.push_back(Vec3::up());
      m->uvs.push_back({u, v});
    }
  std::vector<std::uint32_t> idx;
  const auto row = static_cast<std::uint32_t>(div + 1);
  for (int j = 0; j < div; ++j)
    for (int i = 0; i < div; ++i) {
      const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      // Going to the next row in +z before +x makes the triangles face up. With div = 2 a row has
      // 3 vertices, so the first cell uses 0, 3, 4 and 0, 4, 1.
      idx.insert(idx.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
    }
  m->SetTriangles(0, std::move(idx));
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float r, int seg, int rings) {
  auto m = std::make_shared<Mesh>();
  m->name = "Sphere";
  seg = std::max(seg, 3);
  rings = std::max(rings, 2);
  for (int j = 0; j <= rings; ++j) {
    const float phi = kPi * static_cast<float>(j) / static_cast<float>(rings);
    // Runs to seg inclusive: the last column repeats the first column's position but has u = 1
    // instead of 0, so a texture closes without running backwards across the seam.
    for (int i = 0; i <= seg; ++i) {
      const float th = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
      const Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
      m->vertices.push_back(n * r);
      m->normals.push_back(n);
      m->uvs.push_back(
          {static_cast<float>(i) / static_cast<float>(seg), static_cast<float>(j) / static_cast<float>(rings)});
    }
  }
  std::vector<std::uint32_t> idx;
  const auto row = static_cast<std::uint32_t>(seg + 1);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      // At each pole a whole row of vertices coincides, so one of the two triangles in every cell
      // there has no area.
      idx.insert(idx.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
    }
  m->SetTriangles(0, std::move(idx));
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float r, float h, int seg) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  seg = std::max(seg, 3);
  std::vector<std::uint32_t> idx;
  const float hy = h * 0.5f;
  for (int i = 0; i < seg; ++i) {
    const float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
    const float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
    const Vec3 p0{std::cos(a0) * r, 0, std::sin(a0) * r}, p1{std::cos(a1) * r, 0, std::sin(a1) * r};
    // The direction to the middle of the chord gives one normal for the whole side quad, so the
    // sides look faceted, not round.
    const Vec3 n = ((p0 + p1) * 0.5f).normalized();
    AddQuad(*m, idx, p1 + Vec3{0, -hy, 0}, p1 + Vec3{0, hy, 0}, p0 + Vec3{0, hy, 0}, p0 + Vec3{0, -hy, 0}, n);
    const auto base = static_cast<std::uint32_t>(m->vertices.size());
    for (const Vec3& v : {Vec3{0, hy, 0}, p0 + Vec3{0, hy, 0}, p1 + Vec3{0, hy, 0}}) {
      m->vertices.push_back(v);
      m->normals.push_back(Vec3::up());
      // Caps have no texture mapping, but the entries keep uvs as long as vertices.
      m->uvs.push_back({});
    }
    for (const Vec3& v : {Vec3{0, -hy, 0}, p1 + Vec3{0, -hy, 0}, p0 + Vec3{0, -hy, 0}}) {
      m->vertices.push_back(v);
      m->normals.push_back(Vec3::down());
      m->uvs.push_back({});
    }
    // The top corners are stored as centre, p0, p1 and the bottom ones as centre, p1, p0. Swapping
    // the last two of each makes the top cap face up and the bottom cap face down.
    idx.insert(idx.end(), {base, base + 2, base + 1, base + 3, base + 5, base + 4});
  }
  m->SetTriangles(0, std::move(idx));
  return m;
}

}  // namespace tq
