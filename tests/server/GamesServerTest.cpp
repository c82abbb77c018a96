// The games server end to end: the server binary on 127.0.0.1 with a
// temporary database, a time trial won by the game binary's autopilot, and
// its replay posted as the game posts it. A claim is stored only when
// playing its replay gives it.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "race/Replay.h"
#include "server/ServerProcess.h"
#include "support/GameRun.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// Posts real and forged replays to a server started by each test, and reads back what it stored.
// The replays come from running the game binary, which is slow, so each kind is recorded once and
// shared; tests copy a recording before altering it. Claim writes what the player says was
// achieved, Post sends that with the replay's bytes as the body, and Board fetches the resulting
// leaderboard. The raw bytes are kept beside the decoded replay because the server must be sent,
// and must give back, exactly what the game wrote.
struct Recording {
  std::string bytes;
  Replay replay;
};

// The game runs in a temporary folder and its replay is read into memory before that folder goes
// out of scope. If the bytes cannot be decoded, the replay member keeps its default values.
Recording Record(const std::string& args) {
  TempDir dir;
  const GameRun run = RunGame("--mode time --track 0 --car 0 --autoplay --quit-after-race " + args, dir);
  Recording out;
  // Files named best-... are passed over; should several others exist, the last one visited is
  // kept. The run must have made the replays folder, as the iterator throws without it.
  for (const auto& e : fs::directory_iterator(dir.path() / "replays"))
    if (e.path().filename().string().rfind("best-", 0) != 0) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      out.bytes = ss.str();
    }
  std::string error;
  if (auto d = Replay::Decode(out.bytes, error)) out.replay = *d;
  return out;
}

// One won time trial of track 0, car 0, shared by the tests, and one lost
// by a slow driver.
const Recording& WonTrial() {
  // Made on the first call and kept for the rest of the process, so only one test waits for the
  // game to run.
  static const Recording r = Record("");
  return r;
}
// Only the test of forged claims asks for this one, so the second game run happens just when that
// test does.
const Recording& LostTrial() {
  static const Recording r = Record("--autoplay-skill 0.3");
  return r;
}

// An empty token sends no Authorization header at all, which is how a player who is not signed in
// is played. The result is false when no answer came, so test it before reading a status.
httplib::Result Post(const ServerProcess& s, const std::string& token, const std::string& query,
                     const std::string& bytes) {
  auto c = s.Client();
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  return c.Post(("/v1/results?" + query).c_str(), h, bytes, "application/octet-stream");
}

// Claim(0, 2, 61000) gives mode=time&track=0&car=2&ms=61000.
std::string Claim(int track, int car, int ms, const char* mode = "time") {
  return std::string("mode=") + mode + "&track=" + std::to_string(track) + "&car=" + std::to_string(car) +
         "&ms=" + std::to_string(ms);
}

// Gives null JSON when there is no answer or the status is not 200. The token tells the server
// whose rows to put in "around".
nlohmann::json Board(const ServerProcess& s, const std::string& path, const std::string& token = "") {
  auto c = s.Client();
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  const auto r = c.Get(path.c_str(), h);
  return r && r->status == 200 ? nlohmann::json::parse(r->body) : nlohmann::json();
}

class GamesServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test's body from running, so no test works with a missing
    // or lost recording.
    ASSERT_FALSE(WonTrial().bytes.empty());
    ASSERT_TRUE(WonTrial().replay.won);
  }
  // The time the replay itself states, so a claim built from it is an honest one.
  int ms() const { return WonTrial().replay.raceMs; }
};

