/*
 * Turns calls about players, results, boards and achievements into named SQL statements run on a
 * pooled connection. The constructor opens the connections and brings the schema up to date on the
 * first one before any statement is prepared. After that each public method takes a Lease, which
 * waits for an idle connection and puts it back when the method ends; the idle list, guarded by
 * the mutex, is what the request threads share. Adding a result is the one public method that
 * groups several writes in a transaction.
 */
#include "server/LeaderboardStore.h"

#include <chrono>

namespace tq::server {

namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Schema steps, each taking the schema from the version before to its own;
// {ID} and {BYTES} are the dialect's row id and byte string.
constexpr const char* kMigrations[] = {
    R"(CREATE TABLE players (id {ID}, name TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE,
         created_at BIGINT NOT NULL);
       CREATE TABLE replays (hash TEXT PRIMARY KEY, size INTEGER NOT NULL, bytes {BYTES} NOT NULL);
       CREATE TABLE results (id {ID}, player_id BIGINT NOT NULL REFERENCES players(id),
         mode INTEGER NOT NULL, track INTEGER NOT NULL, car INTEGER NOT NULL, ms INTEGER NOT NULL,
         replay_hash TEXT NOT NULL REFERENCES replays(hash), created_at BIGINT NOT NULL);
       CREATE INDEX results_player ON results(player_id, replay_hash);
       CREATE TABLE bests (mode INTEGER NOT NULL, track INTEGER NOT NULL, player_id BIGINT NOT NULL,
         ms INTEGER NOT NULL, car INTEGER NOT NULL, result_id BIGINT NOT NULL,
         PRIMARY KEY (mode, track, player_id));
       CREATE INDEX bests_board ON bests(mode, track, ms, result_id);
       CREATE TABLE achievements (player_id BIGINT NOT NULL REFERENCES players(id), achievement TEXT NOT NULL,
         hundredths BIGINT NOT NULL, PRIMARY KEY (player_id, achievement));)",
};
// Entry v takes the schema from version v to v + 1, so a new step is appended and kSchemaVersion
// raised with it. An edit to an old entry would not reach databases already past it.
static_assert(std::size(kMigrations) == LeaderboardStore::kSchemaVersion);

// Each search resumes after the text just put in, so a replacement is not scanned again.
std::string InDialect(std::string sql, bool postgres) {
  const auto replace = [&sql](const std::string& from, const std::string& to) {
    for (auto at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size()))
      sql.replace(at, from.size(), to);
  };
  replace("{ID}", postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY");
  replace("{BYTES}", postgres ? "BYTEA" : "BLOB");
  return sql;
}

// Values are bound by position, so the lists at the Run calls must follow the $ numbers. board,
// rows_before, rows_from and ahead_of share the order (ms, result_id), and ranks agree only while
// they do. The WHERE on offer_best and set_achievement leaves the row alone unless the new value
// is better: 61200 ms offered against a best of 61200 keeps the older result and its place in the
// tie.
const std::vector<SqlStatement> kStatements = {
    {"create_player", "INSERT INTO players (name, token_hash, created_at) VALUES ($1, $2, $3) RETURNING id"},
    {"player_by_token", "SELECT id, name FROM players WHERE token_hash = $1"},
    {"rename", "UPDATE players SET name = $2 WHERE id = $1"},
    {"put_replay", "INSERT INTO replays (hash, size, bytes) VALUES ($1, $2, $3) ON CONFLICT (hash) DO NOTHING"},
    {"add_result",
     "INSERT INTO results (player_id, mode, track, car, ms, replay_hash, created_at) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id"},
    {"offer_best",
     "INSERT INTO bests (mode, track, player_id, ms, car, result_id) VALUES ($1, $2, $3, $4, $5, $6) "
     "ON CONFLICT (mode, track, player_id) DO UPDATE SET ms = excluded.ms, car = excluded.car, "
     "result_id = excluded.result_id WHERE excluded.ms < bests.ms"},
    {"board",
     "SELECT b.player_id, p.name, b.ms, b.car, b.result_id FROM bests b JOIN players p ON p.id = b.player_id "
     "WHERE b.mode = $1 AND b.track = $2 ORDER BY b.ms, b.result_id LIMIT $3 OFFSET $4"},
    // The rows either side of one, found through the board's index rather
    // than by counting off the rows ahead.
    {"rows_before",
     "SELECT b.player_id, p.name, b.ms, b.car, b.result_id FROM bests b JOIN players p ON p.id = b.player_id "
     "WHERE b.mode = $1 AND b.track = $2 AND (b.ms < $3 OR (b.ms = $3 AND b.result_id < $4)) "
     "ORDER BY b.ms DESC, b.result_id DESC LIMIT $5"},
    {"rows_from",
     "SELECT b.player_id, p.name, b.ms, b.car, b.result_id FROM bests b JOIN players p ON p.id = b.player_id "
     "WHERE b.mode = $1 AND b.track = $2 AND (b.ms > $3 OR (b.ms = $3 AND b.result_id >= $4)) "
     "ORDER BY b.ms, b.result_id LIMIT $5"},
    {"best_of", "SELECT ms, result_id FROM bests WHERE mode = $1 AND track = $2 AND player_id = $3"},
    {"ahead_of",
     "SELECT COUNT(*) FROM bests WHERE mode = $1 AND track = $2 AND (ms < $3 OR (ms = $3 AND result_id < $4))"},
    {"replay_of_result", "SELECT r.bytes FROM results s JOIN replays r ON r.hash = s.replay_hash WHERE s.id = $1"},
    {"set_achievement",
     "INSERT INTO achievements (player_id, achievement, hundredths) VALUES ($1, $2, $3) "
     "ON CONFLICT (player_id, achievement) DO UPDATE SET hundredths = excluded.hundredths "
     "WHERE excluded.hundredths > achievements.hundredths"},
    {"achievements", "SELECT achievement, hundredths FROM achievements WHERE player_id = $1 ORDER BY achievement"},
    {"result_count", "SELECT COUNT(*) FROM results"},
    {"result_of_replay", "SELECT id FROM results WHERE player_id = $1 AND replay_hash = $2"},
};

