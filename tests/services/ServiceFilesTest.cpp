// The games service's and the notifications' own files in the data
// directory: kept aside when unreadable, written whatever the environment
// holds, and read without trusting their numbers.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/games/GamesService.h"
#include "platform/log/Log.h"
#include "platform/notifications/NotificationService.h"
#include "platform/service_hub/MainThreadQueue.h"
#include "support/TempDir.h"

using namespace tq;
namespace fs = std::filesystem;

namespace {

// Lists the entries of dir whose names start with name + ".corrupt-". With position 0, rfind can
// match only at the start, which makes it a prefix test, so "games.json" itself is not listed.
std::vector<fs::path> Asides(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) out.push_back(e.path());
  return out;
}

// The player's best score, achievements and reminders must outlive a file
// that cannot be read: the next save may not overwrite them.
TEST(ServiceFiles, UnreadableFilesAreKeptAsideBeforeTheNextSave) {
  // An object cut off before its end, bytes that are not JSON, and an array. The array parses
  // without error, so looking for parse errors alone would let it through.
  const std::string bodies[] = {"{\"achievements\": {\"a\": 100", "\x01\x02 not json", "[1, 2]"};
  for (const std::string& body : bodies) {
    TempDir dir;
    LogCapture log;
    Log::SetEcho(false);
    const fs::path games = dir.path() / "games.json";
    std::ofstream(games, std::ios::binary) << body;
    auto queue = std::make_shared<MainThreadQueue>();
    {
      LocalGamesService g(queue, games);
      g.Authenticate(nullptr);
      queue->Drain();
      g.ReportScore(5, "board", nullptr);  // saves
    }
    const fs::path notifications = dir.path() / "notifications.json";
    std::ofstream(notifications, std::ios::binary) << body;
    {
      FileNotificationService n(notifications);
      NotificationChannel channel;
      channel.id = "channel_id";
      n.RegisterNotificationChannel(channel);  // saves
    }
    // Switched back before the first ASSERT, which would leave the test at once and keep the echo
    // off for later tests.
    Log::SetEcho(true);
    for (const char* name : {"games.json", "notifications.json"}) {
      SCOPED_TRACE(std::string(name) + " holding " + body);
      const auto asides = Asides(dir.path(), name);
      ASSERT_EQ(asides.size(), 1u);
      EXPECT_EQ(FileContents(asides[0]), body);
      // With exceptions turned off by the last argument, parse returns a discarded value on bad
      // input, so this shows that the save left a readable file under the original name.
      EXPECT_FALSE(nlohmann::json::parse(FileContents(dir.path() / name), nullptr, false).is_discarded());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Games service: "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Notifications: "));
  }
}

