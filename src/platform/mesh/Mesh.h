#pragma once
// Triangle mesh whose vertex and index data stay readable at run time.
// Triangles are split into sub-meshes (one material each). The full triangle
// index list is the sub-meshes' lists one after another, so triangle t of
// the full list (indices 3t, 3t+1, 3t+2) lies in the sub-mesh whose range
// holds it; physics reports hit triangles in that numbering.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

namespace tq {

struct Vec2 {
  float x = 0.f, y = 0.f;
};

struct Bounds {
  Vec3 min{}, max{};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // empty: computed flat by the renderer
  std::vector<Color> colors;  // optional per-vertex tint
  std::vector<Vec2> uvs;      // optional
  // Optional baked light per vertex (LightBake): the share of the sun that
  // reaches it (x) and its ambient occlusion (y), both 0..1.
  std::vector<Vec2> light;

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  const std::vector<std::uint32_t>& GetTriangles(int subMesh) const;
  void SetTriangles(int subMesh, std::vector<std::uint32_t> indices);
  void SetSubMeshCount(int n);
  // The full triangle index list (all sub-meshes in order).
  const std::vector<std::uint32_t>& triangles() const { return all_; }
  int triangleCount() const { return static_cast<int>(all_.size() / 3); }
  // Sub-mesh holding triangle t of the full list; -1 when out of range.
  int SubMeshOfTriangle(int t) const;
  // First triangle (in the full numbering) of sub-mesh s.
  int FirstTriangleOf(int s) const;
  Bounds bounds() const { return bounds_; }
  void RecalculateBounds();
  // Fills `normals` with smooth per-vertex normals.
  void RecalculateNormals();
  // Bumped on every change, so GPU and physics copies know to rebuild.
  std::uint32_t version() const { return version_; }
  void MarkChanged() {
    ++version_;
    RecalculateBounds();
  }

  // Primitives, centred on the origin, one sub-mesh each.
  static std::shared_ptr<Mesh> Cube(const Vec3& size = {1, 1, 1});
  // The unit cube, one for every caller that scales it into shape (and
  // never changes it), so that it is uploaded once.
  static std::shared_ptr<Mesh> SharedCube();
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  static std::shared_ptr<Mesh> Plane(float sizeX = 10.f, float sizeZ = 10.f, int divisions = 1);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.f, int segments = 16);

 private:
  void Rebuild();
  std::vector<std::vector<std::uint32_t>> subMeshes_;
  std::vector<std::uint32_t> all_;
  std::vector<int> firstTriangle_;
  Bounds bounds_{};
  std::uint32_t version_ = 0;
};

}  // namespace tq
