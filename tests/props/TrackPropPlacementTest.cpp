// Props placed by the track descriptions: the behaviour entries of the
// format, what the track and obstacle templates build from them, and the
// props at work on real tracks while the autopilot drives a lap.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/testing/Harness.h"
#include "props/BounceBall.h"
#include "props/FallingFencesTrigger.h"
#include "props/JustRotate.h"
#include "props/MovingBall.h"
#include "props/RollingSide.h"
#include "props/RunningVehicle.h"
#include "props/TriggerEvents.h"
#include "support/WorldTestSupport.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarTemplates.h"
#include "world/TrackData.h"
#include "world/TrackLibrary.h"
#include "world/World.h"

using namespace tq;

namespace {

// Builds the smallest track text the parser takes here: one name, a centre line of four points and
// whatever stands in `props`. The entries are pasted verbatim between the list's brackets, so a
// caller puts commas between several entries and none after the last.
std::string WithProps(const std::string& props) {
  return R"({"name": "Square", "centreLine": [[0,0,10],[0,50,10],[50,50,10],[50,0,10]], "props": [)" + props + "]}";
}

}  // namespace

// The text is parsed, written out with TrackDataToJson and parsed again, and both results go
// through the same checks. A field the writer drops or alters therefore fails in the second pass
// although the first one passed.
TEST(TrackPropFormat, ReadsEveryBehaviourAndWritesItBack) {
  // The checks below pick props by index, so a new entry belongs at the end, with the expected
  // size of 8 raised. The crate at index 7 has no behaviour entry and must stay PropKind::None,
  // whatever its name says.
  const std::string text = WithProps(R"(
    {"name": "Ball", "shape": "sphere", "position": [5, 1, 5], "behaviour": {"kind": "roaming", "speed": 8, "mass": 2}},
    {"name": "Puck", "shape": "sphere", "at": 1.5, "behaviour": {"kind": "shuttle", "speed": 6, "axis": "z"}},
    {"name": "Truck", "position": [0, 9, 0], "behaviour": {"kind": "launched", "velocity": [-5, 5, 5]}},
    {"name": "Hopper", "shape": "sphere", "position": [9, 2, 9], "behaviour": {"kind": "hopping"}},
    {"name": "Fence", "at": 2.5, "offset": 6, "roll": 18, "behaviour": {"kind": "fallingFence",
      "trigger": {"at": 2.1, "size": [14, 4, 2]}}},
    {"name": "Ramp", "shape": "ramp", "at": 3.5, "size": [3, 0.9, 6], "behaviour": {"kind": "revealed",
      "trigger": {"position": [1, 0, 2], "yaw": 90}}},
    {"name": "Sail", "position": [0, 12, 0], "roll": 90, "behaviour": {"kind": "spinner"}},
    {"name": "Crate%physics", "at": 1})");
  std::string error;
  auto t = ParseTrackData(text, &error);
  ASSERT_TRUE(t) << error;
  auto back = ParseTrackData(TrackDataToJson(*t), &error);
  ASSERT_TRUE(back) << error;
  for (const TrackData* d : {&*t, &*back}) {
    ASSERT_EQ(d->props.size(), 8u);
    const auto& p = d->props;
    EXPECT_EQ(p[0].behaviour.kind, PropKind::Roaming);
    EXPECT_EQ(p[0].behaviour.speed, 8);
    EXPECT_FLOAT_EQ(p[0].behaviour.mass, 2.f);
    EXPECT_EQ(p[1].behaviour.kind, PropKind::Shuttle);
    EXPECT_EQ(p[1].behaviour.speed, 6);
    // sideX is the parsed form of "axis": "z" turns it off here, and leaving the axis out gives
    // true, as the defaults at the end of this test show.
    EXPECT_FALSE(p[1].behaviour.sideX);
    EXPECT_EQ(p[2].behaviour.kind, PropKind::Launched);
    EXPECT_EQ(p[2].behaviour.velocity, (Vec3{-5.f, 5.f, 5.f}));
    EXPECT_EQ(p[3].behaviour.kind, PropKind::Hopping);
    EXPECT_EQ(p[4].behaviour.kind, PropKind::FallingFence);
    EXPECT_FLOAT_EQ(p[4].place.roll, 18.f);
    // How the trigger is placed decides onRoad: "at" puts it on the road (the fence), "position"
    // puts it at a free point with its own yaw (the ramp).
    EXPECT_TRUE(p[4].behaviour.trigger.onRoad);
    EXPECT_FLOAT_EQ(p[4].behaviour.trigger.at, 2.1f);
    EXPECT_EQ(p[4].behaviour.triggerSize, (Vec3{14.f, 4.f, 2.f}));
    EXPECT_EQ(p[5].shape, Shape::Ramp);
    EXPECT_EQ(p[5].behaviour.kind, PropKind::Revealed);
    EXPECT_FALSE(p[5].behaviour.trigger.onRoad);
    EXPECT_FLOAT_EQ(p[5].behaviour.trigger.yaw, 90.f);
    EXPECT_EQ(p[6].behaviour.kind, PropKind::Spinner);
    EXPECT_EQ(p[7].behaviour.kind, PropKind::None);
  }
  // Defaults: the components' own.
  auto d = ParseTrackData(WithProps(R"({"name": "B", "at": 1, "behaviour": {"kind": "shuttle"}},
                                       {"name": "T", "at": 1, "behaviour": {"kind": "launched"}})"),
                          &error);
  // Only fields left out of the text are checked here: speed 7 and the x axis for a shuttle, (5,
  // 5, 5) for a launched prop. Track descriptions that omit them depend on these values.
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->props[0].behaviour.speed, 7);
  EXPECT_TRUE(d->props[0].behaviour.sideX);
  EXPECT_EQ(d->props[1].behaviour.velocity, (Vec3{5.f, 5.f, 5.f}));
}