// The bytes 0xFF and 0xFE never occur in UTF-8, and by default nlohmann::json throws when it dumps
// such a string. The score must reach the file all the same.
TEST(ServiceFiles, ALoginNameThatIsNotUtf8IsStillSaved) {
  const char* old = std::getenv("USER");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("USER", "\xff\xfe", 1);
  TempDir dir;
  auto queue = std::make_shared<MainThreadQueue>();
  {
    LocalGamesService g(queue, dir.path() / "games.json");
    g.Authenticate(nullptr);
    queue->Drain();
    g.ReportScore(1, "board", nullptr);
  }
  // Put back before the first assertion, so a failing one cannot leave the environment changed.
  if (old) setenv("USER", saved.c_str(), 1);
  else unsetenv("USER");
  const auto doc = nlohmann::json::parse(FileContents(dir.path() / "games.json"), nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  EXPECT_EQ(doc["leaderboards"]["board"], 1);
  // This second service is never authenticated: the best scores must be there once it is
  // constructed.
  LocalGamesService again(queue, dir.path() / "games.json");
  EXPECT_EQ(again.bestScores().at("board"), 1);
}

// One score a race: a long session must not grow the run's list for ever.
TEST(ServiceFiles, TheRunKeepsOnlyTheNewestReportedScores) {
  auto queue = std::make_shared<MainThreadQueue>();
  LocalGamesService g(queue, {});
  g.Authenticate(nullptr);
  queue->Drain();
  for (int race = 1; race <= 5000; ++race) g.ReportScore(race, "board", nullptr);
  queue->Drain();
  // The range leaves room for trimming in batches: after 5000 reports, 500 to 1000 entries may
  // remain, with the newest last.
  EXPECT_LE(g.reportedScores().size(), 1000u);
  EXPECT_GE(g.reportedScores().size(), 500u);
  EXPECT_EQ(g.reportedScores().back().second, 5000);
  EXPECT_EQ(g.bestScores().at("board"), 5000);
}

// Nine entries go in and only the one with id INT_MAX may come out. The service must then still
// hand out a usable id and write a file that the next start reads in full.
TEST(ServiceFiles, CraftedNotificationNumbersAreLeftOutNotWrappedRound) {
  TempDir dir;
  const fs::path file = dir.path() / "notifications.json";
  // Both parameters are json so that a case can pass a string, a double or a 64-bit number. The
  // other fields are the same as in the entry that is kept, so a refusal must come from the id or
  // the fire time.
  auto entry = [](nlohmann::json id, nlohmann::json fire) {
    return nlohmann::json{{"id", id},          {"channel", "channel_id"}, {"title", "t"},
                          {"text", "x"},       {"small_icon", "icon_0"},  {"large_icon", "icon_1"},
                          {"fire_time", fire}, {"displayed", false}};
  };
  nlohmann::json doc;
  // 1e300 fits a double but no integer type, and converting it to one directly would be undefined
  // behaviour.
  doc["next_id"] = 1e300;
  // The first channel is refused for its importance; the second has none at all and must still
  // load.
  doc["channels"] =
      nlohmann::json::array({{{"id", "channel_id"}, {"name", "n"}, {"description", "d"}, {"importance", 1e300}},
                             {{"id", "second"}, {"name", "n"}, {"description", "d"}}});
  doc["notifications"] = nlohmann::json::array({
      entry(INT_MAX, 1800000000),                          // kept: the largest id
      entry(7, std::numeric_limits<std::int64_t>::max()),  // beyond any clock
      entry(8, -1), entry(9, 1e300), entry(std::int64_t{INT_MAX} + 1, 1800000000), entry(-3, 1800000000),
      entry("ten", 1800000000), nlohmann::json("not an entry"),
      nlohmann::json{{"channel", "channel_id"}, {"title", "no id"}},  // kept once, it came back as id 0
  });
  std::ofstream(file) << doc.dump();
  LogCapture log;
  Log::SetEcho(false);
  int id = 0;
  {
    FileNotificationService s(file);
    ASSERT_EQ(s.entries().size(), 1u);
    EXPECT_EQ(s.entries()[0].id, INT_MAX);
    EXPECT_EQ(s.channels().size(), 1u);
    EXPECT_EQ(s.channels()[0].id, "second");
    LocalNotification reminder;
    reminder.title = "Ready";
    id = s.SendNotification(reminder, "second");
    EXPECT_GT(id, 0);
    // INT_MAX is already taken and one more would overflow an int, so the next id cannot simply be
    // the largest plus one.
    EXPECT_NE(id, INT_MAX);
    EXPECT_EQ(s.CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
  }
  Log::SetEcho(true);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bad entries"));
  // The document itself parsed, yet dropping entries from it must also keep the original file
  // aside, exactly once.
  EXPECT_EQ(Asides(dir.path(), "notifications.json").size(), 1u);
  FileNotificationService again(file);
  ASSERT_EQ(again.entries().size(), 2u);  // the new one is not dropped on the next start
  EXPECT_EQ(again.entries()[1].id, id);
}

}  // namespace
