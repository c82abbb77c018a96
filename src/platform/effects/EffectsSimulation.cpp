/*
 * Keeps particles and trail points in maps keyed by component address and moves them forward once
 * per Step. Each Step looks up the enabled components of the current engine, creates or updates
 * their entries, then erases entries whose component did not turn up, so disabling a component
 * discards its smoke or trail. Without an engine, Step updates only the clock.
 */
#include "platform/effects/EffectsSimulation.h"

#include <algorithm>
#include <unordered_set>

#include "platform/app/Engine.h"

namespace tq {

void EffectsSimulation::Clear() {
  smokes_.clear();
  trails_.clear();
}

int EffectsSimulation::particleCount() const {
  int n = 0;
  for (const auto& [k, s] : smokes_) n += static_cast<int>(s.particles.size());
  return n;
}

void EffectsSimulation::Step(float dt, double now) {
  now_ = now;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  std::uniform_real_distribution<float> u(-1.f, 1.f);

  std::unordered_set<const ParticleSystem*> seenP;
  for (ParticleSystem* ps : e->FindObjectsOfType<ParticleSystem>()) {
    if (!ps->enabled()) continue;
    seenP.insert(ps);
    Smoke& s = smokes_[ps];
    // A new component can get the address of a destroyed one; comparing the Ref makes it start
    // with an empty entry instead of inheriting old particles.
    if (s.system.get() != ps) s = Smoke{Ref<ParticleSystem>(ps), {}, 0.f};
    for (Particle& p : s.particles) {
      p.age += dt;
      // The clamp stops drag from reversing the velocity when a step is longer than two thirds of
      // a second.
      p.vel = p.vel * std::max(0.f, 1.f - 1.5f * dt) + Vec3{0.f, 0.6f * dt, 0.f};  // drag, then buoyancy
      p.pos += p.vel * dt;
    }
    std::erase_if(s.particles, [](const Particle& p) { return p.age >= p.life; });
    if (ps->isEmitting() && ps->rate > 0.f) {
      s.pending += ps->rate * dt;
      const Transform& t = ps->transform();
      const Vec3 origin = t.position(), up = t.up();
      // The fraction carries over: rate 30 with dt 0.02 owes 0.6, then 1.2, so the second step
      // emits one particle and keeps 0.2.
      while (s.pending >= 1.f) {
        s.pending -= 1.f;
        // A particle over the cap is still paid off from pending; otherwise the debt would grow
        // and burst out once there is room.
        if (static_cast<int>(s.particles.size()) >= ps->maxParticles) continue;
        Particle p;
        p.pos = origin + Vec3{u(rng_), u(rng_), u(rng_)} * (ps->startSize * 0.15f);
        const Vec3 spread{u(rng_), u(rng_) * 0.3f, u(rng_)};
        p.vel = (up + spread * 0.35f) * ps->startSpeed;
        // Gives 0.7 to 1.0 times the lifetime, so particles born together do not vanish together.
        p.life = std::max(0.05f, ps->lifetime * (0.85f + 0.15f * u(rng_)));
        s.particles.push_back(p);
      }
    } else {
      s.pending = 0.f;
    }
  }
  for (auto it = smokes_.begin(); it != smokes_.end();)
    it = (seenP.count(it->first) && it->second.system.get() == it->first) ? std::next(it) : smokes_.erase(it);

  std::unordered_set<const TrailRenderer*> seenT;
  for (TrailRenderer* tr : e->FindObjectsOfType<TrailRenderer>()) {
    if (!tr->enabled()) continue;
    seenT.insert(tr);
    Trail& s = trails_[tr];
    if (s.trail.get() != tr) s = Trail{Ref<TrailRenderer>(tr), {}, false};
    const double keep = std::max(0.01f, tr->time);
    while (!s.points.empty() && now - s.points.front().time > keep) s.points.pop_front();
    if (tr->emitting) {
      const Vec3 p = tr->transform().position();
      // The first point after a pause is stored at any distance and marked as a break, so no
      // ribbon spans the gap.
      const bool fresh = !s.wasEmitting || s.points.empty();
      if (fresh || Distance(s.points.back().pos, p) >= std::max(0.001f, tr->minVertexDistance))
        s.points.push_back({p, now, fresh});
    }
    s.wasEmitting = tr->emitting;
  }
  for (auto it = trails_.begin(); it != trails_.end();)
    it = (seenT.count(it->first) && it->second.trail.get() == it->first) ? std::next(it) : trails_.erase(it);
}

}  // namespace tq
