#include "race/RaceAutoplay.h"

#include <cstdio>

#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "race/FinishRaceOption.h"
#include "race/RaceResult.h"
#include "race/TrackManager.h"
#include "vehicle/Autopilot.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"

namespace tq {

namespace {

bool Visible(SceneObject* popUp, const char* name) {
  SceneObject* b = popUp->FindDescendant(name);
  return b && b->activeInHierarchy();
}

}  // namespace

void RaceAutoplay::Awake() {
  if (!ClaimInstance(this, Survive::Yes)) return;
  wallStart_ = std::chrono::steady_clock::now();
  seenResult_ = RaceResult::publishedSerial();
}

void RaceAutoplay::Update() {
  if (Instance() != this) return;
  Engine& engine = Engine::Current();
  TrackManager* tracks = TrackManager::Instance();
  if (!tracks) return;
  // Looked up once per race scene: a search of the whole scene every frame
  // would cost more than the race itself.
  if (!menu_.get()) menu_ = engine.FindObjectOfType<FinishRaceOption>(true);
  FinishRaceOption* option = menu_.get();
  SceneObject* popUp = option ? option->FinishUI.get() : nullptr;

  // A new build: a new race to watch.
  if (tracks->track.get() != seenTrack_.get()) {
    seenTrack_ = tracks->track;
    driven_ = Ref<SceneObject>();
    if (SceneObject* p = timePath_.get()) engine.DestroyImmediate(p);
    waited_ = 0.f;
  }
  Drive();

  // The finish: the race scene (or the replay being watched) has put out
  // its result line.
  if (RaceResult::publishedSerial() != seenResult_) {
    seenResult_ = RaceResult::publishedSerial();
    OnFinish();
    if (quitAfterRace) {
      std::printf("%s\n", report_.c_str());
      std::fflush(stdout);
      Application::Quit();
      return;
    }
  }
  if (popUp && popUp->activeSelf()) {
    if (!drive || then == "stay") return;
    waited_ += Time::unscaledDeltaTime();
    if (waited_ < reactionSeconds) return;
    waited_ = 0.f;
    // A won race shows no retry button; a soak racing one track again and
    // again rebuilds it the way the button would.
    if (then == "retry" && option && !Visible(popUp, "RetryButton")) {
      Log::Info("Autoplay: racing the won track again");
      option->RetryRace();
      return;
    }
    const char* order[] = {then == "retry"  ? "RetryButton"
                           : then == "next" ? "NextRaceButton"
                                            : "MenuButton",
                           "MenuButton"};
    for (const char* name : order) {
      if (!Visible(popUp, name)) continue;
      Log::Info(std::string("Autoplay: pressing the finish pop-up's ") + name);
      popUp->FindDescendant(name)->GetComponent<UIButton>()->Click();
      return;
    }
  }
}

void RaceAutoplay::Drive() {
  if (!drive) return;
  TrackManager* tracks = TrackManager::Instance();
  SceneObject* car = tracks->car.get();
  SceneObject* panel = tracks->controls.get();
  if (!car || !panel || !panel->activeInHierarchy() || driven_.get()) return;
  Vehicle* vehicle = Vehicle::OfCar(car);
  if (!vehicle) return;
  SceneObject* vehicleObj = vehicle->sceneObject();
  driven_ = vehicleObj;
  const DataManager* data = DataManager::Instance();
  Autopilot* pilot = Autopilot::Drive(vehicleObj, data ? data->actualCar : 0, skill);
  if (pilot && data && data->actualMode == ModeValue(ModeRace::Time)) {
    // A time trial has no path of its own. This one is kept hidden, out of
    // the physics world, so that the race is the one a player drives (and
    // its replay plays as it was recorded).
    if (!timePath_.get()) {
      timePath_ = SceneObject::Create("AutopilotPath");
      timePath_->SetActive(false);
      Engine::Current().Instantiate(CheckpointTemplateName(data->actualTrack), timePath_.get());
    }
    if (timePath_->childCount() > 0) pilot->Follow(timePath_->GetChild(0));
  }
}

void RaceAutoplay::OnFinish() {
  ++races_;
  // The car stops where it finished.
  if (SceneObject* v = driven_.get())
    if (auto* pilot = v->GetComponent<Autopilot>()) Engine::Current().DestroyImmediate(pilot);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  report_ = RaceResult::WithSimSpeed(RaceResult::published(), wall > 0.0 ? Time::time() / wall : 0.0);
  Log::Info("Race result: " + report_);
}

}  // namespace tq
