#pragma once
// LightBake: the sun's light and an ambient occlusion term worked out once
// for geometry that never moves, so that drawing it needs no shadow-map
// lookups. Each baked mesh is a copy of its source whose faces are split
// where a shadow edge or a corner's darkening crosses them, with one
// (sun share, ambient occlusion) pair per vertex in Mesh::light. Samples
// are ray casts from the vertex: a narrow cone of rays towards the sun
// (the penumbra) and a short cosine-weighted hemisphere (the occlusion).
//
// The same inputs bake the same meshes (fixed ray patterns, no random
// numbers), and after the bake the caster set answers how much sun reaches
// a point, for things that move through the baked shadows.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"
#include "platform/mesh/Mesh.h"

namespace tq {

class LightBake {
 public:
  struct Input {
    std::shared_ptr<const Mesh> mesh;
    Mat4 model;                   // its world pose
    std::vector<bool> castsFrom;  // per sub-mesh: whether it shadows others (missing: yes)
  };
  struct Settings {
    float penumbra = 0.035f;   // half-angle of the sun's cone, radians
    float aoDistance = 0.6f;   // metres an occluder darkens over
    float aoStrength = 0.55f;  // darkening of a fully enclosed point
    float splitFrom = 1.5f;    // only faces with an edge this long are split, metres
    float minEdge = 0.6f;      // and their parts down to this edge length
    float maxChange = 0.18f;   // a face whose samples differ by more is split
    int maxLevels = 6;         // rounds of splitting
    int threads = 4;           // at most, for the ray casts
  };

  LightBake(const std::vector<Input>& inputs, const Vec3& sunDirection, const Settings& settings);
  LightBake(const std::vector<Input>& inputs, const Vec3& sunDirection) : LightBake(inputs, sunDirection, Settings{}) {}
  ~LightBake();
  LightBake(const LightBake&) = delete;
  LightBake& operator=(const LightBake&) = delete;

  // The baked copy of input i, in its mesh's own space.
  const std::shared_ptr<Mesh>& mesh(std::size_t i) const { return baked_[i]; }
  std::size_t size() const { return baked_.size(); }
  // Share of the sun (0..1) reaching a ball of the given radius at world
  // point p past the baked casters (a few rays over its cross-section).
  float SunShareAt(const Vec3& p, float radius) const;
  std::int64_t sourceTriangles() const { return sourceTriangles_; }
  std::int64_t bakedTriangles() const { return bakedTriangles_; }

  class Tracer;

 private:
  std::unique_ptr<Tracer> tracer_;
  std::vector<std::shared_ptr<Mesh>> baked_;
  Vec3 toSun_{};
  Settings settings_;
  std::int64_t sourceTriangles_ = 0, bakedTriangles_ = 0;
};

}  // namespace tq
