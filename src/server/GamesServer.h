#pragma once
// The games server's HTTP API (API.md): players, verified results,
// leaderboards, replays of leaderboard entries, the remote configuration
// and achievements. TLS is left to a reverse proxy in front of it.

#include <atomic>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/LeaderboardStore.h"
#include "server/RateLimiter.h"
#include "server/ResultVerifier.h"
#include "server/VerificationPool.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tq::server {

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8932;  // 0: any free port
  int requestThreads = 16;
  int verifyWorkers = 2;
  std::size_t verifyQueue = 64;
  int requestSeconds = 10;  // reading and writing one request
  double perAddressPerSecond = 20, addressBurst = 60;
  double postsPerPlayerPerMinute = 12, playerBurst = 6;
  double newPlayersPerAddressPerMinute = 6;
  // The one web page origin whose scripts may call the API (the browser
  // build of the game); empty: none.
  std::string allowOrigin;
};

class GamesServer {
 public:
  GamesServer(ServerSettings settings, LeaderboardStore& store, ResultVerifier& verifier, nlohmann::json remoteConfig);
  ~GamesServer();

  // Binds; false (logged) when the address cannot be had. port() is then
  // the port bound.
  bool Bind();
  int port() const { return port_; }
  // Serves until Stop.
  void Serve();
  void Stop();

 private:
  void Routes();
  bool Admit(const httplib::Request& req, httplib::Response& res);
  std::optional<Player> SignedIn(const httplib::Request& req, httplib::Response& res);
  void PostResult(const httplib::Request& req, httplib::Response& res);
  void GetBoard(const httplib::Request& req, httplib::Response& res);

  ServerSettings s_;
  LeaderboardStore& store_;
  ResultVerifier& verifier_;
  nlohmann::json remoteConfig_;
  std::unique_ptr<httplib::Server> http_;
  VerificationPool pool_;
  RateLimiter perAddress_, perPlayer_, newPlayers_;
  int port_ = 0;
};

}  // namespace tq::server