// NULL counts as 0. Migrate relies on this, as MAX(version) over an empty table gives one row
// holding NULL.
std::int64_t Int(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

}  // namespace

// A connection taken from the pool for one operation.
class LeaderboardStore::Lease {
 public:
  // Blocks until a connection is idle. A method holding a Lease must not call another that takes
  // one: with a pool of one it would wait for itself forever.
  explicit Lease(LeaderboardStore& s) : store_(s), db_(s.Checkout()) {}
  ~Lease() { store_.Return(std::move(db_)); }
  Database* operator->() { return db_.get(); }
  Database& operator*() { return *db_; }

 private:
  LeaderboardStore& store_;
  std::unique_ptr<Database> db_;
};

// Opens one connection even when `connections` is below 1. Migrate comes before Prepare because
// the statements name tables a new database does not have yet. Prepared statements belong to their
// connection, so each one gets the whole set.
LeaderboardStore::LeaderboardStore(const std::string& address, int connections) : address_(address) {
  auto first = Database::Open(address);
  Migrate(*first);
  first->Prepare(kStatements);
  idle_.push_back(std::move(first));
  for (int i = 1; i < connections; ++i) {
    auto db = Database::Open(address);
    db->Prepare(kStatements);
    idle_.push_back(std::move(db));
  }
}

