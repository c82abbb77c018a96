#pragma once
// The world leaderboard on the games server, when one is configured
// (config/build.json's games_server_url, or --games-server): signs the
// player in once (the token kept in the data folder, as the service files
// are), sends the replays of wins (a queue of at most the last 50, kept in
// the data folder and sent when the server answers), and fetches the
// leaderboard rows and the ghost replays the time trial can race. Every
// request runs in the background: a failure is a log line and a later
// retry, never a wait or a pop-up.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_data/BoardRow.h"
#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class Replay;
class HttpRequest;

class WorldLeaderboard : public Component, public KeepFirstInstance<WorldLeaderboard> {
 public:
  static constexpr std::size_t kMaxQueued = 50;

  using Row = BoardRow;
  struct Board {
    std::int32_t mode = -1, track = -1;
    std::vector<Row> top, around;
  };

  // The games server's address; empty when none is configured.
  static std::string ServerUrl();
  // The downloaded ghost of a track's time trial (the world's best, or the
  // next better time than the player's), for the ghost car.
  static std::filesystem::path WorldGhostPath(std::int32_t track);

  void Awake() override;
  void Update() override;

  // After the games service's sign-in: signs in to the games server too.
  void SignIn();
  // A won race or time trial, just recorded: queued and sent.
  void OfferWin(const Replay& replay);
  // Progress of an achievement, sent once (the games service keeps its own).
  void PostAchievement(const std::string& id, double percent);
  // Fetches a board (and, for a time trial, its ghost); board() has it
  // when the answer is in.
  void Fetch(std::int32_t mode, std::int32_t track, bool show = true);

  bool signedIn() const { return !token_.empty(); }
  std::int64_t playerId() const { return player_; }
  const Board& board() const { return board_; }
  std::size_t queued() const { return queue_.size(); }

 private:
  struct Queued {
    std::int32_t mode = 0, track = 0, car = 0, ms = 0;
    std::string file;  // the replay's copy in the queue folder
  };
  std::filesystem::path DataFile(const std::string& name) const;
  void LoadState();
  void SaveAccount() const;
  void SaveQueue() const;
  void SendNext();
  void FetchGhost(const Board& board);
  void Backoff(const std::string& why);
  std::vector<std::pair<std::string, std::string>> Auth() const;

  std::string url_;
  std::string token_;
  std::int64_t player_ = 0;
  bool wantSignIn_ = false, signingIn_ = false, sending_ = false, ghostsFetched_ = false;
  std::vector<Queued> queue_;
  std::uint64_t serial_ = 0;
  double retryAt_ = 0.0, retryDelay_ = 0.0;
  Board board_;
};

}  // namespace tq
