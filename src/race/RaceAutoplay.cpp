#include "race/RaceAutoplay.h"

#include <cstdio>
#include <cstdlib>

#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "race/FinishRaceOption.h"
#include "race/TrackManager.h"
#include "vehicle/Autopilot.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"

namespace tq {

namespace {

std::int32_t Coins() {
  const GlobalCash* cash = DataManager::Cash();
  return cash ? cash->getCash() : 0;
}

bool Visible(SceneObject* popUp, const char* name) {
  SceneObject* b = popUp->FindDescendant(name);
  return b && b->activeInHierarchy();
}

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

void RaceAutoplay::Awake() {
  if (!ClaimInstance(this, Survive::Yes)) return;
  wallStart_ = std::chrono::steady_clock::now();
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
    finishedSeen_ = false;
    driven_ = Ref<SceneObject>();
    if (SceneObject* p = timePath_.get()) engine.DestroyImmediate(p);
    waited_ = 0.f;
  }
  Drive();

  if (popUp && popUp->activeSelf()) {
    if (!finishedSeen_) {
      finishedSeen_ = true;
      OnFinish();
      if (quitAfterRace) {
        std::printf("%s\n", report_.c_str());
        std::fflush(stdout);
        Application::Quit();
        return;
      }
    }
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
  TrackManager* tracks = TrackManager::Instance();
  SceneObject* car = tracks->car.get();
  SceneObject* panel = tracks->controls.get();
  if (!car || !panel || !panel->activeInHierarchy() || driven_.get()) return;
  // The car is handed over: the race clock of the report starts here.
  SceneObject* vehicleObj = car->GetChild(0);
  if (!vehicleObj || !vehicleObj->GetComponent<Vehicle>()) return;
  driven_ = vehicleObj;
  raceStart_ = Time::time();
  coinsBefore_ = Coins();
  if (!drive) return;
  const DataManager* data = DataManager::Instance();
  if (data && data->actualMode == ModeValue(ModeRace::Time) && !timePath_.get())
    timePath_ = Engine::Current().Instantiate(CheckpointTemplateName(data->actualTrack));
  Autopilot::Drive(vehicleObj, data ? data->actualCar : 0, skill);
}

void RaceAutoplay::OnFinish() {
  ++races_;
  raceTime_ = Time::time() - raceStart_;
  coinsAfter_ = Coins();
  // The car stops where it finished.
  if (SceneObject* v = driven_.get())
    if (auto* pilot = v->GetComponent<Autopilot>()) Engine::Current().DestroyImmediate(pilot);
  report_ = Report();
  Log::Info("Race result: " + report_);
}

std::string RaceAutoplay::Report() const {
  const DataManager* data = DataManager::Instance();
  const std::int32_t mode = data ? data->actualMode : 0;
  const std::int32_t track = data ? data->actualTrack : 0;
  const std::int32_t car = data ? data->actualCar : 0;
  FinishRaceOption* option = menu_.get();
  std::string headline;
  if (SceneObject* popUp = option ? option->FinishUI.get() : nullptr)
    if (SceneObject* pos = popUp->FindDescendant("PosDisplay"))
      if (auto* t = pos->GetComponent<UIText>()) headline = t->text;
  int position = 0;
  bool won = false;
  if (mode == ModeValue(ModeRace::Race)) {
    const std::string prefix = "Position: ";
    if (headline.rfind(prefix, 0) == 0) position = std::atoi(headline.c_str() + prefix.size());
    won = position == 1;
  } else {
    won = headline == "¡Congrats!";
  }
  const StoreKey lock =
      (mode == ModeValue(ModeRace::Race) ? store_keys::kTrackRaceLock : store_keys::kTrackTimeLock)[track + 1];
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  const double simulated = Time::time();
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                "{\"mode\":\"%s\",\"track\":%d,\"car\":%d,%s\"won\":%s,\"headline\":\"%s\",\"coins_before\":%d,"
                "\"coins_after\":%d,\"lock_key\":%s,\"lock_value\":%d,\"race_time\":%.3f,\"frames\":%lld,"
                "\"sim_per_wall\":%.1f}",
                ModeName(static_cast<ModeRace>(mode)), track, car,
                mode == ModeValue(ModeRace::Race) ? ("\"position\":" + std::to_string(position) + ",").c_str() : "",
                won ? "true" : "false", Escaped(headline).c_str(), coinsBefore_, coinsAfter_,
                won ? ("\"" + lock.name + "\"").c_str() : "null", won ? lock.Get() : 0, raceTime_,
                static_cast<long long>(Time::frameCount()), wall > 0.0 ? simulated / wall : 0.0);
  return buf;
}

}  // namespace tq
