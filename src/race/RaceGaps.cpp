/*
 * Times the player and the two rivals at the checkpoints of a race and turns the differences into
 * the gaps shown. Update refills the cars after each new build, lets Passes record the checkpoints
 * reached since the last frame, and compares the recorded times at equal positions in the lists.
 */
#include "race/RaceGaps.h"

#include <cmath>
#include <cstdio>

#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "platform/ui/UIText.h"
#include "race/RaceClock.h"
#include "race/TrackManager.h"
#include "vehicle/TrackProgress.h"
#include "vehicle/TrackRoute.h"

namespace tq {

std::string RaceGaps::Format(float seconds) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(seconds));
  return buf;
}

// The player's car is put in first, as Update takes the front entry for the player and the rest
// for rivals.
void RaceGaps::NewRace() {
  cars_.clear();
  ahead_ = behind_ = -1.f;
  if (UIText* t = ahead.get()) t->text = "AHEAD  -";
  if (UIText* t = behind.get()) t->text = "BEHIND  -";
  const TrackManager* tracks = TrackManager::Instance();
  if (!tracks) return;
  for (SceneObject* car : {tracks->car.get(), tracks->op01.get(), tracks->op02.get()})
    if (const TrackProgress* p = TrackProgress::Of(car)) cars_.push_back({p, {}});
}

// Checkpoint m of the race is checkpoint m % n of lap m / n.
void RaceGaps::Passes(Car& car, double now) const {
  const TrackRoute* route = car.progress->route();
  if (!route || route->checkpoints.empty() || !car.progress->tracking()) return;
  const std::size_t n = route->checkpoints.size();
  for (int guard = 0; guard < 8; ++guard) {
    const std::size_t m = car.passed.size();
    const float at = static_cast<float>(m / n) * route->length() + route->checkpoints[m % n];
    if (car.progress->bestProgress() < at) return;
    car.passed.push_back(now);
  }
}

void RaceGaps::Update() {
  const RaceClock* clock = RaceClock::Instance();
  const DataManager* data = DataManager::Instance();
  SceneObject* b = box.get();
  const bool race = data && data->actualMode == ModeValue(ModeRace::Race);
  if (!clock || !race) {
    if (b && b->activeSelf()) b->SetActive(false);
    return;
  }
  if (clock->builds() != seenBuild_) {
    seenBuild_ = clock->builds();
    NewRace();
  }
  // Hidden until the clock runs, but left standing with the last gaps once it has stopped.
  if (cars_.empty() || !clock->running()) {
    if (b && b->activeSelf() && !clock->stopped()) b->SetActive(false);
    return;
  }
  const double now = clock->elapsed();
  Car& me = cars_.front();
  const std::size_t mine = me.passed.size();
  // The player goes first, so that a rival crossing in the same frame finds the player's time
  // already there.
  Passes(me, now);
  for (std::size_t i = 1; i < cars_.size(); ++i) {
    Car& rival = cars_[i];
    const std::size_t theirs = rival.passed.size();
    Passes(rival, now);
    // The nearest car behind has just passed a checkpoint the player passed.
    if (rival.passed.size() > theirs && rival.passed.size() <= me.passed.size()) {
      const std::size_t m = rival.passed.size() - 1;
      bool nearest = true;
      for (std::size_t j = 1; j < cars_.size(); ++j)
        if (j != i && cars_[j].passed.size() <= me.passed.size() && cars_[j].passed.size() > rival.passed.size())
          nearest = false;
      if (nearest) {
        // The player at 30.0 and this car at 31.8 give 1.8 s.
        behind_ = static_cast<float>(rival.passed[m] - me.passed[m]);
        if (UIText* t = behind.get()) t->text = "BEHIND  " + Format(behind_);
      }
    }
  }
  if (me.passed.size() > mine) {
    // The nearest car ahead: of those that passed this checkpoint too, the
    // last to pass it.
    const std::size_t m = me.passed.size() - 1;
    // Rivals that passed at 40.0 and 41.5 with the player at 42.3 make the second one nearest, 0.8
    // s ahead. If none has been here yet, the player leads and the gap is cleared.
    const Car* nearest = nullptr;
    for (std::size_t i = 1; i < cars_.size(); ++i)
      if (cars_[i].passed.size() > m && (!nearest || cars_[i].passed[m] > nearest->passed[m])) nearest = &cars_[i];
    if (nearest) {
      ahead_ = static_cast<float>(me.passed[m] - nearest->passed[m]);
      if (UIText* t = ahead.get()) t->text = "AHEAD  " + Format(ahead_);
    } else if (UIText* t = ahead.get()) {
      ahead_ = -1.f;
      t->text = "AHEAD  -";
    }
  }
  if (b && !b->activeSelf()) b->SetActive(true);
}

}  // namespace tq
