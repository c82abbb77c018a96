// The same seed and frame time give the same race: the whole game (services
// start-up, menu skipped by direct entry, countdown, physics, opponents,
// autopilot) is run twice and the state after a minute of racing compared
// bit for bit.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/RaceTestSupport.h"

namespace tq::racetest {
namespace {

std::vector<float> RaceState(std::uint64_t seed) {
  Engine::Config config;
  config.seed = seed;
  Harness h(config);
  testutil::RegisterGameWith(h.engine(), {"--mode", "race", "--track", "5", "--car", "2", "--autoplay"});
  h.engine().LoadSceneNow(FirstSceneName());
  EXPECT_TRUE(h.RunUntil([] { return TrackManager::Instance() && TrackManager::Instance()->car.get(); }, 3000));
  h.RunFrames(60 * 60);
  std::vector<float> out;
  TrackManager* tm = TrackManager::Instance();
  if (!tm) return out;
  for (SceneObject* o : {tm->car.get(), tm->op01.get(), tm->op02.get()}) {
    if (!o) continue;
    // The car's template root stays put; its vehicle object (child 0) moves.
    SceneObject* moving = o->childCount() > 0 && o->GetChild(0)->GetComponent<Component>() ? o->GetChild(0) : o;
    const Vec3 p = moving->transform().position();
    const Quat q = moving->transform().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST(RaceDeterminism, SameSeedSameRaceBitForBit) {
  const std::vector<float> a = RaceState(11);
  const std::vector<float> b = RaceState(11);
  ASSERT_EQ(a.size(), 21u);
  ASSERT_EQ(b.size(), a.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace tq::racetest
