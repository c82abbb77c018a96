/*
 * Moves a car model between its waiting place and its stand: Subir() raises it gradually, Bajar()
 * puts it back, and Unlock() places it on this object and hides the badge.
 */
#include "front_end/LockedCar.h"

#include "platform/math/MathUtil.h"
#include "platform/time/Time.h"

namespace tq {

void LockedCar::Subir() {
  SceneObject* car = Car.get();
  if (!car) return;
  const Vec3 raised = transform().position() + Vec3::up();
  // Each call covers a fraction of the remaining distance: a 0.02 s step moves it 2%.
  car->transform().setPosition(Lerp(car->transform().position(), raised, Time::fixedDeltaTime()));
}

void LockedCar::Bajar() {
  SceneObject* car = Car.get();
  SceneObject* home = posOrig.get();
  if (car && home) car->transform().setPosition(home->transform().position());
}

void LockedCar::Unlock() {
  if (SceneObject* car = Car.get()) car->transform().setPosition(transform().position());
  if (SceneObject* b = box.get()) b->SetActive(false);
}

}  // namespace tq
