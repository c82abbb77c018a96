// The free ride's spawner over long stretches of game time, with a bare
// stand-in for the opponent cars so an hour runs in moments.

#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/testing/Harness.h"
#include "platform/time/Time.h"
#include "race/FMSpawnCar.h"

namespace tq {
namespace {

class Spawner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template switches gravity off, so a spawned car that has it on must have got it from the
    // spawner.
    h.engine().RegisterTemplate("Stand-in", [](SceneObject& root) {
      root.setTag("StandIn");
      root.AddComponent<Rigidbody>()->useGravity = false;
    });
    SceneObject* parent = SceneObject::Create("Track");
    // Parent and spawner are each turned by 90 degrees, which makes the spawner's world yaw 180
    // and its local yaw 90. The two differ, so a test can tell which one the cars receive.
    parent->transform().setRotation(Quat::Euler(0.f, 90.f, 0.f));
    SceneObject* o = SceneObject::Create("Spawner", parent);
    o->transform().setPosition({3.f, 1.f, -30.f});
    o->transform().setLocalRotation(Quat::Euler(0.f, 90.f, 0.f));
    spawner = o->AddComponent<FMSpawnCar>();
    spawner->oppList = {"Stand-in", "Stand-in", "Stand-in", "Stand-in", "Stand-in"};
    spawner->oppInstanceList.resize(10);
  }
  int Cars() { return static_cast<int>(h.engine().FindAllWithTag("StandIn").size()); }
  // Converts seconds to frames at 60 a second, rounded to the nearest, so 269.5 s becomes 16170
  // frames. While time is paused the frames still run but game time stands still.
  void RunGameSeconds(double s) { h.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

  Harness h;
  FMSpawnCar* spawner = nullptr;
};

TEST_F(Spawner, TenCarsAfter270SecondsAndStillTenAfterAnHour) {
  h.RunFrames(1);
  EXPECT_EQ(Cars(), 1) << "the first car comes with the spawner";
  // Cars come every 30 s from time 0, so the ninth appears at 240 s and the tenth at 270 s. The
  // checks sit half a second either side of that.
  RunGameSeconds(269.5);
  EXPECT_EQ(Cars(), 9);
  RunGameSeconds(1.0);
  EXPECT_EQ(Cars(), 10);
  RunGameSeconds(3600.0);
  EXPECT_EQ(Cars(), 10);
  EXPECT_EQ(spawner->cars, 10);
}

TEST_F(Spawner, EveryCarStartsOnTheSpawnersPoseWithGravity) {
  // Checked in the frame each car appears (they fall from there: no floor).
  int checked = 0;
  const Vec3 expectedForward = Quat::Euler(0.f, 90.f, 0.f) * Vec3::forward();
  // 70 seconds cover the spawns at 0, 30 and 60 s. The checked count doubles as the index of the
  // next slot to inspect.
  h.RunUntil(
      [&] {
        if (spawner->cars > checked) {
          SceneObject* car = spawner->oppInstanceList[static_cast<std::size_t>(checked)].get();
          EXPECT_TRUE(car);
          if (!car) return true;
          EXPECT_LT(Distance(car->transform().position(), spawner->transform().position()), 1e-3f);
          // Its own rotation is the spawner's rotation relative to its parent.
          EXPECT_GT(Dot(car->transform().forward(), expectedForward), 0.999f);
          EXPECT_TRUE(car->GetComponent<Rigidbody>()->useGravity);
          ++checked;
        }
        return checked == 3;
      },
      60 * 70);
  EXPECT_EQ(checked, 3);
}

TEST_F(Spawner, APauseDelaysTheNextSpawn) {
  h.RunFrames(1);
  RunGameSeconds(10.0);
  Time::setTimeScale(0.f);
  RunGameSeconds(100.0);
  EXPECT_EQ(Cars(), 1);
  Time::setTimeScale(1.f);
  // Only running time counts: 10 + 19.5 = 29.5 s is just short of the second spawn, and one more
  // second passes it.
  RunGameSeconds(19.5);
  EXPECT_EQ(Cars(), 1);
  RunGameSeconds(1.0);
  EXPECT_EQ(Cars(), 2);
}

TEST_F(Spawner, TooFewSlotsDoNotStopTheSpawner) {
  spawner->oppInstanceList.resize(2);
  RunGameSeconds(100.0);
  EXPECT_EQ(Cars(), 4);
  // Spawns at 0, 30, 60 and 90 s make four cars, so the list has to grow from two slots to four.
  EXPECT_EQ(spawner->oppInstanceList.size(), 4u);
}

}  // namespace
}  // namespace tq