TEST_F(GamesServer, AWonTrialIsOnTheWorldLeaderboardWithItsReplay) {
  ServerProcess server;
  ASSERT_GT(server.port(), 0) << server.Log();
  const auto [id, token] = server.NewPlayer("Ada");
  ASSERT_FALSE(token.empty());
  const auto posted = Post(server, token, Claim(0, 0, ms()), WonTrial().bytes);
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 201) << posted->body << server.Log();
  const auto answer = nlohmann::json::parse(posted->body);
  EXPECT_EQ(answer["rank"], 1);

  const nlohmann::json board = Board(server, "/v1/leaderboards/time/0", token);
  ASSERT_EQ(board["top"].size(), 1u);
  const auto& row = board["top"][0];
  EXPECT_EQ(row["name"], "Ada");
  EXPECT_EQ(row["ms"], ms());
  EXPECT_EQ(row["car"], 0);
  EXPECT_EQ(row["player"], id);
  // Ada is the only entry, so the rows around her are just her own.
  ASSERT_EQ(board["around"].size(), 1u);
  EXPECT_EQ(board["around"][0]["rank"], 1);
  // Another track's board and race mode's are still empty.
  EXPECT_TRUE(Board(server, "/v1/leaderboards/time/1")["top"].empty());
  EXPECT_TRUE(Board(server, "/v1/leaderboards/race/0")["top"].empty());

  // The entry's replay, for a ghost, is the file posted.
  auto c = server.Client();
  // The row carries the number of its result, and that number leads to the stored replay.
  const auto replay = c.Get(("/v1/results/" + std::to_string(row["result"].get<long long>()) + "/replay").c_str());
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->body, WonTrial().bytes);

  // A second, slower player ranks below; the same time again is one row.
  const auto [id2, token2] = server.NewPlayer("Bob");
  // This repeat is Ada's own: it is answered with 201 again, yet the board keeps one row. Bob
  // posts nothing; his token only asks for the board, and with no entry he has nothing around him.
  ASSERT_EQ(Post(server, token, Claim(0, 0, ms()), WonTrial().bytes)->status, 201);
  const nlohmann::json again = Board(server, "/v1/leaderboards/time/0", token2);
  EXPECT_EQ(again["top"].size(), 1u);
  EXPECT_TRUE(again["around"].empty());
}

TEST_F(GamesServer, ForgedClaimsAreRefusedWithAReasonAndStoredNowhere) {
  // With 0 the rate limit does not get in the way, so all fourteen claims from one player are
  // judged on their content.
  ServerProcess server({"--player-rate", "0"});
  const auto [id, token] = server.NewPlayer("Mallory");
  const std::string& genuine = WonTrial().bytes;
  std::string oneByte = genuine;
  // Flips the lowest bit of the middle byte; the length stays the same.
  oneByte[oneByte.size() / 2] ^= 0x01;
  // Re-encoded with a valid checksum: the header says another time or
  // another track than the frames drive.
  Replay faster = WonTrial().replay;
  // The claim below uses this same lowered time, so query and header agree and only the recorded
  // frames contradict them.
  faster.raceMs -= 5000;
  Replay otherTrack = WonTrial().replay;
  otherTrack.track = 3;
  Replay noLaps = WonTrial().replay;
  // Only the time limit of track 0 in the recorded tuning changes; the claim itself stays honest.
  for (auto& [key, value] : noLaps.tuning)
    if (key == "time_track_0") value = 600;
  // If the slow driver had won, the "not a win" case below would test nothing.
  ASSERT_FALSE(LostTrial().replay.won);
  // Far more frames than a trial of its time limit can have.
  Replay tooLong = WonTrial().replay;
  // Repeats the last frame 130000 times.
  tooLong.frames.resize(tooLong.frames.size() + 130000, tooLong.frames.back());
  struct Case {
    const char* what;
    std::string claim;
    std::string bytes;
    int status;
    const char* reason;
  };
  // The early cases lie in the query over genuine bytes. Later ones change the replay, some with a
  // claim to match, so that comparing the two is not enough. A claim with a part left out gets
  // 400; one that is complete but refused gets 422. The reason need only appear somewhere in the
  // answer's body.
  const Case cases[] = {
      {"a faster time than its replay", Claim(0, 0, ms() - 1000), genuine, 422, "gives a time of"},
      {"another track than its replay", Claim(3, 0, ms()), genuine, 422, "another track"},
      {"another car than its replay", Claim(0, 2, ms()), genuine, 422, "another car"},
      {"a race for a time trial", Claim(0, 0, ms(), "race"), genuine, 422, "another mode"},
      {"a replay edited by one byte", Claim(0, 0, ms()), oneByte, 422, "cannot be read"},
      {"a header with a faster time", Claim(0, 0, faster.raceMs), faster.Encode(), 422, "gives a time of"},
      {"a header with another track", Claim(3, 0, ms()), otherTrack.Encode(), 422, "does not play as recorded"},
      {"a longer time limit", Claim(0, 0, ms()), noLaps.Encode(), 422, "time limit than this server's"},
      {"a lost trial", Claim(0, 0, 90000), LostTrial().bytes, 422, "not a win"},
      {"more frames than a trial can have", Claim(0, 0, ms()), tooLong.Encode(), 422, "cannot be read"},
      {"no replay at all", Claim(0, 0, ms()), "", 422, "cannot be read"},
      {"a free ride", Claim(0, 0, ms(), "free"), genuine, 422, "only races and time trials"},
      {"a track that does not exist", Claim(18, 0, ms()), genuine, 422, "no such track"},
      {"no time", "mode=time&track=0&car=0", genuine, 400, "needs mode"},
  };
  for (const Case& c : cases) {
    const auto r = Post(server, token, c.claim, c.bytes);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    EXPECT_NE(r->body.find(c.reason), std::string::npos) << c.what << ": " << r->body;
  }
  // Nobody signed in, or a made-up token: refused before anything is read.
  EXPECT_EQ(Post(server, "", Claim(0, 0, ms()), genuine)->status, 401);
  // 64 characters is the length of a real token, so the length alone cannot give this one away.
  EXPECT_EQ(Post(server, std::string(64, 'a'), Claim(0, 0, ms()), genuine)->status, 401);

  // Track 3 and race mode are looked at too, because some of the forged claims named them.
  for (const char* board : {"/v1/leaderboards/time/0", "/v1/leaderboards/time/3", "/v1/leaderboards/race/0"})
    EXPECT_TRUE(Board(server, board)["top"].empty()) << board;
  auto c = server.Client();
  // Asks for a result directly by number, without going through a board.
  EXPECT_EQ(c.Get("/v1/results/1/replay")->status, 404);
}

