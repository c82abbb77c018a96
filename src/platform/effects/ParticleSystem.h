#pragma once
// Particle emitter (smoke, dust). The game switches `emission` on and off;
// the renderer spawns, moves and draws the particles.

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace tq {

class ParticleSystem : public Component {
 public:
  bool emission = true;    // emitting new particles
  float rate = 30.f;       // particles per second while emitting
  float lifetime = 0.8f;   // seconds
  float startSize = 0.4f;  // metres
  float endSize = 1.2f;
  float startSpeed = 0.5f;  // metres per second, along the object's up with some spread
  Color startColor = Color(0.85f, 0.85f, 0.85f, 0.7f);
  Color endColor = Color(0.85f, 0.85f, 0.85f, 0.f);
  int maxParticles = 64;

  bool isEmitting() const { return emission && isActiveAndEnabled(); }
};

}  // namespace tq
