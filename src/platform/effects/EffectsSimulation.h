#pragma once
// EffectsSimulation: moves the smoke particles of every shown ParticleSystem
// and records the paths of every shown TrailRenderer (no graphics; the
// renderer draws the result). Uses its own random stream, so drawing never
// changes the game's seeded draws.

#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"

namespace tq {

class EffectsSimulation {
 public:
  struct Particle {
    Vec3 pos, vel;
    float age = 0.f, life = 1.f;
  };
  struct Smoke {
    Ref<ParticleSystem> system;
    std::vector<Particle> particles;
    float pending = 0.f;  // fractional particles still to emit
  };
  struct TrailPoint {
    Vec3 pos;
    double time = 0.0;
    bool breakBefore = false;  // no ribbon between this point and the one before
  };
  struct Trail {
    Ref<TrailRenderer> trail;
    std::deque<TrailPoint> points;
    bool wasEmitting = false;
  };

  // Advances by `dt` game seconds; `now` is the game time.
  void Step(float dt, double now);
  void Clear();

  const std::unordered_map<const ParticleSystem*, Smoke>& smokes() const { return smokes_; }
  const std::unordered_map<const TrailRenderer*, Trail>& trails() const { return trails_; }
  int particleCount() const;
  double now() const { return now_; }

 private:
  std::unordered_map<const ParticleSystem*, Smoke> smokes_;
  std::unordered_map<const TrailRenderer*, Trail> trails_;
  std::minstd_rand rng_{20240611u};
  double now_ = 0.0;
};

}  // namespace tq
