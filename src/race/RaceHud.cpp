/*
 * Polls the race clock, the stored records and the rivals' lap counts in Update and writes what
 * changed into the labels. A new build number on the clock makes NewBuild drop the cached times
 * before anything is shown. In race mode Update then runs WatchRivals, which may start a notice,
 * and ShowPosition. FadeNotice comes last in all modes, so a notice started in this frame is also
 * drawn in it. WatchRivals and ShowPosition use the clock untested and rely on Update having found
 * one.
 */
#include "race/RaceHud.h"

#include <algorithm>

#include "game_data/BestTimes.h"
#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "game_data/TrackandModesManager.h"
#include "platform/time/Time.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "race/RaceClock.h"
#include "race/TrackLapTrigger.h"
#include "race/TrackManager.h"
#include "vehicle/TrackProgress.h"

namespace tq {

namespace {

constexpr std::int32_t kHudRace = ModeValue(ModeRace::Race);

std::int32_t HudLaps() { return TrackandModesManager::Laps(DataManager::CurrentTrack()); }

// Only a changed text is written: the labels are read every frame.
void HudPut(const Ref<UIText>& label, const std::string& text) {
  if (UIText* t = label.get(); t && t->text != text) t->text = text;
}

}  // namespace

void RaceHud::Update() {
  const RaceClock* clock = RaceClock::Instance();
  const DataManager* data = DataManager::Instance();
  if (!clock || !data) return;
  if (clock->builds() != seenBuild_) {
    seenBuild_ = clock->builds();
    NewBuild(data->actualMode, data->actualTrack);
  }
  if (SceneObject* info = raceInfo.get()) info->SetActive(data->actualMode == kHudRace);
  if (SceneObject* info = positionInfo.get()) info->SetActive(data->actualMode == kHudRace);
  // Once the trial is over its pop-up tells the best time.
  if (UIText* best = trialBest.get())
    if (SceneObject* strip = best->sceneObject()->parent()) strip->SetActive(!clock->stopped());
  if (data->actualMode == kHudRace) {
    const std::int32_t laps = HudLaps();
    // The labels are formatted again only when the time they show changes.
    const std::int32_t elapsedMs = BestTimes::ToMilliseconds(clock->elapsed());
    if (elapsedMs != shownElapsedMs_) {
      shownElapsedMs_ = elapsedMs;
      HudPut(raceTime, BestTimes::Format(elapsedMs, true));
    }
    std::int32_t best = BestTimes::ToMilliseconds(clock->bestLap());
    // A time of 0 means there is none. With a record of 41200 ms, a best lap of 0 or 42000 shows
    // 41200, while one of 40900 stays.
    if (lapRecordMs_ > 0 && (best == 0 || lapRecordMs_ < best)) best = lapRecordMs_;
    const std::int32_t lastMs = BestTimes::ToMilliseconds(clock->lastLap());
    if (lastMs != shownLastMs_ || best != shownBestMs_) {
      shownLastMs_ = lastMs;
      shownBestMs_ = best;
      HudPut(lapTimes, "Last " + BestTimes::Format(lastMs) + "   Best " + BestTimes::Format(best));
    }
    if (UIText* strip = lapTimes.get())
      if (SceneObject* back = strip->sceneObject()->parent()) back->SetActive(laps > 1);
    WatchRivals(laps);
    ShowPosition(laps);
  }
  FadeNotice();
}

void RaceHud::NewBuild(std::int32_t mode, std::int32_t track) {
  // -1 differs from a time of 0, so the next Update formats the labels even when the clock still
  // stands at zero.
  shownElapsedMs_ = shownLastMs_ = shownBestMs_ = -1;
  lapRecordMs_ = BestTimes::Read(BestTimes::Record::RaceLap, track);
  if (mode != kHudRace)
    HudPut(trialBest, "Best " + BestTimes::Format(BestTimes::Read(BestTimes::Record::TrialTime, track)));
  rivalsFinished_ = 0;
  noticeLeft_ = 0.f;
}

void RaceHud::WatchRivals(std::int32_t total) {
  const RaceClock* clock = RaceClock::Instance();
  SceneObject* lt = LapTrigger.get();
  const auto* counter = lt ? lt->GetComponent<TrackLapTrigger>() : nullptr;
  // After the player's finish the counts are taken (and reset) for the result.
  if (!counter || !clock->running()) return;
  // If both rivals complete their laps between two updates, the count goes from 0 to 2 and just
  // the second message appears. An unchanged count does not start the notice again.
  const int finished = (counter->rc1LapCount >= total ? 1 : 0) + (counter->rc2LapCount >= total ? 1 : 0);
  if (finished <= rivalsFinished_) return;
  rivalsFinished_ = finished;
  HudPut(notice,
         finished == 1 ? "A rival has finished first: the win is gone" : "Both rivals have finished ahead of you");
  noticeLeft_ = noticeSeconds;
}

void RaceHud::ShowPosition(std::int32_t total) {
  const RaceClock* clock = RaceClock::Instance();
  const TrackManager* tracks = TrackManager::Instance();
  SceneObject* lt = LapTrigger.get();
  const auto* counter = lt ? lt->GetComponent<TrackLapTrigger>() : nullptr;
  // Past the finish the pop-up tells the result; the label keeps the last.
  if (!tracks || !counter || clock->stopped()) return;
  const TrackProgress* mine = TrackProgress::Of(tracks->car.get());
  if (!mine || !mine->tracking()) return;
  // Goes up by one for each rival ahead, so it stays within 1 to 3 and the index place - 1 within
  // the three names.
  int place = 1;
  for (const auto& [rival, laps] :
       {std::pair{tracks->op01.get(), counter->rc1LapCount}, std::pair{tracks->op02.get(), counter->rc2LapCount}}) {
    const TrackProgress* theirs = TrackProgress::Of(rival);
    // A rival with all laps done is ahead whatever its progress says. Otherwise it must be
    // tracking and strictly further on: on equal progress the player keeps the better place.
    if (laps >= total || (theirs && theirs->tracking() && theirs->progress() > mine->progress())) ++place;
  }
  static constexpr const char* kPlaces[] = {"1st", "2nd", "3rd"};
  HudPut(position, kPlaces[place - 1]);
}

void RaceHud::FadeNotice() {
  SceneObject* box = noticeBox.get();
  if (!box) return;
  const RaceClock* clock = RaceClock::Instance();
  if (noticeLeft_ <= 0.f || !clock || !clock->running()) {
    // Zeroed so that a notice cut off when the clock stops does not come back once it runs again.
    noticeLeft_ = 0.f;
    box->SetActive(false);
    return;
  }
  box->SetActive(true);
  // Full strength until 0.6 s are left, then a linear fade: 0.3 s left gives an alpha of 0.5.
  const float alpha = std::min(1.f, noticeLeft_ / 0.6f);
  if (auto* back = box->GetComponent<UIImage>()) back->tint.a = alpha;
  if (UIText* label = notice.get()) label->tint.a = alpha;
  noticeLeft_ -= Time::deltaTime();
}

}  // namespace tq
