#include "race/LapTimeManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game_data/BestTimes.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/StoreKeys.h"
#include "game_data/TrackandModesManager.h"
#include "game_data/TuningValues.h"
#include "platform/routine/Routine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "race/RaceClock.h"
#include "race/RaceUi.h"
#include "race/ReplayPlayer.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackManager.h"
#include "services/AdmobManager.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/PlayServicesManager.h"

namespace tq {

using raceui::BannerOn;
using raceui::SetText;

namespace {

// Pads to the width of the clock's boxes: 7 gives "07", 12 gives "12".
std::string TwoDigits(std::int32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

}  // namespace

void LapTimeManager::Awake() {
  if (AdmobManager* ads = AdmobManager::Instance()) {
    ads->AddListener(this);
    // Remembered so that OnDestroy removes only a listener that was really added.
    registered_ = true;
  }
}

void LapTimeManager::OnDestroy() {
  if (!registered_) return;
  // The manager is asked for again, not kept from Awake, because it may be gone by now.
  if (AdmobManager* ads = AdmobManager::Instance()) ads->RemoveListener(this);
}

void LapTimeManager::setTimeMode(std::int32_t selectedTrack) {
  Show(ClockInterface, true);
  const float x = TrackandModesManager::TimeLimit(selectedTrack);
  RawTime = x;
  MilliCount = 0.f;
  const int whole = static_cast<int>(x);
  MinuteCount = whole / 60;
  SecondCount = whole % 60;
  setClock();
}

void LapTimeManager::setClock() {
  // The tenth now running, 9 down to 0, each shown for a tenth: rounding
  // would show a "10" and a "00" for half a tenth each every second.
  const int tenth = std::clamp(static_cast<int>(std::floor(MilliCount)), 0, 9);
  MilliDisplay = std::to_string(tenth);
  SetText(MilliBox, "0" + MilliDisplay);
  SetText(SecondBox, TwoDigits(SecondCount));
  SetText(MinuteBox, TwoDigits(MinuteCount));
}

void LapTimeManager::startRace() {
  Show(IUCar, true);
  Show(topUI, true);
  startedRace = true;
}

void LapTimeManager::Update() {
  if (!startedRace) return;
  const float dt = Time::deltaTime();
  // MilliCount holds tenths of a second, hence 10 per second. The three counters decide the end of
  // the trial; RawTime merely runs along in whole seconds and fractions.
  MilliCount -= 10.f * dt;
  RawTime -= dt;
  // Tested before the borrowing below: at 0:00 a borrow would take the seconds to -1, then the
  // minutes to -1 with 59 seconds, and the clock would run on past zero.
  if (MinuteCount == 0 && SecondCount == 0 && MilliCount <= 0.f) {
    TimeOver();
    return;
  }
  // Borrows a second once the tenths are used up. From 1:00 the seconds drop to -1, which the next
  // step turns into 0:59 with ten tenths to go.
  if (MilliCount < 0.f) {
    SecondCount -= 1;
    MilliCount = 10.f;
  }
  if (SecondCount < 0) {
    MinuteCount -= 1;
    SecondCount = 59;
  }
  setClock();
}

// The loss. RaceClock is stopped first so that ShowTimes reads a time that stands still, and both
// flags passed to ShowTimes are false, so a lost trial never offers a record.
void LapTimeManager::TimeOver() {
  if (RaceClock* clock = RaceClock::Instance()) clock->Stop();
  SetText(MilliBox, "00");
  Show(IUFinishRaceMode, true);
  Show(IUCar, false);
  if (!ReplayPlayer::Watching()) BannerOn();
  Show(ButtonReward, false);
  Show(nextRaceButton, false);
  Show(completedMode, false);
  Show(retryButton, true);
  SetText(posDisplay, "Gameover");
  SetText(pointsDisplay, "");
  ShowTimes(DataManager::CurrentTrack(), false, false);
  startedRace = false;
  TrackHalfLapTrigger::lapComplete();
  if (FirebaseAnalyticsManager* analytics = ReplayPlayer::Watching() ? nullptr : FirebaseAnalyticsManager::Instance())
    analytics->LogEvent("TimeMode", "Lose", "Track" + std::to_string(DataManager::CurrentTrack()));
}

void LapTimeManager::FinishTimeMode() {
  // Only a running clock can be beaten: after a time over or a win the car
  // may still be driven over the line with the keys.
  if (!startedRace) return;
  if (RaceClock* clock = RaceClock::Instance()) clock->Stop();
  Show(IUCar, false);
  Show(topUI, false);
  Show(ClockInterface, false);
  ShowFinishTimeModePopUp();
}

void LapTimeManager::ShowFinishTimeModePopUp() {
  const std::int32_t t = DataManager::CurrentTrack();
  // A replay shows its finish but earns and reports nothing.
  const bool replay = ReplayPlayer::Watching();
  if (FirebaseAnalyticsManager* analytics = replay ? nullptr : FirebaseAnalyticsManager::Instance())
    analytics->LogEvent("TimeMode", "Win", "Track" + std::to_string(t));
  Show(IUFinishRaceMode, true);
  AdmobManager* ads = replay ? nullptr : AdmobManager::Instance();
  // Hidden, not left as it was, when no video is ready (see RaceMode).
  Show(ButtonReward, ads && ads->IsRewardedVideoReady());
  if (!replay) BannerOn();

  const TrackManager* tracks = TrackManager::Instance();
  PlayServicesManager* games = replay ? nullptr : PlayServicesManager::Instance();
  // A trial is there to be driven again: Retry stays, first in the row.
  if (tracks && t + 1 == tracks->getCantTracks()) {
    Show(retryButton, true);
    Show(nextRaceButton, false);
    Show(completedMode, true);
    if (games) games->UnlockedAchievementTimeModeCompleted();
  } else {
    Show(nextRaceButton, true);
    Show(retryButton, true);
    Show(completedMode, false);
  }
  const CashValues* prices = DataManager::Prices();
  const std::int32_t reward = prices ? prices->getTrackReward(t) : 0;
  SetText(posDisplay, "¡Congrats!");
  SetText(pointsDisplay, "You have earned " + std::to_string(reward) + " points");
  startedRace = false;
  ShowTimes(t, true, !replay);
  if (replay) {
    ReplayPlayer::Withhold(reward);
    return;
  }
  if (games) games->IncrementRaceWon();
  if (DataManager* data = DataManager::Instance()) data->IncreaseRacesWonsInSession();
  store_keys::kTrackTimeLock[t + 1].Set(1);
  // Last, so that the save of the payment holds every write of the win:
  // the opened track, the win count and the record.
  if (GlobalCash* cash = DataManager::Cash()) cash->payWinReward(reward);
}

void LapTimeManager::ShowTimes(std::int32_t track, bool won, bool record) {
  using Record = BestTimes::Record;
  const RaceClock* clock = RaceClock::Instance();
  // Without a race clock both time labels keep their old text.
  if (!clock) return;
  const std::int32_t ms = BestTimes::ToMilliseconds(clock->elapsed());
  // Read before Offer, which may replace the stored best, so that the "Was" text can still name
  // the beaten time.
  const std::int32_t before = BestTimes::Read(Record::TrialTime, track);
  // The order of the tests matters: Offer runs only for a win that may be recorded, so a loss or a
  // replay never reaches the stored times.
  const bool isNew = won && record && BestTimes::Offer(Record::TrialTime, track, ms);
  SetText(timeDisplay, (won ? "Time " : "Time ran out after ") + BestTimes::Format(ms));
  std::string line;
  if (isNew) line = before > 0 ? "NEW BEST TIME!   Was " + BestTimes::Format(before) : "NEW BEST TIME!";
  else if (before > 0) line = "Best time " + BestTimes::Format(before);
  else line = "No best time yet: beat the clock to set one";
  raceui::SetBestLine(bestDisplay, line, isNew);
}

void LapTimeManager::onAdRewardClosed(bool result) {
  // Only the manager of the mode being played pays for a video.
  if (!sceneObject()->activeInHierarchy()) return;
  StartRoutine(ShowRewarded(result));
}

Routine LapTimeManager::ShowRewarded(bool result) {
  return raceui::RewardVideoClosed(ButtonReward, RewardCoins, result);
}

}  // namespace tq
