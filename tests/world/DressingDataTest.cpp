// The dressing file: what the shipped one gives each room, what a broken one
// is refused for, and the bare rooms it leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/app/Assets.h"
#include "platform/log/Log.h"
#include "platform/testing/Harness.h"
#include "support/TempDir.h"
#include "world/DressingData.h"
#include "world/TrackDecor.h"
#include "world/TrackLibrary.h"

namespace tq {
namespace {

using nlohmann::json;

// A missing file is recorded as a failure and then read as an empty object, so the parser still
// gets valid text. A fatal assertion cannot be used here because the function returns a value.
json ShippedJson() {
  const auto text = Assets::ReadText("tracks/dressing.json");
  EXPECT_TRUE(text);
  return json::parse(text.value_or("{}"));
}

TEST(DressingData, EveryShippedPlaceHasItsOwnContents) {
  std::string error;
  const auto d = DressingData::Parse(ShippedJson().dump(), error);
  ASSERT_TRUE(d) << error;
  for (int i = 0; i < kTrackCount; ++i) {
    // The place name comes from the track itself, so a track moved to a new place fails here until
    // the dressing file has an entry for it.
    const TrackData t = LoadTrack(i);
    // A place missing from the file would quietly get the plain default room.
    ASSERT_TRUE(d->places.count(t.place)) << t.place;
    EXPECT_FALSE(d->ContentsOf(t.place, t.outdoor).empty()) << t.place;
    EXPECT_TRUE(d->rooms.count(t.place)) << t.place;
  }
  EXPECT_FALSE(d->garage.empty());
}

TEST(DressingData, BrokenEntriesAreRefusedWithTheirReason) {
  struct Case {
    const char* reason;
    std::function<void(json&)> breakIt;
  };
  // Each case damages the shipped data in one spot and names a part of the expected error. The
  // edits reach into existing entries, such as the kitchen's first item or the garage's second
  // piece, so the shipped file has to keep those. "Harp" copies the sofa's item, which leaves the
  // missing builder as its fault. In the 2000-piece case each repeat count is allowed, but the two
  // multiply: 100 times 100 is 10000.
  const Case cases[] = {
      {"names \"Piano\", which has no footprint", [](json& j) { j["places"]["kitchen"][0][0] = "Piano"; }},
      {"count is outside 0 .. 100", [](json& j) { j["places"]["kitchen"][0][1] = 1000000; }},
      {"count is not a whole number", [](json& j) { j["places"]["kitchen"][0][1] = 2.5; }},
      {"item \"Harp\" has no builder", [](json& j) { j["items"]["Harp"] = j["items"]["Sofa"]; }},
      {"\"radius\" is outside", [](json& j) { j["items"]["Sofa"]["radius"] = -3; }},
      {"lacks \"roadGap\"", [](json& j) { j["items"]["Sofa"].erase("roadGap"); }},
      {"gives \"Table\" an unknown builder", [](json& j) { j["furnitureModels"]["Table"] = "piano"; }},
      {"gives \"Fridge\" an unknown builder", [](json& j) { j["decorationModels"]["Fridge"] = 7; }},
      {"is not a colour like #rrggbb", [](json& j) { j["garage"][1]["color"] = "#12345g"; }},
      {"\"shape\" is not box or cylinder", [](json& j) { j["garage"][1]["shape"] = "sphere"; }},
      {"\"size\" is outside",
       [](json& j) {
         j["garage"][1]["size"] = json::array({1, 0, 1});
       }},
      {"\"group\" is not solid, flat or glow", [](json& j) { j["garage"][1]["group"] = "shiny"; }},
      {"repeat count is outside 1 .. 100", [](json& j) { j["garage"][0]["repeat"][0][0] = 0; }},
      {"more than 2000 pieces",
       [](json& j) { j["garage"][0]["repeat"] = json::parse("[[100, [1,0,0]], [100, [0,0,1]]]"); }},
      {"\"floor\" is not plain, paving", [](json& j) { j["rooms"]["kitchen"]["floor"] = "carpet"; }},
      // Small tiles over a big room would be millions of quads.
      {"room \"kitchen\" \"tile\" is outside 5 .. 500", [](json& j) { j["rooms"]["kitchen"]["tile"] = 0.01; }},
      {"lacks \"garage\"", [](json& j) { j.erase("garage"); }},
      {"is not a JSON object", [](json& j) { j = json::array(); }},
  };
  for (const Case& c : cases) {
    // Starts from a fresh copy, so the damage of one case cannot cause the error of the next.
    json j = ShippedJson();
    c.breakIt(j);
    std::string error;
    EXPECT_FALSE(DressingData::Parse(j.dump(), error)) << c.reason;
    // Checking the text as well as the refusal shows that the entry failed for the intended reason
    // and not for some other one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.reason << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(DressingData::Parse("{ not json", error));
  EXPECT_EQ(error, "not valid JSON");
}

TEST(DressingData, BrokenFileLeavesTheRoomsBareWithALogLine) {
  Harness h;
  // Fetched before the directory override, so the track comes from the normal assets and the
  // dressing is what changes.
  const BuiltTrack& shipped = TrackLibrary::Get(0);
  // Holds the shipped state first, so the same check turning false further down can be put down to
  // the broken file.
  ASSERT_TRUE(HasFurnitureModel("Table 0"));
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "tracks");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // reload.
  std::ofstream(dir.path() / "tracks/dressing.json") << R"({"items": {}})";
  Assets::SetDirectoryOverride(dir.path());
  DressingData::Reload();
  // The capture begins after Reload and still sees the warning, so the file is read on the call to
  // Shipped, not in Reload.
  LogCapture log;
  const DressingData& bare = DressingData::Shipped();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "tracks/dressing.json is broken"));
  EXPECT_TRUE(bare.garage.empty());
  // Plain shapes stay plain, and the room still gets its floor and walls.
  EXPECT_FALSE(HasFurnitureModel("Table 0"));
  const TrackDecor decor = BuildTrackDecor(shipped.path, shipped.data, shipped.road.mesh->bounds().center());
  EXPECT_EQ(decor.furniture->triangleCount(), 0);
  EXPECT_GT(decor.clutter->triangleCount(), 0);
  EXPECT_GT(decor.roadPaint->triangleCount(), 0);
  // The override and the loaded dressing outlive this test, so both are put back: first the
  // directory, then the reload that makes the next read use it. The last check confirms that the
  // shipped models have returned.
  Assets::SetDirectoryOverride({});
  DressingData::Reload();
  EXPECT_TRUE(HasFurnitureModel("Table 0"));
}

}  // namespace
}  // namespace tq
