// The game with a games server: the game binary signs in, sends the replay
// of a won time trial (later, when the server was away), and a second
// player races the world's best as the ghost.

#include <gtest/gtest.h>

#include <fstream>

#include "server/ServerProcess.h"
#include "support/GameRun.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

nlohmann::json TimeBoard(const ServerProcess& s) {
  auto c = s.Client();
  const auto r = c.Get("/v1/leaderboards/time/0");
  return r && r->status == 200 ? nlohmann::json::parse(r->body) : nlohmann::json();
}

std::string With(const ServerProcess& s, const std::string& args) { return args + " --games-server " + s.url(); }

// The menu left running a while, so that requests in the background end.
// Headless frames go by faster than the network, so a few runs may be
// needed; each is short.
bool RunMenuUntil(const ServerProcess& s, const TempDir& dir, const std::function<bool()>& done) {
  for (int i = 0; i < 8 && !done(); ++i) RunGame(With(s, "--menu-preview main --frames 3000"), dir);
  return done();
}

nlohmann::json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  auto doc = nlohmann::json::parse(in, nullptr, false);
  return doc.is_discarded() ? nlohmann::json() : doc;
}

// Through consent and the menu, where the games service signs in.
void SignIn(const ServerProcess& s, const TempDir& dir) {
  const GameRun r = RunGame(With(s, "--autoplay --frames 600"), dir);
  ASSERT_NE(r.log.find("World leaderboard: signed in as player"), std::string::npos) << r.log;
  const nlohmann::json account = ReadJson(dir.path() / "world.json");
  EXPECT_EQ(account.value("token", std::string()).size(), 64u);
}

TEST(WorldLeaderboard, ANewPlayersWinIsOnTheBoardAndAnotherRacesItsGhost) {
  ServerProcess server;
  TempDir first;
  SignIn(server, first);
  const GameRun won = RunGame(With(server, "--mode time --track 0 --car 0 --autoplay --quit-after-race"), first);
  ASSERT_NE(won.out.find("\"won\":true"), std::string::npos) << won.out;
  const auto sent = [](const TempDir& d) { return ReadJson(d.path() / "world-queue.json")["results"].empty(); };
  ASSERT_TRUE(RunMenuUntil(server, first, [&] { return sent(first); })) << server.Log();
  const nlohmann::json settings = ReadJson(first.path() / "settings.json");
  const nlohmann::json board = TimeBoard(server);
  ASSERT_EQ(board["top"].size(), 1u) << server.Log();
  const auto& row = board["top"][0];
  EXPECT_EQ(row["ms"], settings["BestTime_time_0"]);
  EXPECT_EQ(row["car"], 0);

  TempDir second;
  SignIn(server, second);
  // Options: the ghost drives the world's best.
  nlohmann::json store = ReadJson(second.path() / "settings.json");
  store["GhostSource"] = 1;
  std::ofstream(second.path() / "settings.json") << store.dump();
  const fs::path ghost = second.path() / "replays" / "world-time-track00.tqreplay";
  ASSERT_TRUE(RunMenuUntil(server, second, [&] { return fs::exists(ghost); }));
  const GameRun raced = RunGame(With(server, "--mode time --track 0 --car 2 --autoplay --quit-after-race"), second);
  EXPECT_NE(raced.log.find("Ghost: the world's time trial of track 0"), std::string::npos) << raced.log;
}

TEST(WorldLeaderboard, WithTheServerAwayAWinWaitsAndIsSentLater) {
  ServerProcess server;
  TempDir dir;
  SignIn(server, dir);
  server.Stop();
  const GameRun won = RunGame(With(server, "--mode time --track 0 --car 0 --autoplay --quit-after-race"), dir);
  ASSERT_NE(won.out.find("\"won\":true"), std::string::npos);
  const GameRun away = RunGame(With(server, "--menu-preview main --frames 3000"), dir);
  EXPECT_NE(away.log.find("did not take a result now"), std::string::npos) << away.log;
  EXPECT_EQ(away.log.find("error: "), std::string::npos) << away.log;
  EXPECT_EQ(ReadJson(dir.path() / "world-queue.json")["results"].size(), 1u);

  server.Restart();
  ASSERT_TRUE(RunMenuUntil(server, dir, [&] { return ReadJson(dir.path() / "world-queue.json")["results"].empty(); }))
      << server.Log();
  EXPECT_EQ(TimeBoard(server)["top"].size(), 1u);
}

}  // namespace
}  // namespace tq