// Runs the steps after the version reached: a new database reads 0, runs kMigrations[0] and
// records 1; at version 1 the loop does nothing. Versions are added as rows, hence the MAX.
void LeaderboardStore::Migrate(Database& db) {
  db.Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  db.Prepare({{"schema_version", "SELECT MAX(version) FROM schema_version"},
              {"set_schema_version", "INSERT INTO schema_version (version) VALUES ($1)"}});
  // The steps and their version rows share a transaction, so a failing step does not leave a
  // version recorded for tables that were not made.
  db.Begin();
  try {
    const SqlRows rows = db.Run("schema_version", {});
    const std::int64_t at = rows.empty() ? 0 : Int(rows[0][0]);
    if (at > kSchemaVersion)
      throw SqlError("the database has schema " + std::to_string(at) + ", newer than this server's " +
                     std::to_string(kSchemaVersion));
    for (std::int64_t v = at; v < kSchemaVersion; ++v) {
      db.Script(InDialect(kMigrations[v], db.postgres()));
      db.Run("set_schema_version", {v + 1});
    }
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

std::unique_ptr<Database> LeaderboardStore::Checkout() {
  std::unique_lock lock(mutex_);
  // The predicate is tested again on each wake-up, since another thread may have taken the
  // connection first.
  available_.wait(lock, [this] { return !idle_.empty(); });
  auto db = std::move(idle_.back());
  idle_.pop_back();
  return db;
}

void LeaderboardStore::Return(std::unique_ptr<Database> db) {
  {
    std::lock_guard lock(mutex_);
    // A connection that failed mid-transaction is replaced by a new one.
    if (!db) db = Database::Open(address_);
    idle_.push_back(std::move(db));
  }
  available_.notify_one();
}

// token_hash is UNIQUE, so a hash already stored makes the insert fail rather than give two
// players one token.
std::int64_t LeaderboardStore::CreatePlayer(const std::string& name, const std::string& tokenHash) {
  Lease db(*this);
  return Int(db->Run("create_player", {name, tokenHash, Now()}).at(0).at(0));
}

std::optional<Player> LeaderboardStore::PlayerByTokenHash(const std::string& tokenHash) {
  Lease db(*this);
  const SqlRows rows = db->Run("player_by_token", {tokenHash});
  if (rows.empty()) return std::nullopt;
  return Player{Int(rows[0][0]), rows[0][1].value_or("")};
}

void LeaderboardStore::Rename(std::int64_t player, const std::string& name) {
  Lease db(*this);
  db->Run("rename", {player, name});
}

// The replay goes in before the result, whose replay_hash refers to it, and the best comes last
// because it needs the new result's id. A result slower than the player's best still gets its own
// row in results.
std::int64_t LeaderboardStore::AddResult(const NewResult& r) {
  Lease db(*this);
  db->Begin();
  try {
    // The same replay again (the game did not hear the answer): the same result.
    if (const SqlRows known = db->Run("result_of_replay", {r.player, r.replayHash}); !known.empty()) {
      // Nothing was written, but the transaction must end before the connection goes back to the
      // pool.
      db->Commit();
      return Int(known[0][0]);
    }
    // Another player may have sent the same bytes; the insert then does nothing and the new result
    // refers to the row already there.
    db->Run("put_replay", {r.replayHash, static_cast<std::int64_t>(r.replay.size()), Blob{r.replay}});
    const std::int64_t id = Int(db->Run("add_result", {r.player, std::int64_t{r.mode}, std::int64_t{r.track},
                                                       std::int64_t{r.car}, std::int64_t{r.ms}, r.replayHash, Now()})
                                    .at(0)
                                    .at(0));
    db->Run("offer_best",
            {std::int64_t{r.mode}, std::int64_t{r.track}, r.player, std::int64_t{r.ms}, std::int64_t{r.car}, id});
    db->Commit();
    return id;
  } catch (...) {
    try {
      // A rollback can fail too, for instance on a lost connection. That SqlError is dropped so
      // the caller gets the one that started it.
      db->Rollback();
    } catch (const SqlError&) {}
    throw;
  }
}

std::vector<BoardEntry> LeaderboardStore::Board(std::int32_t mode, std::int32_t track, int limit, std::int64_t offset) {
  Lease db(*this);
  std::vector<BoardEntry> out;
  // Ranks go on from the offset: with offset 20 the first row is 21. Equal times still get
  // different ranks.
  std::int64_t rank = offset;
  for (const SqlRow& row : db->Run("board", {std::int64_t{mode}, std::int64_t{track}, std::int64_t{limit}, offset}))
    out.push_back({++rank, Int(row[0]), row[1].value_or(""), static_cast<std::int32_t>(Int(row[2])),
                   static_cast<std::int32_t>(Int(row[3])), Int(row[4])});
  return out;
}

// Counts the rows ahead of the player's best, then reads outwards from it. With 4 ahead and a span
// of 2 the player is 5th, `before` holds ranks 4 and 3, and `from` holds 5, 6 and 7; near an end
// of the board there are fewer.
std::vector<BoardEntry> LeaderboardStore::Around(std::int32_t mode, std::int32_t track, std::int64_t player, int span) {
  Lease db(*this);
  const SqlRows best = db->Run("best_of", {std::int64_t{mode}, std::int64_t{track}, player});
  if (best.empty()) return {};
  const std::vector<SqlValue> at = {std::int64_t{mode}, std::int64_t{track}, Int(best[0][0]), Int(best[0][1])};
  const std::int64_t ahead = Int(db->Run("ahead_of", at).at(0).at(0));
  const auto entry = [](const SqlRow& row, std::int64_t rank) {
    return BoardEntry{rank,
                      Int(row[0]),
                      row[1].value_or(""),
                      static_cast<std::int32_t>(Int(row[2])),
                      static_cast<std::int32_t>(Int(row[3])),
                      Int(row[4])};
  };
  std::vector<SqlValue> params = at;
  params.push_back(std::int64_t{span});
  const SqlRows before = db->Run("rows_before", params);
  // One more than the span, because rows_from starts with the player's own row.
  params.back() = std::int64_t{span + 1};
  const SqlRows from = db->Run("rows_from", params);
  std::vector<BoardEntry> out;
  // rows_before gives the nearest row first, so it is walked backwards to make ranks rise: with 4
  // ahead, before[1] is added as 3, then before[0] as 4.
  for (std::size_t i = before.size(); i-- > 0;) out.push_back(entry(before[i], ahead - static_cast<std::int64_t>(i)));
  for (std::size_t i = 0; i < from.size(); ++i) out.push_back(entry(from[i], ahead + 1 + static_cast<std::int64_t>(i)));
  return out;
}

std::optional<std::string> LeaderboardStore::ReplayOfResult(std::int64_t result) {
  Lease db(*this);
  const SqlRows rows = db->Run("replay_of_result", {result});
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return rows[0][0];
}

void LeaderboardStore::SetAchievement(std::int64_t player, const std::string& id, std::int64_t hundredths) {
  Lease db(*this);
  db->Run("set_achievement", {player, id, hundredths});
}

// A player without achievements gets an empty map.
std::map<std::string, std::int64_t> LeaderboardStore::Achievements(std::int64_t player) {
  Lease db(*this);
  std::map<std::string, std::int64_t> out;
  for (const SqlRow& row : db->Run("achievements", {player})) out[row[0].value_or("")] = Int(row[1]);
  return out;
}

std::int64_t LeaderboardStore::ResultCount() {
  Lease db(*this);
  return Int(db->Run("result_count", {}).at(0).at(0));
}

}  // namespace tq::server
