/*
 * Checks the way a track goes from JSON text to geometry: parsing and its error messages, the
 * fallback for unusable files, the path along the centre line, the meshes built from it, and the
 * authoring of walls and start grid. Descriptions are parsed into TrackData, a TrackPath is made
 * from its centre line, and the mesh builders take both. AuthorTrack fills in the TrackData it is
 * given, so it has to run before checkpoints or grid slots are read. Positions along the loop are
 * given as control point numbers with fractions, which wrap at the last point.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Assets.h"
#include "platform/testing/Harness.h"
#include "support/TempDir.h"
#include "world/TrackAuthoring.h"
#include "world/TrackData.h"
#include "world/TrackGeometry.h"
#include "world/TrackPath.h"

using namespace tq;

namespace {

// Each point is x, z and road width, so this is a loop with sides of 50 and a road 10 wide, with
// dirt from control point 1 to 2. It lists no checkpoints and no start grid, which is why it
// parses as not authored.
const char* kMinimal = R"({"name": "Square", "centreLine": [[0,0,10],[0,50,10],[50,50,10],[50,0,10]],
  "surfaces": [{"from": 1, "to": 2, "material": "dirt"}]})";

TEST(TrackData, ParsesAMinimalDescriptionWithDefaults) {
  std::string error;
  auto t = ParseTrackData(kMinimal, &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->name, "Square");
  ASSERT_EQ(t->centreLine.size(), 4u);
  EXPECT_FLOAT_EQ(t->centreLine[1].z, 50.f);
  EXPECT_FLOAT_EQ(t->centreLine[1].height, 0.f);
  EXPECT_EQ(t->roadMaterial, "road");
  EXPECT_FALSE(t->authored());
}

TEST(TrackData, RejectsBrokenDescriptionsWithAReason) {
  // The reason is a fragment that the error must contain, not the full message. Positions count
  // control points: with four of them, a shortcut from 3 to 5 runs off the loop, and one from 0.5
  // to 3 spans 2.5 of 4, more than half.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "not a JSON object"},
      {R"({"centreLine": [[0,0],[1,1],[2,2]]})", "at least 4 points"},
      {R"({"centreLine": [[0,0,1],[0,9],[9,9],[9,0]]})", "narrower"},
      {R"({"centreLine": [[0,"a"],[0,9],[9,9],[9,0]]})", "non-number"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "surfaces": [{"from": 0, "to": 1}]})", "no material"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "props": [{"name": "x"}]})", "neither"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "props": [{"name": "x", "at": 1, "shape": "torus"}]})", "shape"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "room": {"floorColor": "red"}})", "colour"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "checkpoints": {"walls": [{"name": "Wall", "position": [0,0,0]}]}})",
       "no number"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "startGrid": []})", "five"},
      // Shortcuts: forwards within the loop, not across the finish, a kind
      // the game knows, a width a car fits.
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": [{"from": 2, "to": 1}]})", "ends"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": [{"from": 1, "to": 1}]})", "ends"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": [{"from": 3, "to": 5}]})", "outside"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": [{"from": 0.5, "to": 3}]})", "half the loop"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": [{"from": 1, "to": 2, "kind": "tunnel"}]})", "kind"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": [{"from": 1, "to": 2, "width": 1}]})", "width"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": [{"from": 1, "to": 2, "via": [[1,2,3]]}]})", "via"},
      {R"({"centreLine": [[0,0],[0,9],[9,9],[9,0]], "shortcuts": {}})", "not a list"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that the reason left by one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(ParseTrackData(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(TrackData, MissingOrBrokenFileFallsBackToTheOvalWithALogLine) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "tracks");
  // Only track 3 gets a file, and a broken one; track 2 has none, so the two loads below take the
  // two different failure routes.
  std::ofstream(dir.path() / "tracks/track_03.json") << "{ not json";
  Assets::SetDirectoryOverride(dir.path());
  // Has to exist before the loads, since they write the lines it is asked about.
  LogCapture log;
  const TrackData missing = LoadTrack(2);
  const TrackData broken = LoadTrack(3);
  // Cleared before the checks and before dir goes out of scope, so later tests do not look for
  // assets in this directory.
  Assets::SetDirectoryOverride({});
  EXPECT_EQ(missing.name, "Fallback oval");
  EXPECT_EQ(broken.name, "Fallback oval");
  // The fallback keeps the index that was asked for, although its shape and name do not come from
  // the file.
  EXPECT_EQ(broken.index, 3);
  EXPECT_TRUE(log.Contains("track_02.json is missing"));
  EXPECT_TRUE(log.Contains("track_03.json is broken"));
}

TEST(TrackData, RoundTripsThroughJson) {
  Harness h;
  auto t = ParseTrackData(kMinimal, nullptr);
  ASSERT_TRUE(t);
  // Adds the checkpoints and the grid to the parsed track; without this step startGrid[4] below
  // would not be there to compare.
  AuthorTrack(*t);
  std::string error;
  auto back = ParseTrackData(TrackDataToJson(*t), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(back->authored());
  EXPECT_EQ(back->checkpoints.size(), t->checkpoints.size());
  EXPECT_EQ(back->surfaces.size(), 1u);
  EXPECT_NEAR(back->startGrid[4].position.z, t->startGrid[4].position.z, 1e-3f);
}

TEST(TrackData, ShortcutsReadAndRoundTrip) {
  // The first shortcut sets its width and a via point, the second leaves both out, and neither
  // names a kind. This covers given values and defaults in one text.
  const char* text = R"({"centreLine": [[0,0,10],[0,50,10],[50,50,10],[50,0,10]],
    "shortcuts": [{"from": 0.5, "to": 2.5, "width": 5, "via": [[20, 30]]}, {"from": 3, "to": 3.5}]})";
  std::string error;
  auto t = ParseTrackData(text, &error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->shortcuts.size(), 2u);
  EXPECT_EQ(t->shortcuts[0].kind, ShortcutKind::Gate);
  EXPECT_FLOAT_EQ(t->shortcuts[0].width, 5.f);
  ASSERT_EQ(t->shortcuts[0].via.size(), 1u);
  EXPECT_FLOAT_EQ(t->shortcuts[0].via[0].z, 30.f);
  // Compared with a default-constructed Shortcut, not a number, so the check follows if the
  // default width changes.
  EXPECT_FLOAT_EQ(t->shortcuts[1].width, Shortcut{}.width);
  auto back = ParseTrackData(TrackDataToJson(*t), &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->shortcuts.size(), 2u);
  EXPECT_FLOAT_EQ(back->shortcuts[0].to, 2.5f);
  EXPECT_FLOAT_EQ(back->shortcuts[0].via[0].x, 20.f);
}

// The strip joins the road at both ends, its top just under the road's, and
// the rails open where it crosses them (and only there).
TEST(TrackGeometry, ShortcutStripJoinsTheRoadThroughOpenRails) {
  // The shortcut leaves halfway along the first side and returns halfway along the second, cutting
  // the corner at control point 1.
  auto t = ParseTrackData(R"({"centreLine": [[0,0,10],[0,60,10],[60,60,10],[60,0,10]],
    "shortcuts": [{"from": 0.5, "to": 1.5, "width": 6}]})",
                          nullptr);
  ASSERT_TRUE(t);
  const TrackPath path(t->centreLine);
  const std::vector<ShortcutStrip> strips = ShortcutStrips(path, *t);
  ASSERT_EQ(strips.size(), 1u);
  const ShortcutStrip& s = strips[0];
  EXPECT_NEAR(Distance(s.line.front(), path.AtParam(0.5f).centre), 0.f, 1e-3f);
  EXPECT_NEAR(Distance(s.line.back(), path.AtParam(1.5f).centre), 0.f, 1e-3f);
  EXPECT_NEAR(s.from, path.DistanceOfParam(0.5f), 1e-3f);
  // As wide as the road where it leaves it, the gate's width in between.
  EXPECT_FLOAT_EQ(s.widths.front(), path.AtParam(0.5f).width);
  EXPECT_FLOAT_EQ(s.widths[s.widths.size() / 2], 6.f);
  // The same loop without the shortcut, as a baseline: the strip must add triangles to the road's
  // collider, or cars would have nothing to drive on there.
  const MaterialMesh plain =
      BuildRoadMesh(path, *ParseTrackData(R"({"centreLine": [[0,0,10],[0,60,10],[60,60,10],[60,0,10]]})", nullptr));
  const MaterialMesh road = BuildRoadMesh(path, *t);
  EXPECT_GT(road.collider->GetTriangles(0).size(), plain.collider->GetTriangles(0).size());
  const MaterialMesh rails = BuildBarrierMesh(path, *t);
  // Measures on the ground plane, ignoring height, and only to vertices that a rail triangle uses,
  // so a left-over vertex does not count as a rail.
  auto railNear = [&](const Vec3& p) {
    for (std::uint32_t i : rails.mesh->GetTriangles(0)) {
      const Vec3& v = rails.mesh->vertices[i];
      if (Distance(Vec3{v.x, 0.f, v.z}, Vec3{p.x, 0.f, p.z}) < 1.5f) return true;
    }
    return false;
  };
  // Where the strip's middle line crosses the inner rail, and the outer rail
  // across the road from the strip's start.
  const PathSample from = path.AtParam(0.5f);
  // Tells which side of the road the strip heads for, 1 for right and -1 for left. The last check
  // steps the other way to reach the outer rail: on a road 10 wide, 5.5 from the centre.
  const float side = Dot(s.line.back() - s.line.front(), from.right) > 0.f ? 1.f : -1.f;
  Vec3 crossing = s.line.front();
  // Follows the strip from the road's centre until it is just past the edge, 5.3 from the nearest
  // centre point on a road 10 wide. That is where a closed rail would stand.
  for (const Vec3& p : s.line) {
    const Vec3 c = path.AtDistance(path.NearestDistance(p)).centre;
    crossing = p;
    if (Distance(Vec3{p.x, 0.f, p.z}, Vec3{c.x, 0.f, c.z}) > 0.5f * from.width + 0.3f) break;
  }
  EXPECT_FALSE(railNear(crossing));
  EXPECT_TRUE(railNear(from.centre - from.right * (side * (from.width * 0.5f + 0.5f))));
}

TEST(TrackPath, StartsAtControlPointZeroAndWraps) {
  const TrackData t = FallbackTrack(0);
  const TrackPath path(t.centreLine);
  ASSERT_GT(path.length(), 100.f);
  const PathSample a = path.AtDistance(0.f);
  EXPECT_NEAR(a.centre.x, 0.f, 1e-3f);
  EXPECT_NEAR(a.centre.z, 0.f, 1e-3f);
  EXPECT_GT(a.forward.z, 0.99f);
  // Five past a full lap must be the same place as five from the start.
  const PathSample b = path.AtDistance(path.length() + 5.f);
  const PathSample c = path.AtDistance(5.f);
  EXPECT_NEAR(Distance(b.centre, c.centre), 0.f, 1e-3f);
  // Just below the point count is nearly a full lap, while the count itself is control point 0
  // again, so the distance jumps from about the whole length back to 0.
  EXPECT_NEAR(path.DistanceOfParam(static_cast<float>(path.pointCount()) - 0.001f), path.length(), 1.f);
  EXPECT_NEAR(path.DistanceOfParam(static_cast<float>(path.pointCount())), 0.f, 1e-3f);
}

TEST(TrackGeometry, RoadSubMeshesCarryOneMaterialEachAndFaceUp) {
  auto t = ParseTrackData(kMinimal, nullptr);
  ASSERT_TRUE(t);
  const TrackPath path(t->centreLine);
  const MaterialMesh road = BuildRoadMesh(path, *t);
  // Sub-mesh and material share an index: the base road first, then the one surface stretch, then
  // the kerb. The loop below checks only the first two for facing up.
  ASSERT_EQ(road.mesh->subMeshCount(), 3);
  ASSERT_EQ(road.materials.size(), 3u);
  EXPECT_EQ(road.materials[0]->name, "road");
  EXPECT_EQ(road.materials[1]->name, "dirt");
  EXPECT_EQ(road.materials[2]->name, "kerb");
  EXPECT_FALSE(road.mesh->GetTriangles(1).empty());
  // Every top triangle faces up (clockwise seen from above).
  const Mesh& m = *road.mesh;
  for (int s = 0; s < 2; ++s) {
    const auto& idx = m.GetTriangles(s);
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      // The cross product of two edges points up for clockwise order: with corners (0,0,0),
      // (0,0,1) and (1,0,0) it is (0,1,0). A triangle with no area gives 0 and fails too.
      const Vec3 n = Cross(m.vertices[idx[i + 1]] - m.vertices[idx[i]], m.vertices[idx[i + 2]] - m.vertices[idx[i]]);
      ASSERT_GT(n.y, 0.f) << "sub-mesh " << s << " triangle " << i / 3;
    }
  }
  // The dirt stretch is the segment from control point 1 to 2 (x from 0 to 50 at z = 50).
  const auto& dirt = m.GetTriangles(1);
  // The limit is well under 50 to leave room for half the road's width and for bends, yet it still
  // rules out dirt on the opposite side at z = 0.
  for (std::size_t i = 0; i < dirt.size(); ++i) EXPECT_GT(m.vertices[dirt[i]].z, 30.f);
}

TEST(TrackGeometry, StretchesWrapPastTheLastPoint) {
  // A start greater than the end means the stretch crosses the closing point. With four points
  // this one covers 3.5 to 4 and 0 to 0.5, so 3.7 and 0.2 are inside, 0.6 and 2 outside.
  const Stretch s{3.5f, 0.5f, "dirt"};
  EXPECT_TRUE(InStretch(s, 3.7f, 4));
  EXPECT_TRUE(InStretch(s, 0.2f, 4));
  EXPECT_FALSE(InStretch(s, 0.6f, 4));
  EXPECT_FALSE(InStretch(s, 2.f, 4));
}

TEST(TrackGeometry, RampRisesToItsLip) {
  // The arguments come out as length along z, height of the lip and width along x.
  auto ramp = BuildRampMesh(8.f, 1.5f, 6.f);
  const Bounds b = ramp->bounds();
  EXPECT_NEAR(b.max.y, 1.5f, 1e-4f);
  EXPECT_NEAR(b.size().z, 8.f, 1e-4f);
  EXPECT_NEAR(b.size().x, 6.f, 1e-4f);
}

TEST(TrackAuthoring, GridLiesBeforeTheFinishLineAndWallsCarryTheirIndex) {
  Harness h;
  TrackData t = FallbackTrack(0);
  AuthorTrack(t);
  EXPECT_EQ(CheckAuthoredTrack(t), "");
  // The fallback loop sets off towards positive z, so a smaller z below means further back from
  // the line.
  ASSERT_EQ(t.startGrid.size(), 5u);
  // The player's slot (4) is the last row.
  EXPECT_LT(t.startGrid[4].position.z, t.startGrid[0].position.z);
  EXPECT_GT(t.checkpoints.size(), 10u);
  // Walls stand across the road: their forward follows the road.
  const TrackPath path(t.centreLine);
  for (const auto& w : t.checkpoints) {
    const PathSample p = path.AtDistance(path.NearestDistance(w.position));
    // Both vectors have length one, so 0.9 allows a wall to be turned about 25 degrees from the
    // road.
    EXPECT_GT(Dot(w.rotation * Vec3::forward(), p.forward), 0.9f) << w.name;
  }
  // Gives the wall at index 2 a number that does not fit its place; the check must then report it
  // by its index.
  t.checkpoints[2].name = "Checkpoint (7)";
  EXPECT_NE(CheckAuthoredTrack(t).find("checkpoint 2"), std::string::npos);
}

}  // namespace