// Each entry has one fault, so the parse can fail for that reason alone. A missing kind and an
// unknown one share the same message.
TEST(TrackPropFormat, RejectsBrokenBehavioursWithAReason) {
  struct Case {
    const char* prop;
    const char* reason;
  } cases[] = {
      {R"({"name": "x", "at": 1, "behaviour": "roaming"})", "not an object"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "teleporting"}})", "unknown behaviour"},
      {R"({"name": "x", "at": 1, "behaviour": {}})", "unknown behaviour"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "roaming", "speed": 6.5}})", "whole number"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "shuttle", "axis": "y"}})", "axis"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "launched", "velocity": [1, 2]}})", "three numbers"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "launched", "velocity": [1, 2.5, 0]}})", "whole numbers"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "hopping", "mass": 0}})", "mass"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "fallingFence"}})", "needs a \"trigger\""},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "revealed", "trigger": {"size": [1, 1, 1]}}})", "neither"},
      {R"({"name": "x", "at": 1, "behaviour": {"kind": "revealed", "trigger": {"at": 1, "size": [0, 1, 1]}}})",
       "\"size\" is 0, outside"},
      {R"({"name": "x", "at": 1, "roll": "left"})", "not a number"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseTrackData(WithProps(c.prop), &error)) << c.prop;
    // The reason is searched for as a part of the message, so the text around it may change, but a
    // rejection for some other cause still fails the case.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.prop << " -> " << error;
  }
}

