/*
 * Gives tests two fixtures that run a race inside a harness and read its state back. RaceScene
 * registers the whole game and runs frames until a track's car exists; RaceParts registers just
 * the world and race pieces, loads the scene itself and calls the trigger handlers directly.
 * Enter, EnterRace or Build has to run before the readers are of use. The readers look objects up
 * afresh on each call, while the pointers that Build stores are not renewed by a later scene load.
 */
#pragma once
// Entering the race scene the way the game does (consent, services, then
// straight into "HouseTrack" with a choice from the command line) and
// reading what the race screens show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "platform/analytics/Analytics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UIText.h"
#include "race/FinishRaceOption.h"
#include "race/HouseTrackScene.h"
#include "race/LapTimeManager.h"
#include "race/RaceAutoplay.h"
#include "race/StartRace.h"
#include "race/TrackHalfLapTrigger.h"
#include "race/TrackLapTrigger.h"
#include "race/TrackManager.h"
#include "support/ServiceTestUtil.h"
#include "world/World.h"

namespace tq::racetest {

class RaceScene : public ::testing::Test {
 public:
  explicit RaceScene(Engine::Config config = {}) : h(std::move(config)) {}
  // Mutable so that const readers can still get a plain Engine& from it through engine().
  mutable Harness h;

  // Starts the app with `args` and runs until the race scene has built its
  // first track.
  void Enter(const std::vector<std::string>& args) {
    testutil::RegisterGameWith(h.engine(), args);
    h.engine().LoadSceneNow(FirstSceneName());
    // The car is set once a track is up, so it marks the end of loading. 3000 frames are 50
    // seconds of game time at 60 frames a second.
    ASSERT_TRUE(h.RunUntil([] { return TrackManager::Instance() && TrackManager::Instance()->car.get(); }, 3000))
        << "the race scene was not reached";
  }
  void EnterRace(const std::string& mode, int track, bool drive = true) {
    // Autoplay is asked for even when the test wants a car that stands still: the driver is
    // switched off only after the scene is reached, so it may have acted in the frames before.
    Enter({"--mode", mode, "--track", std::to_string(track), "--car", "0", "--autoplay"});
    if (!drive) driver()->drive = false;
  }

  RaceAutoplay* driver() const { return RaceAutoplay::Instance(); }
  TrackManager* tracks() const { return TrackManager::Instance(); }
  FinishRaceOption* menu() const { return engine().FindObjectOfType<FinishRaceOption>(true); }
  StartRace* start() const { return engine().FindObjectOfType<StartRace>(true); }
  Engine& engine() const { return h.engine(); }

  // Returns the first match: a root's own name is tested before its descendants, and an earlier
  // root wins over a later one. Duplicate names therefore yield one object, and an unknown name
  // gives null.
  SceneObject* Named(const std::string& name) const {
    for (const auto& r : engine().roots())
      if (r->name() == name) return r.get();
      else if (SceneObject* d = r->FindDescendant(name)) return d;
    return nullptr;
  }
  // False both for an object that is missing and for one that is inactive, itself or through a
  // parent.
  bool Shown(const std::string& name) const {
    SceneObject* o = Named(name);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& name) const {
    SceneObject* o = Named(name);
    auto* t = o ? o->GetComponent<UIText>() : nullptr;
    // The marker tells a missing object or text component apart from a text that is empty.
    return t ? t->text : std::string("<none>");
  }
  bool FinishShown() const { return Shown("FinishUI"); }
  bool Racing() const { return Shown("CarControlUI"); }

  bool RunUntilFinish(double gameSeconds) {
    // The limit is turned into frames at 60 a second and cut to a whole number, so 2.5 seconds
    // allow 150 frames.
    return h.RunUntil([this] { return FinishShown(); }, static_cast<int>(gameSeconds * 60.0));
  }
  bool RunUntilRacing(double gameSeconds = 10.0) {
    return h.RunUntil([this] { return Racing(); }, static_cast<int>(gameSeconds * 60.0));
  }

  std::int32_t Coins() const {
    DataManager* d = DataManager::Instance();
    // -1 stands for no DataManager, which keeps it apart from a balance of 0.
    return d ? d->sceneObject()->GetComponent<GlobalCash>()->getCash() : -1;
  }
  // Counts events whose sole parameter is this name with this string value. An event with a second
  // parameter, or with a number as its value, does not count. The result is -1 when the analytics
  // are not the file-backed kind.
  int Count(const std::string& name, const std::string& param, const std::string& value) const {
    auto* a = dynamic_cast<FileAnalytics*>(&ServiceHub::Get().analytics());
    if (!a) return -1;
    int n = 0;
    for (const auto& r : a->records())
      if (r.kind == "event" && r.name == name && r.parameters.size() == 1 && r.parameters[0].name == param &&
          std::get_if<std::string>(&r.parameters[0].value) &&
          *std::get_if<std::string>(&r.parameters[0].value) == value)
        ++n;
    return n;
  }
  // Ignores parameters altogether, and gives 0 rather than -1 without file-backed analytics.
  int CountEvent(const std::string& name) const {
    auto* a = dynamic_cast<FileAnalytics*>(&ServiceHub::Get().analytics());
    int n = 0;
    if (a)
      for (const auto& r : a->records()) n += r.kind == "event" && r.name == name ? 1 : 0;
    return n;
  }
  template <class T>
  int Live() const {
    return static_cast<int>(engine().FindObjectsOfType<T>(true).size());
  }
};

// The race scene alone (no services), with crossings of the lines handed
// straight to the triggers.
class RaceParts : public RaceScene {
 public:
  using RaceScene::RaceScene;
  void Build(int mode, int track) {
    RegisterWorld(engine());
    RegisterRaceTemplates(engine());
    engine().RegisterScene(kHouseTrackScene, BuildHouseTrackScene);
    engine().LoadSceneNow(kHouseTrackScene);
    // The choice is written after the load and before the first frame, so that frame already runs
    // with this mode and track. The triggers are looked up after it.
    DataManager::Instance()->actualMode = mode;
    DataManager::Instance()->actualTrack = track;
    h.RunFrames(1);
    counter = tracks()->LapTrigger.get()->GetComponent<TrackLapTrigger>();
    half = engine().FindObjectOfType<TrackHalfLapTrigger>(true);
    player = Body("Player");
  }
  SceneObject* Body(const std::string& tag) {
    SceneObject* o = SceneObject::Create("Body " + tag);
    o->setTag(tag);
    // The crossing helpers hand this collider to the triggers, so a body needs one.
    o->AddComponent<SphereCollider>();
    return o;
  }
  // Needs no physics step, but counter is null until Build has run.
  void CrossFinish(SceneObject* o) { counter->OnTriggerEnter(o->GetComponent<Collider>()); }
  void CrossHalf(SceneObject* o) { half->OnTriggerEnter(o->GetComponent<Collider>()); }
  // Joins the box texts as they stand, without padding: "0", "05" and "3" read "0:05:3".
  std::string Clock() const { return TextOf("MinuteBox") + ":" + TextOf("SecondBox") + ":" + TextOf("MilliBox"); }

  TrackLapTrigger* counter = nullptr;
  TrackHalfLapTrigger* half = nullptr;
  SceneObject* player = nullptr;
};

}  // namespace tq::racetest
