// Track files that are valid JSON but hold numbers or counts outside the
// format's bounds: each is refused with a reason, the game races the
// fallback oval instead, and that race ends.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/app/Assets.h"
#include "platform/testing/Harness.h"
#include "support/TempDir.h"
#include "world/TrackAuthoring.h"
#include "world/TrackData.h"

using namespace tq;
using nlohmann::json;

namespace {

// A missing file gives a null value instead of an exception, which the caller can tell apart with
// is_object.
json Shipped(int index) {
  const auto text = Assets::ReadText(TrackFileName(index));
  return text ? json::parse(*text) : json();
}

// The name does more than label a failure: the race test at the end picks its mutations by this
// text, so a renamed entry must be renamed there as well.
struct Mutation {
  const char* name;
  std::function<void(json&)> apply;
  const char* reason;  // part of the error
};

// Each entry edits a copy of track 0 in place, and the list is built once, on the first call. The
// reason must match the check that speaks first when an edit breaks several rules.
const std::vector<Mutation>& Mutations() {
  static const std::vector<Mutation> list = {
      {"a point 1e7 m away", [](json& j) { j["centreLine"][3][0] = 1e7; }, "outside -10000 .. 10000"},
      {"a room of 1e6 m", [](json& j) { j["room"]["size"] = 1e6; }, "\"size\" is 1e+06, outside 20 .. 2000"},
      {"a room of 1e5 m", [](json& j) { j["room"]["size"] = 1e5; }, "outside 20 .. 2000"},
      {"200000 points",
       [](json& j) {
         json pts = json::array();
         // Neighbouring points lie only 0.03 m apart (300 times 1e-4), which would also break the
         // 1 m rule. The expected error names the count, so the count has to be checked before the
         // distances.
         for (int i = 0; i < 200000; ++i) pts.push_back({std::cos(i * 1e-4) * 300.0, std::sin(i * 1e-4) * 300.0});
         j["centreLine"] = pts;
       },
       "\"centreLine\" holds 200000 entries, more than 500"},
      {"1017 crates in one spot",
       [](json& j) {
         j["props"] = json::array();
         for (int i = 0; i < 1017; ++i)
           j["props"].push_back({{"name", "Crate %physics"}, {"at", 2}, {"size", {2, 2, 2}}});
       },
       "\"props\" holds 1017 entries, more than 100"},
      {"400 crates in one spot over every list",
       [](json& j) {
         const json crate = {{"name", "Crate %physics"}, {"at", 2}, {"size", {2, 2, 2}}};
         // The shipped entries are cleared so that the total is known. The loop then adds 100
         // props, 200 decorations and 100 pieces of furniture, which makes the 400 in the message;
         // the limit applies to the sum over the lists.
         for (const char* list : {"props", "decoration", "obstacles"}) j[list] = json::array();
         j["room"]["furniture"] = json::array();
         for (int i = 0; i < 100; ++i) {
           j["props"].push_back(crate);
           j["decoration"].push_back(crate);
           j["decoration"].push_back(crate);
           j["room"]["furniture"].push_back(crate);
         }
       },
       "400 loose or moving objects, more than 100"},
      {"101 moving balls",
       [](json& j) {
         j["decoration"] = json::array();
         // One ball more than the 100 allowed. The position repeats every 20 balls, so it stays
         // within 0 to 19.
         for (int i = 0; i < 101; ++i)
           j["decoration"].push_back(
               {{"name", "Ball"}, {"shape", "sphere"}, {"at", i % 20}, {"behaviour", {{"kind", "hopping"}}}});
       },
       "loose or moving objects, more than 100"},
      {"an index of 1e30", [](json& j) { j["index"] = 1e30; }, "\"index\" is 1e+30"},
      {"a number beyond float range", [](json& j) { j["room"]["size"] = 1e39; }, "not finite"},
      {"all points equal",
       [](json& j) {
         // Overwrites the two coordinates and leaves each point's width and other values as
         // shipped, so the missing distance between points is the fault.
         for (auto& p : j["centreLine"]) {
           p[0] = 5.0;
           p[1] = 5.0;
         }
       },
       "closer than 1 m"},
      {"a loop of 60 m",
       [](json& j) {
         // A rectangle of 10 by 20 m, whose sides add up to 60 m. Its corners are far enough apart
         // to pass the 1 m rule, which leaves the loop's length to be refused.
         j["centreLine"] = json::array({{0, 0}, {0, 20}, {10, 20}, {10, 0}});
       },
       "m long, outside 100 .. 25000"},
      {"a loop bigger than its room", [](json& j) { j["room"]["size"] = 100; }, "does not fit in the room"},
      {"a road 1e30 m wide", [](json& j) { j["centreLine"][0][2] = 1e30; }, "a road width is 1e+30"},
      {"a bank of 1e30 degrees", [](json& j) { j["centreLine"][0][4] = 1e30; }, "a road bank is 1e+30"},
      {"a prop 1e30 m large",
       [](json& j) {
         j["props"][0]["size"] = {1e30, 1, 1};
       },
       "\"size\" is 1e+30"},
      {"a mass of 1e30",
       [](json& j) {
         j["props"][0]["behaviour"] = {{"kind", "hopping"}, {"mass", 1e30}};
       },
       "\"mass\" is 1e+30"},
      {"a ramp 1e30 m long",
       [](json& j) {
         j["ramps"] = json::array({{{"at", 3}, {"length", 1e30}}});
       },
       "\"length\" is 1e+30"},
      {"a wall size of 1e30",
       [](json& j) {
         j["checkpoints"]["wallSize"] = {1e30, 10, 1};
       },
       "\"wallSize\" is 1e+30"},
      {"a finish line 1e9 m away",
       [](json& j) {
         j["finishLine"]["position"] = {1e9, 0, 0};
       },
       "\"position\" is 1e+09"},
      {"a pose without a rotation", [](json& j) { j["finishLine"].erase("rotation"); }, "needs a \"position\" and"},
  };
  return list;
}

TEST(TrackBounds, NumbersAndCountsOutsideTheFormatAreRefusedWithAReason) {
  const json base = Shipped(0);
  ASSERT_TRUE(base.is_object());
  std::string error;
  // The unchanged track must parse first, or the refusals below would prove nothing about the
  // mutations.
  ASSERT_TRUE(ParseTrackData(base.dump(), &error)) << error;
  for (const Mutation& m : Mutations()) {
    SCOPED_TRACE(m.name);
    json j = base;
    m.apply(j);
    // Cleared so that a message left from the previous mutation cannot satisfy the search.
    error.clear();
    EXPECT_FALSE(ParseTrackData(j.dump(), &error));
    EXPECT_NE(error.find(m.reason), std::string::npos) << error;
  }
}

TEST(TrackBounds, AuthoredLinesOffTheRoadAreDerivedAfresh) {
  Harness h;
  auto t = ParseTrackData(Shipped(0).dump(), nullptr);
  ASSERT_TRUE(t);
  EXPECT_EQ(CheckAuthoredTrack(*t), "");
  auto moved = *t;
  // The untouched track has just passed the check, so this shift of 200 m is what makes it
  // complain.
  moved.finishLine->position.x += 200.f;
  EXPECT_NE(CheckAuthoredTrack(moved).find("finish line is not on the road"), std::string::npos);
  // Starts again from the good track, or the finish line fault would still be there and could be
  // reported in place of the new one.
  moved = *t;
  // This spot was accepted for the finish line, yet it is refused for the half-lap line.
  moved.halfLapLine->position = moved.finishLine->position;
  EXPECT_NE(CheckAuthoredTrack(moved).find("half-lap line is not on the road"), std::string::npos);
}

// The game itself, on a folder whose track 0 is out of bounds: a log line,
// the fallback oval, and a race that ends.
TEST(TrackBounds, TheRaceOnABrokenTrackEndsOnTheFallbackOval) {
  const json base = Shipped(0);
  for (const char* name : {"all points equal", "a road 1e30 m wide"}) {
    SCOPED_TRACE(name);
    // The game gets its own asset folder and its own data folder, so the run neither reads the
    // shipped tracks nor writes to a player's data.
    TempDir assets, data;
    std::filesystem::create_directories(assets.path() / "tracks");
    json j = base;
    for (const Mutation& m : Mutations())
      if (std::string(m.name) == name) m.apply(j);
    // The stream is a temporary and closes here, so the whole file is written before the game
    // starts.
    std::ofstream(assets.path() / "tracks/track_00.json") << j.dump();
    // The variable set in front of the command points this one process at the broken folder.
    // Stderr is merged into the pipe so that log lines and the race result can be searched in the
    // same text. The frame limit bounds a race that does not finish.
    const std::string cmd = "TORQUELLA_ASSET_DIR='" + assets.path().string() + "' '" + TQ_GAME_BINARY +
                            "' --headless --mode race --track 0 --car 0 --autoplay --quit-after-race --frames 40000 "
                            "--data-dir '" +
                            data.path().string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // The output has been read to its end by now, so the game is not cut off while writing. The
    // status is a wait status, which is why it is unpacked before the comparison with 0.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("track_00.json is broken"), std::string::npos) << out;
    EXPECT_NE(out.find("using the fallback oval"), std::string::npos);
    // A zero exit status alone does not show that the race finished, so the result line is looked
    // for as well.
    EXPECT_NE(out.find("Race result: {\"mode\":\"race\""), std::string::npos) << "the race did not end";
  }
}

}  // namespace
