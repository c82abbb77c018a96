/*
 * Each Update finds the player's car through TrackManager, reads the velocity of its body and
 * rewrites the label only when the rounded figure changes.
 */
#include "race/Speedometer.h"

#include <cmath>
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/ui/UIText.h"
#include "race/RaceClock.h"
#include "race/TrackManager.h"
#include "vehicle/TrackProgress.h"

namespace tq {

// The sign is dropped and the result rounded: 10 m/s gives 36.
int Speedometer::KilometresPerHour(float metresPerSecond) {
  return static_cast<int>(std::lround(std::fabs(metresPerSecond) * 3.6f));
}

void Speedometer::Update() {
  const TrackManager* tracks = TrackManager::Instance();
  const TrackProgress* player = tracks ? TrackProgress::Of(tracks->car.get()) : nullptr;
  // Past the finish the pop-up has the screen.
  const RaceClock* clock = RaceClock::Instance();
  const Rigidbody* ball = player && !(clock && clock->stopped()) ? player->body.get() : nullptr;
  // SetActive is called only when the state changes.
  if (SceneObject* b = box.get(); b && b->activeSelf() != (ball != nullptr)) b->SetActive(ball != nullptr);
  if (!ball) return;
  const Vec3 v = ball->velocity();
  // Vertical speed is left out, so a fall adds nothing.
  const int kmh = KilometresPerHour(std::sqrt(v.x * v.x + v.z * v.z));
  if (kmh == shown_) return;
  shown_ = kmh;
  if (UIText* t = label.get()) t->text = std::to_string(kmh) + " km/h";
}

}  // namespace tq
