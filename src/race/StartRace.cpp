#include "race/StartRace.h"

#include <string>

#include "game_data/DataManager.h"
#include "game_data/LoadingMenu.h"
#include "game_data/ModeRace.h"
#include "platform/app/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/Routine.h"
#include "platform/time/Time.h"
#include "race/GhostCar.h"
#include "race/LapTimeManager.h"
#include "race/RaceClock.h"
#include "race/RaceMode.h"
#include "race/RaceUi.h"
#include "race/ReplayPlayer.h"
#include "race/ReplayRecorder.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackLapTrigger.h"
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
  buildAsked_ = true;
  if (ReplayPlayer* player = ReplayPlayer::Instance()) player->Stop();
}

void StartRace::Update() {
  if (buildAsked_) {
    buildAsked_ = false;
    Build();
  }
  if (replayCountdownFrame_ >= 0 && Time::frameCount() >= replayCountdownFrame_) {
    replayCountdownFrame_ = -1;
    BeginCountdown();
  }
}

void StartRace::Build() {
  ReplayPlayer* player = ReplayPlayer::Instance();
  const std::shared_ptr<const Replay> replay = player ? player->TakeQueued(selectedCar, mode) : nullptr;
  if (DataManager* data = DataManager::Instance()) track = data->actualTrack;
  // A countdown still running from the last build belongs to cars that are
  // about to go.
  if (countdownId_) StopRoutine(countdownId_);
  countdownId_ = 0;
  replayCountdownFrame_ = -1;
  // Every race draws from a generator seeded for it alone, runs on from its
  // own clocks and starts from an empty physics world, so its recording
  // holds all it needs; a replay starts from the recorded ones.
  Engine& engine = Engine::Current();
  if (replay) engine.RestoreTimeline(replay->start);
  const Engine::Timeline start = engine.timeline();
  const std::uint64_t raceSeed = replay ? replay->raceSeed : engine.random().NextU32();
  engine.random().Seed(raceSeed);
  if (auto* builder = On<tq::TrackManager>(TrackManager)) {
    builder->StartTrack(track, selectedCar, mode);
    HandOver(builder, false);
  }
  // Every car of this build starts from the same count, whatever the cars
  // of the last one crossed since a retry asked for it.
  TrackHalfLapTrigger::lapComplete();
  if (auto* counter = On<TrackLapTrigger>(LapTrigger)) counter->restartOponentLapCount();
  PhysicsWorld::Get().Reset();
  ++builds_;
  if (RaceClock* clock = RaceClock::Instance()) clock->Reset();
  if (ReplayRecorder* recorder = ReplayRecorder::Instance()) {
    if (replay) recorder->End();
    else recorder->Begin(raceSeed, start);
  }
  if (replay) player->Began();
  if (GhostCar* ghost = GhostCar::Instance()) ghost->Begin(mode, track, replay != nullptr);
  Show(RaceModeManager, false);
  Show(TimeModeManager, false);

  FirebaseAnalyticsManager* analytics = replay ? nullptr : FirebaseAnalyticsManager::Instance();
  const std::string value = "Track" + std::to_string(track);
  if (mode == ModeValue(ModeRace::Race)) {
    if (auto* race = On<RaceMode>(RaceModeManager)) race->setRaceMode();
    if (analytics) analytics->LogEvent("RaceMode", "Start", value);
  } else if (mode == ModeValue(ModeRace::Time)) {
    if (auto* clock = On<LapTimeManager>(TimeModeManager)) clock->setTimeMode(track);
    if (analytics) analytics->LogEvent("TimeMode", "Start", value);
  }

  // A replay starts its countdown in the frame its recording did.
  if (replay && replay->countdownFrame > 0) {
    replayCountdownFrame_ = start.frameCount + replay->countdownFrame;
    return;
  }
  AdmobManager* ads = replay ? nullptr : AdmobManager::Instance();
  if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial();
  else BeginCountdown();
}

void StartRace::onAdInterstitialClosed() {
  // A replay keeps its recorded start, whatever the ad service does.
  if (!ReplayPlayer::Watching()) BeginCountdown();
}

void StartRace::BeginCountdown() {
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->HideLoadingMenu();
  if (ReplayRecorder* recorder = ReplayRecorder::Instance()) recorder->CountdownStarted();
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
  if (ReplayRecorder* recorder = ReplayRecorder::Instance()) recorder->HandedOver();
  if (RaceClock* clock = RaceClock::Instance()) clock->Begin();
  Show(carControlUI, true);
  if (auto* controls = On<MobileControls>(carControlUI)) controls->ResetControls();
  ++starts_;
}

}  // namespace tq
