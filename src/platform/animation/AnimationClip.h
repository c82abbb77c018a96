#pragma once
// AnimationClip: named transform keyframes. Each track moves one object, found
// by its path below the animated object ("" = the object itself, "Body/Wheel"
// = a descendant), through local position/rotation/scale keys; between keys
// positions and scales interpolate linearly and rotations spherically.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace tq {

struct TransformKey {
  float time = 0.f;  // seconds
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1.f, 1.f, 1.f};
};

struct AnimationTrack {
  std::string path;
  bool position = true;
  bool rotation = true;
  bool scale = false;
  std::vector<TransformKey> keys;  // sorted by time
};

struct AnimationClip {
  std::string name;
  float length = 1.f;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  // The pose of a track at time t (clamped to its keys).
  static TransformKey Sample(const AnimationTrack& track, float t);
  static std::shared_ptr<AnimationClip> Make(std::string name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    return c;
  }
};

}  // namespace tq
