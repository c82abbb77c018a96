/*
 * Passes name, transform and routine calls on to the owning object or the engine's scheduler, and
 * turns changes of the enabled flag into paired callbacks.
 */
#include "platform/scene/Component.h"

#include "platform/app/Engine.h"
#include "platform/scene/SceneObject.h"

namespace tq {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  // The new flag is kept, but no callback runs while the component is not awake or its object is
  // hidden.
  if (!awoken_ || !owner_->activeInHierarchy()) return;
  if (on) ++owner_->engine_->switchedOn_;
  if (on && !enabledCalled_) {
    // Set before the callback, so that disabling from inside OnEnable still delivers OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Engine::Current().routines().Stop(id); }

void Component::StopAllRoutines() { Engine::Current().routines().StopAllOf(this); }

}  // namespace tq
