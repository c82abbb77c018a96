#include "race/StartRace.h"

#include <string>

#include "game_data/DataManager.h"
#include "game_data/LoadingMenu.h"
#include "game_data/ModeRace.h"
#include "platform/routine/Routine.h"
#include "platform/time/Time.h"
#include "race/LapTimeManager.h"
#include "race/RaceClock.h"
#include "race/RaceMode.h"
#include "race/RaceUi.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackManager.h"
#include "services/AdmobManager.h"
#include "services/FirebaseAnalyticsManager.h"
#include "vehicle/MobileControls.h"
#include "vehicle/Vehicle.h"

namespace tq {

using raceui::SetText;

namespace {

template <class T>
T* On(const Ref<SceneObject>& o) {
  SceneObject* obj = o.get();
  return obj ? obj->GetComponent<T>() : nullptr;
}

// The car's own keys work without the on-screen panel: the car is held
// until the countdown hands it over, so no one starts before the others.
void HandOver(tq::TrackManager* builder, bool on) {
  SceneObject* car = builder ? builder->car.get() : nullptr;
  SceneObject* body = car && car->childCount() > 0 ? car->GetChild(0) : nullptr;
  if (auto* v = body ? body->GetComponent<Vehicle>() : nullptr) v->controllable = on;
}

}  // namespace

void StartRace::Awake() {
  if (AdmobManager* ads = AdmobManager::Instance()) {
    ads->AddListener(this);
    registered_ = true;
  }
}

void StartRace::OnDestroy() {
  if (!registered_) return;
  if (AdmobManager* ads = AdmobManager::Instance()) ads->RemoveListener(this);
}

void StartRace::Start() {
  TrackHalfLapTrigger::lapComplete();
  if (DataManager* data = DataManager::Instance()) {
    selectedCar = data->actualCar;
    mode = data->actualMode;
  }
  Restart();
}

void StartRace::Restart() {
  if (DataManager* data = DataManager::Instance()) track = data->actualTrack;
  // A countdown still running from the last build belongs to cars that are
  // about to go.
  if (countdownId_) StopRoutine(countdownId_);
  countdownId_ = 0;
  if (auto* builder = On<tq::TrackManager>(TrackManager)) {
    builder->StartTrack(track, selectedCar, mode);
    HandOver(builder, false);
  }
  ++builds_;
  if (RaceClock* clock = RaceClock::Instance()) clock->Reset();
  Show(RaceModeManager, false);
  Show(TimeModeManager, false);

  FirebaseAnalyticsManager* analytics = FirebaseAnalyticsManager::Instance();
  const std::string value = "Track" + std::to_string(track);
  if (mode == ModeValue(ModeRace::Race)) {
    if (auto* race = On<RaceMode>(RaceModeManager)) race->setRaceMode();
    if (analytics) analytics->LogEvent("RaceMode", "Start", value);
  } else if (mode == ModeValue(ModeRace::Time)) {
    if (auto* clock = On<LapTimeManager>(TimeModeManager)) clock->setTimeMode(track);
    if (analytics) analytics->LogEvent("TimeMode", "Start", value);
  }

  AdmobManager* ads = AdmobManager::Instance();
  if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial();
  else onAdInterstitialClosed();
}

void StartRace::onAdInterstitialClosed() {
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->HideLoadingMenu();
  if (countdownId_) StopRoutine(countdownId_);
  countdownId_ = StartRoutine(countDown());
}

Routine StartRace::countDown() {
  if (mode == ModeValue(ModeRace::Free)) {
    // Hand over on the next frame, also when the request ended before this
    // frame's routine pass (a zero wait started then would resume at once).
    const std::int64_t requestFrame = Time::frameCount();
    co_await WaitUntil{[requestFrame] { return Time::frameCount() > requestFrame; }};
  } else {
    co_await WaitForSeconds{0.5f};
    SetText(CountDown, "3");
    Show(CountDown, true);
    co_await WaitForSeconds{1.f};
    for (const char* text : {"2", "1", "GO!"}) {
      Show(CountDown, false);
      SetText(CountDown, text);
      Show(CountDown, true);
      co_await WaitForSeconds{1.f};
    }
    Show(CountDown, false);
  }
  countdownId_ = 0;
  Go();
}

void StartRace::Go() {
  if (mode == ModeValue(ModeRace::Time)) {
    Show(TimeModeManager, true);
    if (auto* clock = On<LapTimeManager>(TimeModeManager)) clock->startRace();
  } else if (mode == ModeValue(ModeRace::Free)) {
    Show(HalfLapTrigger, false);
    Show(LapTrigger, false);
    Show(TopUI, true);
  } else {
    Show(RaceModeManager, true);
    if (auto* race = On<RaceMode>(RaceModeManager)) race->startRaceMode();
    if (auto* builder = On<tq::TrackManager>(TrackManager)) builder->startVehicles();
  }
  HandOver(On<tq::TrackManager>(TrackManager), true);
  if (RaceClock* clock = RaceClock::Instance()) clock->Begin();
  Show(carControlUI, true);
  if (auto* controls = On<MobileControls>(carControlUI)) controls->ResetControls();
  ++starts_;
}

}  // namespace tq
