#include "race/TrackManager.h"

#include "game_data/GameCounts.h"
#include "game_data/ModeRace.h"
#include "platform/app/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "race/TrackLapTrigger.h"
#include "vehicle/AICar.h"
#include "vehicle/CarTemplates.h"
#include "vehicle/MobileControls.h"
#include "vehicle/OpponentPace.h"
#include "vehicle/Vehicle.h"
#include "world/TrackLibrary.h"

namespace tq {

namespace {

// Grid placement: the start position's world position, and its rotation
// relative to the grid (the track root is not turned).
void PlaceOn(SceneObject* obj, SceneObject* spot) {
  if (!obj || !spot) return;
  obj->transform().setPosition(spot->transform().position());
  obj->transform().setRotation(spot->transform().localRotation());
}

// The track and the player's car set how fast a race's opponents go.
void SetPace(SceneObject* opponent, float pace) {
  // Scales the speed already set, so it must run once per new opponent: 20 at a pace of 1.1
  // becomes 22, and a second call would scale that again.
  if (!opponent) return;
  if (auto* ai = opponent->GetComponent<AICar>()) ai->MoveSpeed *= pace;
}

void HoldStill(SceneObject* opponent) {
  if (!opponent) return;
  if (auto* ai = opponent->GetComponent<AICar>()) ai->setEnabled(false);
}

// Enables the AICar that HoldStill disabled and also switches the body's gravity on, which
// HoldStill does not touch.
void Release(SceneObject* opponent) {
  if (!opponent) return;
  if (auto* ai = opponent->GetComponent<AICar>()) {
    if (auto* rb = ai->sceneObject()->GetComponent<Rigidbody>()) rb->useGravity = true;
    ai->setEnabled(true);
  }
}

}  // namespace

void TrackManager::Awake() { ClaimInstance(this, Survive::No); }

void TrackManager::StartTrack(std::int32_t trackSelected, std::int32_t carSelected, std::int32_t modeSelected) {
  Engine& engine = Engine::Current();
  dropTrack();

  SceneObject* t = engine.Instantiate(trackList[static_cast<std::size_t>(trackSelected)]);
  track = t;
  t->transform().setPosition(Vec3{0.f, 0.f, 0.f});

  SceneObject* grid = t->GetChild(1);
  startPosList.assign(kGridSize, Ref<SceneObject>());
  for (int k = 0; k < kGridSize; ++k) startPosList[static_cast<std::size_t>(k)] = grid->GetChild(k);

  SceneObject* c = engine.Instantiate(carList[static_cast<std::size_t>(carSelected)]);
  car = c;
  PlaceOn(c, startPosList[kGridSize - 1].get());

  if (SceneObject* panel = controls.get())
    if (auto* mc = panel->GetComponent<MobileControls>()) mc->vehicle = Vehicle::OfCar(c);

  if (modeSelected == ModeValue(ModeRace::Time)) {
    obstacles = engine.Instantiate(obstaclesList[static_cast<std::size_t>(trackSelected)]);
  } else if (modeSelected == ModeValue(ModeRace::Race)) {
    checkpoint = engine.Instantiate(checkpointList[static_cast<std::size_t>(trackSelected)]);
    const int first = Random::Range(0, kOpponentCount);
    SceneObject* a = engine.Instantiate(oppList[static_cast<std::size_t>(first)]);
    op01 = a;
    int second = Random::Range(0, kOpponentCount);
    while (second == first) second = Random::Range(0, kOpponentCount);
    SceneObject* b = engine.Instantiate(oppList[static_cast<std::size_t>(second)]);
    op02 = b;
    PlaceOn(a, startPosList[0].get());
    PlaceOn(b, startPosList[1].get());
    const float pace = OpponentPace(TrackLibrary::Get(trackSelected).data.opponentPace, trackSelected, carSelected);
    SetPace(a, pace);
    SetPace(b, pace);
    HoldStill(a);
    HoldStill(b);
    if (SceneObject* lt = LapTrigger.get())
      if (auto* counter = lt->GetComponent<TrackLapTrigger>()) counter->setOponents(a, b);
  } else {
    instCheckpointFM = engine.Instantiate(checkpointFM);
    instRamps = engine.Instantiate(ramps);
    PlaceOn(c, startPostion.get());
    instspawnchair = engine.Instantiate(spawnchair);
  }

  if (SceneObject* line = FinishLapLine.get()) {
    line->transform().setPosition(t->GetChild(2)->transform().position());
    line->transform().setRotation(t->GetChild(2)->transform().localRotation());
  }
  if (SceneObject* line = HalfLapLine.get()) {
    line->transform().setPosition(t->GetChild(3)->transform().position());
    line->transform().setRotation(t->GetChild(3)->transform().localRotation());
  }
}

void TrackManager::dropTrack() {
  Engine& engine = Engine::Current();
  // Refs that hold nothing, such as those of another mode, are skipped. The immediate form removes
  // the old objects before StartTrack creates new ones in the same call.
  for (Ref<SceneObject>* r :
       {&track, &car, &op01, &op02, &checkpoint, &obstacles, &instCheckpointFM, &instRamps, &instspawnchair})
    if (SceneObject* o = r->get()) engine.DestroyImmediate(o);
}

void TrackManager::startVehicles() {
  Release(op01.get());
  Release(op02.get());
}

}  // namespace tq