TEST_F(GamesServer, NamesAreBoundedAndTokensAreKeptOnlyAsHashes) {
  // Several sign-ups follow in quick succession, and a limit on them would answer before the name
  // is looked at.
  ServerProcess server({"--signup-rate", "0"});
  auto c = server.Client();
  // In turn: empty, too long, markup characters, a leading space, a line break and a letter
  // outside ASCII. The name accepted further down shows that inner spaces, digits, hyphens, dots
  // and underscores are allowed.
  for (const char* bad : {"", "a name much too long for it", "<b>Eve</b>", " Eve", "Eve\n", "Ève"}) {
    const auto r = c.Post("/v1/players", nlohmann::json{{"name", bad}}.dump(), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422) << bad;
  }
  // A body that is not JSON gets 400, whereas readable JSON with a bad name gets 422.
  EXPECT_EQ(c.Post("/v1/players", "not json", "application/json")->status, 400);
  const auto [id, token] = server.NewPlayer("Ada L-2.0_");
  ASSERT_FALSE(token.empty());
  httplib::Headers h{{"Authorization", "Bearer " + token}};
  const auto renamed = c.Put("/v1/players/me/name", h, R"({"name":"Ada"})", "application/json");
  ASSERT_EQ(renamed->status, 200);
  EXPECT_EQ(nlohmann::json::parse(c.Get("/v1/players/me", h)->body)["name"], "Ada");
  EXPECT_EQ(c.Put("/v1/players/me/name", R"({"name":"Ada"})", "application/json")->status, 401);

  // The stored bytes can be searched only when the database is a local file, so this part is left
  // out for PostgreSQL.
  if (server.database().rfind("sqlite:", 0) == 0) {
    // Stop waits for the process to exit, so nothing is still writing to the files read next.
    server.Stop();
    std::string all;
    // SQLite may still hold recent changes in its write-ahead log, the -wal file. If that file is
    // gone, reading it adds nothing.
    for (const char* part : {"", "-wal"}) {
      // Drops the seven characters of "sqlite:" to leave the path.
      std::ifstream in(server.database().substr(7) + part, std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(all.find(token), std::string::npos);
    // Finding the name proves that the search covered the player's data, which gives the token's
    // absence its meaning.
    EXPECT_NE(all.find("Ada"), std::string::npos);
  }
}

TEST_F(GamesServer, AchievementsAndTheRemoteConfiguration) {
  TempDir dir;
  const fs::path config = dir.path() / "tuning.json";
  // The unnamed stream is destroyed at the end of this statement, so the file is complete before
  // the server starts.
  std::ofstream(config) << R"({"car1_cant_cash": 900, "reward_enabled": 0})";
  ServerProcess server({"--config", config.string(), "--allow-origin", "http://127.0.0.1:8080"});
  auto c = server.Client();
  const auto served = c.Get("/v1/config");
  ASSERT_TRUE(served);
  // The browser build's page, and only it, may call the API.
  EXPECT_EQ(served->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
  const auto preflight = c.Options("/v1/results");
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  // A browser asks with OPTIONS before a cross-origin request that carries Authorization, and
  // holds the request back unless this header is listed.
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  // Compared as parsed JSON, so key order and spacing do not matter.
  EXPECT_EQ(nlohmann::json::parse(served->body),
            nlohmann::json::parse(R"({"car1_cant_cash": 900, "reward_enabled": 0})"));

  const auto [id, token] = server.NewPlayer("Ada");
  httplib::Headers h{{"Authorization", "Bearer " + token}};
  const char* path = "/v1/players/me/achievements/achievement_time_mode_completed";
  EXPECT_EQ(c.Put(path, h, R"({"percent": 100})", "application/json")->status, 200);
  // Answered with 200 although it changes nothing: the list read at the end still says 100.
  EXPECT_EQ(c.Put(path, h, R"({"percent": 40})", "application/json")->status, 200);  // never lowered
  EXPECT_EQ(c.Put(path, h, R"({"percent": 140})", "application/json")->status, 422);
  EXPECT_EQ(c.Put(path, R"({"percent": 100})", "application/json")->status, 401);
  const auto got = nlohmann::json::parse(c.Get("/v1/players/me/achievements", h)->body);
  EXPECT_EQ(got["achievements"], nlohmann::json::parse(R"({"achievement_time_mode_completed": 100.0})"));
}

// Each limit has its own server in its own block, so one has stopped before the next starts; on a
// shared database each start also clears the tables.
TEST_F(GamesServer, LimitsAnswerWithoutCheckingAnything) {
  {
    ServerProcess server({"--max-replay-bytes", "4096"});
    const auto [id, token] = server.NewPlayer("Ada");
    // The recorded replay is larger than 4096 bytes, so it is turned away for its size with 413.
    EXPECT_EQ(Post(server, token, Claim(0, 0, ms()), WonTrial().bytes)->status, 413);
  }
  {
    ServerProcess server({"--player-rate", "2"});
    const auto [id, token] = server.NewPlayer("Ada");
    std::vector<int> statuses;
    // Unreadable replays use up the allowance too: the first two are refused with 422, and the
    // third meets the limit.
    for (int i = 0; i < 3; ++i) statuses.push_back(Post(server, token, Claim(0, 0, ms()), "x")->status);
    EXPECT_EQ(statuses, (std::vector<int>{422, 422, 429}));
  }
  {
    // One check at a time and one waiting: a burst of posts meets a full queue.
    ServerProcess server({"--workers", "1", "--queue", "1", "--player-rate", "0", "--threads", "16"});
    const auto [id, token] = server.NewPlayer("Ada");
    // The futures are kept so that the posts overlap; a dropped std::async future would wait for
    // its post to end before the next began. The lambda names token again in its capture list
    // because C++17 cannot capture a structured binding directly.
    std::vector<std::future<std::pair<int, std::string>>> posts;
    for (int i = 0; i < 8; ++i)
      posts.push_back(std::async(std::launch::async, [&server, &token = token, this] {
        const auto r = Post(server, token, Claim(0, 0, ms()), WonTrial().bytes);
        // No answer becomes status 0, which counts as neither accepted nor busy and so fails the
        // sum below.
        return r ? std::make_pair(r->status, r->get_header_value("Retry-After")) : std::make_pair(0, std::string());
      }));
    int accepted = 0, busy = 0;
    for (auto& p : posts) {
      const auto [status, retry] = p.get();
      if (status == 201) ++accepted;
      if (status == 503) {
        ++busy;
        EXPECT_EQ(retry, "5");
      }
    }
    // How many posts get through depends on timing, so only the bounds and the sum are fixed: 2
    // accepted and 6 busy passes, as does 3 and 5.
    EXPECT_GE(accepted, 1);
    EXPECT_GE(busy, 1);
    EXPECT_EQ(accepted + busy, 8);
  }
}

}  // namespace
}  // namespace tq