namespace {

// Every placed object with a behaviour, found by name under `root`, built
// the way its kind needs.
void ExpectBuilt(SceneObject* root, const std::vector<PlacedObject>& placed, const std::string& where) {
  // The ASSERT macros return from this helper only: a missing object ends the checks of this list,
  // and the calling test goes on to its next list or track.
  for (const PlacedObject& p : placed) {
    if (p.behaviour.kind == PropKind::None) continue;
    SceneObject* o = nullptr;
    // Only direct children of `root` are searched and the first match wins, so two placed objects
    // sharing a name would both be checked against the same child.
    for (int i = 0; i < root->childCount() && !o; ++i)
      if (root->GetChild(i)->name() == p.name) o = root->GetChild(i);
    ASSERT_NE(o, nullptr) << where << ": " << p.name;
    auto* rb = o->GetComponent<Rigidbody>();
    switch (p.behaviour.kind) {
      case PropKind::Roaming: EXPECT_TRUE(rb && o->GetComponent<MovingBall>()) << where << ": " << p.name; break;
      case PropKind::Shuttle: {
        auto* rs = o->GetComponent<RollingSide>();
        ASSERT_TRUE(rb && rs) << where << ": " << p.name;
        EXPECT_EQ(rs->sideX, p.behaviour.sideX);
        // A shuttle is held on its line by freezing the other horizontal axis: one that rolls
        // along x has z frozen, and the other way round.
        EXPECT_TRUE(rb->constraints() & (p.behaviour.sideX ? kFreezePositionZ : kFreezePositionX));
        break;
      }
      case PropKind::Launched: EXPECT_TRUE(rb && o->GetComponent<RunningVehicle>()) << where << ": " << p.name; break;
      case PropKind::Hopping: {
        EXPECT_TRUE(rb && o->GetComponent<BounceBall>()) << where << ": " << p.name;
        auto* sensor = o->GetComponentInChildren<SphereCollider>();
        bool trigger = false;
        // The first sphere found may be the solid one that touches the ground, so the loop goes
        // through them all and asks for at least one that is a trigger.
        for (auto* c : o->GetComponentsInChildren<SphereCollider>()) trigger = trigger || c->isTrigger();
        EXPECT_TRUE(sensor && trigger) << where << ": " << p.name;
        break;
      }
      case PropKind::FallingFence:
      case PropKind::Revealed: {
        // The trigger is a sibling of its object under the same root. It is recognised by its
        // pointer to that object, `fences` or `obj`, and not by a name.
        SceneObject* t = nullptr;
        for (int i = 0; i < root->childCount(); ++i) {
          SceneObject* c = root->GetChild(i);
          if (auto* f = c->GetComponent<FallingFencesTrigger>(); f && f->fences == o) t = c;
          if (auto* r = c->GetComponent<TriggerEvents>(); r && r->obj == o) t = c;
        }
        ASSERT_NE(t, nullptr) << where << ": no trigger for " << p.name;
        EXPECT_EQ(t->layer(), kIgnoreRaycastLayer);
        ASSERT_NE(t->GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(t->GetComponent<BoxCollider>()->isTrigger());
        // The two kinds wait in different ways: a fence is active but has gravity off, while a
        // revealed object is inactive as a whole. The lap test below checks that both states have
        // flipped.
        if (p.behaviour.kind == PropKind::FallingFence) EXPECT_TRUE(rb && !rb->useGravity) << where << ": " << p.name;
        else EXPECT_FALSE(o->activeSelf()) << where << ": " << p.name;
        break;
      }
      case PropKind::Spinner: EXPECT_NE(o->GetComponent<JustRotate>(), nullptr) << where << ": " << p.name; break;
      case PropKind::None: break;
    }
  }
}

}  // namespace

TEST(TrackPropPlacement, EveryTrackBuildsItsMovingProps) {
  Harness h;
  RegisterWorld(h.engine());
  std::map<PropKind, int> kinds;
  for (int n = 0; n < kTrackCount; ++n) {
    // Each track's descriptions are compared with what its templates build, and both objects are
    // destroyed before the next turn, so only one track stands at a time.
    const TrackData& d = TrackLibrary::Get(n).data;
    SceneObject* track = h.engine().Instantiate(TrackTemplateName(n));
    SceneObject* obstacles = h.engine().Instantiate(ObstacleTemplateName(n));
    // The props hang under the track's child number 8, so this index must follow any change in the
    // order of the template's children. Obstacles are direct children of their own root.
    ExpectBuilt(track->GetChild(8), d.props, d.name);
    ExpectBuilt(obstacles, d.obstacles, d.name + " obstacles");
    for (const auto& p : d.props) ++kinds[p.behaviour.kind];
    for (const auto& p : d.obstacles) {
      // Among obstacles, only shuttles may move; the rest must have no behaviour.
      EXPECT_TRUE(p.behaviour.kind == PropKind::None || p.behaviour.kind == PropKind::Shuttle) << p.name;
      ++kinds[p.behaviour.kind];
    }
    h.engine().DestroyImmediate(track);
    h.engine().DestroyImmediate(obstacles);
  }
  // Without this tally a kind that no track uses would pass unnoticed, since ExpectBuilt checks
  // only what is placed. A kind never counted reads as 0 from the map and fails here.
  for (PropKind k : {PropKind::Roaming, PropKind::Shuttle, PropKind::Launched, PropKind::Hopping,
                     PropKind::FallingFence, PropKind::Revealed, PropKind::Spinner})
    EXPECT_GT(kinds[k], 0) << "no track uses kind " << static_cast<int>(k);
}

namespace {

// One moving prop and the extremes of its motion, gathered frame by frame so that the checks after
// the lap can judge the whole drive and not just the final position.
struct Watched {
  SceneObject* o;
  PropKind kind;
  Vec3 start;
  // These two have no default and are filled with the starting height on creation. The members
  // below start at opposite extremes, so the first sample replaces them.
  float lowest, highest;
  float minSpeed = 1e9f;
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
};

}  // namespace

// The time trial with the autopilot: fences drop once the car has passed
// their trigger, revealed objects appear, balls roam and hop, shuttles keep
// crossing the road, and the lap still ends.
TEST(TrackPropPlacement, PropsWorkWhileTheAutopilotDrivesALap) {
  // Each track gets a harness of its own, so nothing carries over from one lap to the next.
  for (int n : {5, 13}) {
    Harness h;
    RegisterWorld(h.engine());
    const TrackData& d = TrackLibrary::Get(n).data;
    SceneObject* track = h.engine().Instantiate(TrackTemplateName(n));
    SceneObject* obstacles = h.engine().Instantiate(ObstacleTemplateName(n));
    h.engine().Instantiate(CheckpointTemplateName(n));
    std::vector<Watched> watched;
    for (SceneObject* root : {track->GetChild(8), obstacles})
      for (const auto& p : root == obstacles ? d.obstacles : d.props) {
        if (p.behaviour.kind == PropKind::None) continue;
        for (int i = 0; i < root->childCount(); ++i)
          if (root->GetChild(i)->name() == p.name) {
            // Taken before the car is placed and before any frame has run, so `start` is the spot
            // the description gave.
            const Vec3 s = root->GetChild(i)->transform().position();
            watched.push_back({root->GetChild(i), p.behaviour.kind, s, s.y, s.y});
          }
      }
    ASSERT_FALSE(watched.empty());

    SceneObject* car = h.engine().Instantiate(CarTemplateName(0), d.startGrid[4].position, d.startGrid[4].rotation);
    // Along the road: a second line passes some of the triggers by.
    car->GetChild(0)->AddComponent<Autopilot>()->takeShortcuts = false;
    test::LapWatch lap(d, 14.f);
    int frames = 0;
    // The condition does the sampling as well: each call counts a frame, updates every active prop
    // and then reports whether the lap is done. The limit of 60 * 200 is 12000, or 200 s at 60
    // frames a second.
    const bool lapped = h.RunUntil(
        [&] {
          ++frames;
          for (Watched& w : watched) {
            // A revealed object is skipped until its trigger has switched it on.
            if (!w.o->activeInHierarchy()) continue;
            const float y = w.o->transform().position().y;
            w.lowest = std::min(w.lowest, y);
            w.highest = std::max(w.highest, y);
            const Vec3 at = w.o->transform().position();
            w.minX = std::min(w.minX, at.x), w.maxX = std::max(w.maxX, at.x);
            w.minZ = std::min(w.minZ, at.z), w.maxZ = std::max(w.maxZ, at.z);
            // The first 120 frames, 2 s, are left out, because a ball still getting up to speed
            // would pull the minimum down towards 0.
            if (frames > 120)
              if (auto* rb = w.o->GetComponent<Rigidbody>())
                w.minSpeed = std::min(w.minSpeed, rb->velocity().magnitude());
          }
          // The car's child 0 is followed, the same object that carries the autopilot.
          return lap.Step(car->GetChild(0)->transform().position());
        },
        60 * 200);
    ASSERT_TRUE(lapped) << d.name;
    std::printf("[props] %s: lap %.1f s with %zu moving props\n", d.name.c_str(), frames / 60.f, watched.size());

    for (const Watched& w : watched) {
      const std::string what = d.name + ": " + w.o->name();
      const Vec3 p = w.o->transform().position();
      switch (w.kind) {
        case PropKind::FallingFence:
          EXPECT_TRUE(w.o->GetComponent<Rigidbody>()->useGravity) << what;
          // The lowest height of the whole lap counts, so a fence that is knocked up again later
          // still passes.
          EXPECT_LT(w.lowest, w.start.y - 0.5f) << what;
          break;
        case PropKind::Revealed: EXPECT_TRUE(w.o->activeSelf()) << what; break;
        case PropKind::Roaming:
          EXPECT_GT((p - w.start).magnitude(), 5.f) << what;
          EXPECT_GT(w.minSpeed, 1.f) << what;
          // The x and z distances are added, not combined as a straight line: 30 along each counts
          // as 60 against the room's size.
          EXPECT_LT(std::fabs(p.x - w.start.x) + std::fabs(p.z - w.start.z), d.roomSize) << what;  // in the room
          break;
        case PropKind::Hopping:
          // The final height could be any point of a hop, so the full range over the lap is used.
          EXPECT_GT(w.highest - w.lowest, 1.2f) << what;
          EXPECT_LT(Vec3(p.x - w.start.x, 0.f, p.z - w.start.z).magnitude(), 1.f) << what;  // hops in place
          break;
        case PropKind::Shuttle: {
          auto* rs = w.o->GetComponent<RollingSide>();
          // Despite its name, `across` is the shift along the frozen axis, z for a sideX shuttle,
          // hence the tight tolerance. The travel over the road is taken from the extremes of the
          // other axis and must exceed 0.5 * 9 = 4.5.
          const float across = rs->sideX ? p.z - w.start.z : p.x - w.start.x;
          EXPECT_NEAR(across, 0.f, 1e-3f) << what;                                       // never drifts along the road
          EXPECT_GT(rs->sideX ? w.maxX - w.minX : w.maxZ - w.minZ, 0.5f * 9.f) << what;  // crosses the road
          EXPECT_LT(std::fabs(p.y - w.start.y), 1.f) << what;                            // still on the road
          break;
        }
        // Launched props and spinners end up here: they are watched, but nothing about their
        // motion is checked after the lap.
        default: break;
      }
    }
  }
}
