/*
 * Builds small loops of checkpoint walls and checks neighbour lookup, the description text, the
 * debug lines, the turning of walls and the reading of numbers from names. MakePath hangs the
 * walls under a tagged root, and the tests call the Checkpoints component on that root directly.
 * Just the overlay check needs a frame to run.
 */
#include <gtest/gtest.h>

#include "platform/math/MathUtil.h"
#include "platform/render/DebugDraw.h"
#include "platform/testing/Harness.h"
#include "vehicle/Checkpoints.h"

using namespace tq;

namespace {

// The spacing is the circle's radius, not the gap between walls: with n of 4, wall 0 lies at (0,
// 0, 10) and wall 1 at (10, 0, 0). For n of 0 the loop is skipped, so the division by n is not
// reached.
Checkpoints* MakePath(int n, float spacing = 10.f) {
  SceneObject* root = SceneObject::Create("Path");
  root->setTag("Checkpoints");
  auto* c = root->AddComponent<Checkpoints>();
  for (int i = 0; i < n; ++i) {
    SceneObject* w = SceneObject::Create("Checkpoint (" + std::to_string(i) + ")", root);
    w->setTag("Wall");
    // A square-ish loop: walls on a circle.
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
    w->transform().setPosition({std::sin(a) * spacing, 0.f, std::cos(a) * spacing});
  }
  return c;
}

TEST(Checkpoints, NeighbourIndicesWrapAround) {
  Harness h;
  Checkpoints* c = MakePath(4);
  EXPECT_EQ(c->idxNextCheckpoint(0), 1);
  EXPECT_EQ(c->idxNextCheckpoint(3), 0);
  EXPECT_EQ(c->idxPrevCheckpoint(0), 3);
  EXPECT_EQ(c->idxPrevCheckpoint(2), 1);
}

TEST(Checkpoints, DescriptionCountsChildren) {
  Harness h;
  EXPECT_EQ(MakePath(5)->Description(), "There are 5 checkpoints.");
  EXPECT_EQ(MakePath(0)->Description(), "There are 0 checkpoints.");
}

TEST(Checkpoints, PathLinesYellowForwardRedBackNoneBelowTwo) {
  Harness h;
  EXPECT_TRUE(MakePath(1)->PathLines().empty());
  EXPECT_TRUE(MakePath(0)->PathLines().empty());
  Checkpoints* c = MakePath(3);
  const auto lines = c->PathLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].color, Color::Yellow());
  EXPECT_EQ(lines[1].color, Color::Yellow());
  EXPECT_EQ(lines[2].color, Color::Red());
  SceneObject* root = c->sceneObject();
  EXPECT_EQ(lines[2].from, root->GetChild(2)->transform().position());
  EXPECT_EQ(lines[2].to, root->GetChild(0)->transform().position());

  // The overlay pass draws the same lines.
  h.engine().drawGizmos = true;
  h.RunFrames(1);
  // The two shorter paths are still in the scene but add no lines, so the count stays at 3.
  ASSERT_EQ(DebugDraw::lines().size(), 3u);
  EXPECT_EQ(DebugDraw::lines()[2].color, Color::Red());
}

TEST(Checkpoints, AngleSizeTurnsEachWallBetweenNextAndPrevious) {
  Harness h;
  Checkpoints* c = MakePath(6);
  c->WallSize = {12.f, 4.f, 0.5f};
  SceneObject* root = c->sceneObject();
  // Has to be read before the operation, which turns wall 5 as well.
  const Quat lastBefore = root->GetChild(5)->transform().rotation();
  c->AngleSizeCheckpointWalls();
  auto pos = [&](int i) { return root->GetChild(i)->transform().position(); };
  auto rot = [&](int i) { return root->GetChild(i)->transform().rotation(); };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(root->GetChild(i)->transform().localScale(), c->WallSize);
  // Wall 0 blends with the last wall as it was before the operation.
  const Quat q0 = RotationLerp(Quat::LookRotation(pos(1) - pos(0)), lastBefore, 0.5f);
  EXPECT_LT(Angle(rot(0), q0), 0.01f);
  // Later walls blend with the already turned previous wall.
  for (int i = 1; i < 6; ++i) {
    const Quat qi = RotationLerp(Quat::LookRotation(pos((i + 1) % 6) - pos(i)), rot(i - 1), 0.5f);
    EXPECT_LT(Angle(rot(i), qi), 0.01f) << i;
  }
}

TEST(Checkpoints, NameNumberUsesDigitsOnly) {
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"Checkpoint (12)", 12},    {"7", 7}, {"Wall 0", 0}, {"a1b2", 12}, {"none", 0},
               {"99999999999", 2147483647}};
  // Digits are joined across other characters, so "a1b2" gives 12. A name without digits gives 0,
  // and a number too large for an int stops at 2147483647.
  for (const auto& c : cases) EXPECT_EQ(CheckpointNumber(c.name), c.number) << c.name;
}

}  // namespace
