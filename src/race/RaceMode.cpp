/*
 * Runs the screen of race mode from the lap label to the result. setRaceMode and startRaceMode
 * prepare the driving screen; FinishRaceMode stops the clock, hides that screen and calls
 * ShowFinishRacePopUp, which works out the position from the rivals' lap counts and, on a win,
 * opens the next track, keeps records and pays. A watched replay takes the same path with the ads,
 * analytics and game services pointers left null and nothing stored. The outcome of a reward video
 * arrives separately, through the listener registered in Awake.
 */
#include "race/RaceMode.h"

#include <string>
#include <vector>

#include "game_data/BestTimes.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/StoreKeys.h"
#include "game_data/TrackandModesManager.h"
#include "game_data/TuningValues.h"
#include "platform/routine/Routine.h"
#include "platform/settings/SettingsStore.h"
#include "race/RaceClock.h"
#include "race/RaceUi.h"
#include "race/ReplayPlayer.h"
#include "race/TrackLapTrigger.h"
#include "race/TrackManager.h"
#include "services/AdmobManager.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/PlayServicesManager.h"

namespace tq {

using raceui::SetText;

namespace {

std::int32_t Laps() { return TrackandModesManager::Laps(DataManager::CurrentTrack()); }

}  // namespace

void RaceMode::Awake() {
  if (AdmobManager* ads = AdmobManager::Instance()) {
    ads->AddListener(this);
    registered_ = true;
  }
}

void RaceMode::OnDestroy() {
  // Without a registration in Awake there is nothing to take back. The manager is looked up again
  // instead of being kept, since it may no longer exist here.
  if (!registered_) return;
  if (AdmobManager* ads = AdmobManager::Instance()) ads->RemoveListener(this);
}

void RaceMode::setRaceMode() {
  Show(lapInterface, true);
  // The label is the second child of the group. For three laps it reads "Lap:   /3", with the
  // current lap left blank.
  if (SceneObject* group = lapInterface.get())
    if (group->childCount() > 1) SetText(group->GetChild(1), "Lap:   /" + std::to_string(Laps()));
}

void RaceMode::startRaceMode() {
  Show(IUCar, true);
  Show(topUI, true);
}

void RaceMode::FinishRaceMode() {
  // Laps driven with the keys after the finish must not pay a second time.
  if (SceneObject* popUp = IUFinishRaceMode.get(); popUp && popUp->activeSelf()) return;
  // Stopped before the pop-up is built, because ShowTimes reads the race and lap times from this
  // clock.
  if (RaceClock* clock = RaceClock::Instance()) clock->Stop();
  Show(topUI, false);
  Show(IUCar, false);
  // It has counted one past the last lap; the pop-up tells the laps.
  Show(lapInterface, false);
  ShowFinishRacePopUp();
}

void RaceMode::ShowFinishRacePopUp() {
  DataManager* data = DataManager::Instance();
  const std::int32_t t = data ? data->getActualTrack() : 0;
  const std::int32_t laps = Laps();
  // A replay shows its finish but earns and reports nothing.
  const bool replay = ReplayPlayer::Watching();
  AdmobManager* ads = replay ? nullptr : AdmobManager::Instance();

  Show(IUFinishRaceMode, true);
  if (!replay) raceui::BannerOn();

  // -1 stays below any lap total, so without a lap counter neither rival counts as finished and
  // the player is first. With 3 laps, counts of 3 and 2 give position 2.
  std::vector<std::int32_t> counts{-1, -1};
  if (SceneObject* lt = TrackLapTrigger.get())
    if (auto* counter = lt->GetComponent<tq::TrackLapTrigger>()) counts = counter->getOponentLapCount();
  const int position = 1 + (counts[0] >= laps ? 1 : 0) + (counts[1] >= laps ? 1 : 0);
  SetText(posDisplay, "Position: " + std::to_string(position));

  FirebaseAnalyticsManager* analytics = replay ? nullptr : FirebaseAnalyticsManager::Instance();
  const std::string trackValue = "Track" + std::to_string(t);
  // Second and third place both lose: the branch returns before the track lock, the records and
  // the payment are touched.
  if (position >= 2) {
    SetText(pointsDisplay, "");
    Show(nextRaceButton, false);
    Show(retryButton, true);
    Show(ButtonReward, false);
    Show(completedMode, false);
    ShowTimes(t, false);
    if (analytics) analytics->LogEvent("RaceMode", "Lose", trackValue);
    return;
  }

  ShowTimes(t, !replay);

  const CashValues* prices = DataManager::Prices();
  const std::int32_t reward = prices ? prices->getTrackReward(t) : 0;
  // In a replay the reward is handed to Withhold and no lock is written. Otherwise a win on track
  // 2 sets the lock entry of track 3 to 1.
  if (replay) ReplayPlayer::Withhold(reward);
  else store_keys::kTrackRaceLock[t + 1].Set(1);
  SetText(pointsDisplay, "You have earned " + std::to_string(reward) + " points");

  const TrackManager* tracks = TrackManager::Instance();
  // Tracks count from 0, so with ten tracks the last is 9. With no TrackManager the win is treated
  // as one with a next track.
  const bool last = tracks && t + 1 == tracks->getCantTracks();
  PlayServicesManager* games = replay ? nullptr : PlayServicesManager::Instance();
  if (last) {
    Show(retryButton, false);
    Show(nextRaceButton, false);
    Show(completedMode, true);
    if (games) games->UnlockedAchievementRaceModeCompleted();
  } else {
    Show(nextRaceButton, true);
    Show(retryButton, false);
    Show(completedMode, false);
  }
  // Hidden, not left as it was: an offer not taken at an earlier win must
  // not stand when no video is ready now.
  Show(ButtonReward, ads && ads->IsRewardedVideoReady());
  if (analytics) analytics->LogEvent("RaceMode", "Win", trackValue);
  if (replay) return;
  if (games) games->IncrementRaceWon();
  if (data) data->IncreaseRacesWonsInSession();
  // Last, so that the save of the payment holds every write of the win:
  // the opened track, the win count and the records.
  if (GlobalCash* cash = DataManager::Cash()) cash->payWinReward(reward);
}

void RaceMode::ShowTimes(std::int32_t track, bool won) {
  using Record = BestTimes::Record;
  const RaceClock* clock = RaceClock::Instance();
  if (!clock) return;
  const std::int32_t raceMs = BestTimes::ToMilliseconds(clock->elapsed());
  const std::int32_t lapMs = BestTimes::ToMilliseconds(clock->bestLap());
  SetText(timeDisplay, "Race time " + BestTimes::Format(raceMs));
  // With a single lap the text stays empty, and writing it still clears the laps of an earlier
  // race.
  std::string laps;
  if (clock->laps().size() > 1) {
    laps = "Laps";
    for (double lap : clock->laps()) laps += "   " + BestTimes::Format(BestTimes::ToMilliseconds(lap));
  }
  SetText(lapsDisplay, laps);

  // The records are offered before they are read below, so a record just set is the one shown. On
  // a loss or in a replay the && skips the offer and the stored best is shown unchanged.
  const bool newTime = won && BestTimes::Offer(Record::RaceTime, track, raceMs);
  const bool newLap = won && clock->laps().size() > 1 && BestTimes::Offer(Record::RaceLap, track, lapMs);
  const std::int32_t bestTime = BestTimes::Read(Record::RaceTime, track);
  const std::int32_t bestLap = BestTimes::Read(Record::RaceLap, track);
  std::string line;
  // A stored time of 0 means that no record exists yet.
  if (bestTime == 0) line = "No best time yet: win to set one";
  else line = newTime ? "NEW BEST TIME!" : "Best time " + BestTimes::Format(bestTime);
  if (clock->laps().size() > 1 && bestLap > 0)
    line += (newLap ? "   NEW BEST LAP " : "   Best lap ") + BestTimes::Format(bestLap);
  raceui::SetBestLine(bestDisplay, line, newTime || newLap);
}

void RaceMode::onAdRewardClosed(bool result) {
  // Only the manager of the mode being played pays for a video.
  if (!sceneObject()->activeInHierarchy()) return;
  // Started as a routine because RewardVideoClosed waits half a second before it hides the button
  // and pays.
  StartRoutine(ShowRewarded(result));
}

Routine RaceMode::ShowRewarded(bool result) { return raceui::RewardVideoClosed(ButtonReward, RewardCoins, result); }

}  // namespace tq
