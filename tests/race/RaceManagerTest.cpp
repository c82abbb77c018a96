// The mission spawner: a mission template with its own opponent.

#include <gtest/gtest.h>

#include "platform/scene/Ref.h"
#include "platform/testing/Harness.h"
#include "race/MissionRace.h"
#include "race/MissionTime.h"
#include "race/RaceManager.h"

namespace tq {
namespace {

// Builds small mission templates and checks which mission and opponent a RaceManager has after its
// first frame, a restart, a free ride and a bad index. Each template ties a mission component to a
// child spawn point, and the three points differ, so the opponent's position alone tells which
// mission placed it. The fixture registers the templates before the manager exists, because the
// manager knows them just by name.
template <class M>
void RegisterMission(Engine& e, const std::string& name, Vec3 spawn) {
  e.RegisterTemplate(name, [spawn](SceneObject& root) {
    SceneObject* point = SceneObject::Create("SpawnPoint", &root);
    point->transform().setPosition(spawn);
    root.AddComponent<M>()->SpawnPoint = point;
  });
}

class Missions : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine& e = h.engine();
    e.RegisterTemplate("MissionCar", [](SceneObject& root) { root.setTag("MissionCar"); });
    RegisterMission<MissionTime>(e, "Time0", {1.f, 0.f, 2.f});
    RegisterMission<MissionRace>(e, "Race0", {5.f, 0.f, 5.f});
    RegisterMission<MissionRace>(e, "Race1", {-3.f, 1.f, 7.f});
    manager = SceneObject::Create("RaceManager")->AddComponent<RaceManager>();
    manager->IACar = "MissionCar";
    manager->timeArray = {"Time0"};
    manager->raceArray = {"Race0", "Race1"};
  }
  Harness h;
  RaceManager* manager = nullptr;
};

TEST_F(Missions, StartsTheFirstTimeMissionThenRestartsOnTheSecondRace) {
  // No start call is made here: running one frame is enough for the manager to build its first
  // mission.
  h.RunFrames(1);
  ASSERT_TRUE(manager->actualRace.get());
  EXPECT_EQ(manager->actualRace.get()->name(), "Time0");
  ASSERT_TRUE(manager->enemmy.get());
  EXPECT_LT(Distance(manager->enemmy.get()->transform().position(), Vec3{1.f, 0.f, 2.f}), 1e-5f);

  // A Ref reads as null once its object is destroyed, so this copy can prove the old mission is
  // gone after actualRace has moved on to Race1.
  const Ref<SceneObject> oldMission = manager->actualRace;
  manager->restartGame();
  EXPECT_EQ(oldMission.get(), nullptr) << "destroyed at once";
  EXPECT_EQ(manager->actualRace.get()->name(), "Race1");
  EXPECT_LT(Distance(manager->enemmy.get()->transform().position(), Vec3{-3.f, 1.f, 7.f}), 1e-5f);
  // A count of one shows that the old opponent went together with its mission.
  EXPECT_EQ(h.engine().FindAllWithTag("MissionCar").size(), 1u);
}

TEST_F(Missions, FreeModeBuildsNothingAndAMissingMissionIsSkipped) {
  h.RunFrames(1);
  SceneObject* mission = manager->actualRace.get();
  manager->startNewGame(RaceManager::ModeRace::Free, 0);
  EXPECT_EQ(manager->actualRace.get(), mission) << "nothing new in a free ride";
  // raceArray holds two names, so index 7 is past its end and must end in a log line.
  manager->startNewGame(RaceManager::ModeRace::Race, 7);
  EXPECT_TRUE(h.log().Contains("no mission 7"));
}

}  // namespace
}  // namespace tq
