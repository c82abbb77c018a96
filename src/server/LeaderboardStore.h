#pragma once
// What the server keeps: players (a name and the hash of their token),
// verified results with their replays (stored once per hash), each
// player's best per track and mode, and achievements. The schema is
// created and brought up to date when the store opens. A small pool of
// connections serves the request threads.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game_data/BoardRow.h"
#include "server/Database.h"

namespace tq::server {

struct Player {
  std::int64_t id = 0;
  std::string name;
};

using BoardEntry = BoardRow;

struct NewResult {
  std::int64_t player = 0;
  std::int32_t mode = 0, track = 0, car = 0, ms = 0;
  std::string replayHash;
  std::string replay;
};

class LeaderboardStore {
 public:
  static constexpr int kSchemaVersion = 1;

  LeaderboardStore(const std::string& address, int connections);

  std::int64_t CreatePlayer(const std::string& name, const std::string& tokenHash);
  std::optional<Player> PlayerByTokenHash(const std::string& tokenHash);
  void Rename(std::int64_t player, const std::string& name);

  // Stores the result and makes it the player's best when it is faster;
  // returns its id.
  std::int64_t AddResult(const NewResult& r);
  // From `offset` on, in order of time (the earlier result first on a tie).
  std::vector<BoardEntry> Board(std::int32_t mode, std::int32_t track, int limit, std::int64_t offset);
  // The player's row and `span` rows either side; empty without a result.
  std::vector<BoardEntry> Around(std::int32_t mode, std::int32_t track, std::int64_t player, int span);
  std::optional<std::string> ReplayOfResult(std::int64_t result);

  // Progress in hundredths of a percent; only ever raised.
  void SetAchievement(std::int64_t player, const std::string& id, std::int64_t hundredths);
  std::map<std::string, std::int64_t> Achievements(std::int64_t player);

  std::int64_t ResultCount();

 private:
  class Lease;
  std::unique_ptr<Database> Checkout();
  void Return(std::unique_ptr<Database> db);
  void Migrate(Database& db);

  std::string address_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace tq::server
