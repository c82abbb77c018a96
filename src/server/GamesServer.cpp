#include "server/GamesServer.h"

#include <httplib.h>

#include <future>

#include "game_data/GameCounts.h"
#include "game_data/ModeRace.h"
#include "platform/log/Log.h"
#include "server/PlayerTokens.h"

namespace tq::server {

namespace {

constexpr int kTopRows = 100;
constexpr int kRowsAround = 5;
constexpr std::size_t kMaxJsonBody = 4096;
constexpr int kRetryAfterSeconds = 5;
constexpr std::size_t kMaxAchievementId = 64;

void Reply(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', true), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) { Reply(res, status, {{"error", why}}); }

nlohmann::json Row(const BoardEntry& e) {
  return {{"rank", e.rank}, {"player", e.player}, {"name", e.name}, {"ms", e.ms}, {"car", e.car}, {"result", e.result}};
}

std::optional<std::int32_t> WholeParam(const httplib::Request& req, const char* name) {
  if (!req.has_param(name)) return std::nullopt;
  const std::string v = req.get_param_value(name);
  if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const long long n = std::stoll(v);
  if (n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

std::optional<nlohmann::json> JsonBody(const httplib::Request& req, httplib::Response& res) {
  if (req.body.size() > kMaxJsonBody) {
    Refuse(res, 413, "the request is too large");
    return std::nullopt;
  }
  auto doc = nlohmann::json::parse(req.body, nullptr, false);
  if (!doc.is_object()) {
    Refuse(res, 400, "the request is not a JSON object");
    return std::nullopt;
  }
  return doc;
}

}  // namespace

GamesServer::GamesServer(ServerSettings settings, LeaderboardStore& store, ResultVerifier& verifier,
                         nlohmann::json remoteConfig)
    : s_(std::move(settings)),
      store_(store),
      verifier_(verifier),
      remoteConfig_(std::move(remoteConfig)),
      http_(std::make_unique<httplib::Server>()),
      pool_(s_.verifyWorkers, s_.verifyQueue),
      perAddress_(s_.perAddressPerSecond, s_.addressBurst),
      perPlayer_(s_.postsPerPlayerPerMinute / 60.0, s_.playerBurst),
      newPlayers_(s_.newPlayersPerAddressPerMinute / 60.0, s_.newPlayersPerAddressPerMinute) {
  const int threads = s_.requestThreads;
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http_->set_read_timeout(s_.requestSeconds, 0);
  http_->set_write_timeout(s_.requestSeconds, 0);
  http_->set_keep_alive_timeout(5);
  http_->set_payload_max_length(verifier_.maxReplayBytes());
  Routes();
}

GamesServer::~GamesServer() = default;

bool GamesServer::Bind() {
  if (s_.port == 0) port_ = http_->bind_to_any_port(s_.host);
  else port_ = http_->bind_to_port(s_.host, s_.port) ? s_.port : -1;
  if (port_ <= 0) {
    Log::Error("Games server: cannot listen on " + s_.host + ":" + std::to_string(s_.port));
    return false;
  }
  return true;
}

void GamesServer::Serve() { http_->listen_after_bind(); }

void GamesServer::Stop() { http_->stop(); }

bool GamesServer::Admit(const httplib::Request& req, httplib::Response& res) {
  if (perAddress_.Allow(req.remote_addr)) return true;
  res.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
  Refuse(res, 429, "too many requests; try again later");
  return false;
}

std::optional<Player> GamesServer::SignedIn(const httplib::Request& req, httplib::Response& res) {
  const std::string token = PlayerTokens::FromHeader(req.get_header_value("Authorization"));
  std::optional<Player> p;
  if (!token.empty()) p = store_.PlayerByTokenHash(PlayerTokens::Hash(token));
  if (!p) Refuse(res, 401, "sign in first: no such player");
  return p;
}

void GamesServer::Routes() {
  httplib::Server& h = *http_;
  if (!s_.allowOrigin.empty()) {
    const std::string origin = s_.allowOrigin;
    h.set_post_routing_handler([origin](const httplib::Request&, httplib::Response& res) {
      res.set_header("Access-Control-Allow-Origin", origin);
      res.set_header("Access-Control-Expose-Headers", "Retry-After");
      res.set_header("Vary", "Origin");
    });
    h.Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.status = 204;
      res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
      res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
      res.set_header("Access-Control-Max-Age", "600");
    });
  }
  const auto guarded = [this](auto handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
      if (!Admit(req, res)) return;
      try {
        (this->*handler)(req, res);
      } catch (const std::exception& e) {
        Log::Error(std::string("Games server: ") + req.method + " " + req.path + ": " + e.what());
        Refuse(res, 500, "the server failed; try again later");
      }
    };
  };
  // Small handlers are written in place; each runs behind the same guard.
  const auto inlined = [this](std::function<void(GamesServer&, const httplib::Request&, httplib::Response&)> f) {
    return [this, f](const httplib::Request& req, httplib::Response& res) {
      if (!Admit(req, res)) return;
      try {
        f(*this, req, res);
      } catch (const std::exception& e) {
        Log::Error(std::string("Games server: ") + req.method + " " + req.path + ": " + e.what());
        Refuse(res, 500, "the server failed; try again later");
      }
    };
  };

  h.Get("/v1/config", inlined([](GamesServer& s, const httplib::Request&, httplib::Response& res) {
          Reply(res, 200, s.remoteConfig_);
        }));

  h.Post("/v1/players", inlined([](GamesServer& s, const httplib::Request& req, httplib::Response& res) {
           if (!s.newPlayers_.Allow(req.remote_addr)) {
             res.set_header("Retry-After", std::to_string(kRetryAfterSeconds * 12));
             Refuse(res, 429, "too many new players from this address; try again later");
             return;
           }
           const auto body = JsonBody(req, res);
           if (!body) return;
           std::string why;
           const std::string name = ValidPlayerName(body->value("name", std::string()), why);
           if (name.empty()) return Refuse(res, 422, why);
           const std::string token = PlayerTokens::NewToken();
           const std::int64_t id = s.store_.CreatePlayer(name, PlayerTokens::Hash(token));
           Reply(res, 201, {{"player", id}, {"name", name}, {"token", token}});
         }));

  h.Get("/v1/players/me", inlined([](GamesServer& s, const httplib::Request& req, httplib::Response& res) {
          if (const auto p = s.SignedIn(req, res)) Reply(res, 200, {{"player", p->id}, {"name", p->name}});
        }));

  h.Put("/v1/players/me/name", inlined([](GamesServer& s, const httplib::Request& req, httplib::Response& res) {
          const auto p = s.SignedIn(req, res);
          if (!p) return;
          const auto body = JsonBody(req, res);
          if (!body) return;
          std::string why;
          const std::string name = ValidPlayerName(body->value("name", std::string()), why);
          if (name.empty()) return Refuse(res, 422, why);
          s.store_.Rename(p->id, name);
          Reply(res, 200, {{"player", p->id}, {"name", name}});
        }));

  h.Get("/v1/players/me/achievements", inlined([](GamesServer& s, const httplib::Request& req, httplib::Response& res) {
          const auto p = s.SignedIn(req, res);
          if (!p) return;
          nlohmann::json list = nlohmann::json::object();
          for (const auto& [id, hundredths] : s.store_.Achievements(p->id))
            list[id] = static_cast<double>(hundredths) / 100.0;
          Reply(res, 200, {{"achievements", list}});
        }));

  h.Put(R"(/v1/players/me/achievements/([a-z0-9_]+))",
        inlined([](GamesServer& s, const httplib::Request& req, httplib::Response& res) {
          const auto p = s.SignedIn(req, res);
          if (!p) return;
          const std::string id = req.matches[1];
          if (id.size() > kMaxAchievementId) return Refuse(res, 422, "no such achievement");
          const auto body = JsonBody(req, res);
          if (!body) return;
          const auto it = body->find("percent");
          if (it == body->end() || !it->is_number() || !(it->get<double>() >= 0.0) || it->get<double>() > 100.0)
            return Refuse(res, 422, "progress is a percent from 0 to 100");
          s.store_.SetAchievement(p->id, id, static_cast<std::int64_t>(it->get<double>() * 100.0 + 0.5));
          Reply(res, 200, {{"achievement", id}, {"percent", it->get<double>()}});
        }));

  h.Post("/v1/results", guarded(&GamesServer::PostResult));
  h.Get(R"(/v1/leaderboards/(race|time)/(\d{1,3}))", guarded(&GamesServer::GetBoard));

  h.Get(R"(/v1/results/(\d{1,18})/replay)",
        inlined([](GamesServer& s, const httplib::Request& req, httplib::Response& res) {
          const auto bytes = s.store_.ReplayOfResult(std::stoll(req.matches[1]));
          if (!bytes) return Refuse(res, 404, "no such result");
          res.status = 200;
          res.set_content(*bytes, "application/octet-stream");
        }));
}

void GamesServer::PostResult(const httplib::Request& req, httplib::Response& res) {
  const auto p = SignedIn(req, res);
  if (!p) return;
  if (!perPlayer_.Allow(std::to_string(p->id))) {
    res.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    return Refuse(res, 429, "too many results in a short time; try again later");
  }
  const auto mode = ModeFromName(req.get_param_value("mode"));
  const auto track = WholeParam(req, "track"), car = WholeParam(req, "car"), ms = WholeParam(req, "ms");
  if (!mode || !track || !car || !ms) return Refuse(res, 400, "a result needs mode, track, car and ms");
  const ResultClaim claim{ModeValue(*mode), *track, *car, *ms};
  Replay replay;
  if (const auto why = verifier_.Precheck(claim, req.body, replay)) {
    Log::Info("Games server: refused a result of player " + std::to_string(p->id) + ": " + *why);
    return Refuse(res, 422, *why);
  }

  struct Verdict {
    int status = 0;
    nlohmann::json body;
  };
  auto verdict = std::make_shared<std::promise<Verdict>>();
  std::future<Verdict> answer = verdict->get_future();
  const std::int64_t player = p->id;
  std::string bytes = req.body;
  const bool queued = pool_.Submit([this, verdict, claim, player, bytes = std::move(bytes)] {
    Verdict v;
    try {
      if (const auto why = verifier_.Play(claim, bytes)) {
        Log::Info("Games server: refused a result of player " + std::to_string(player) + ": " + *why);
        v = {422, {{"error", *why}}};
      } else {
        NewResult r{player, claim.mode, claim.track, claim.car, claim.ms, PlayerTokens::Sha256Hex(bytes), bytes};
        const std::int64_t id = store_.AddResult(r);
        const auto around = store_.Around(claim.mode, claim.track, player, 0);
        v = {201, {{"result", id}, {"ms", claim.ms}, {"rank", around.empty() ? 0 : around.front().rank}}};
      }
    } catch (const std::exception& e) {
      Log::Error(std::string("Games server: storing a result failed: ") + e.what());
      v = {500, {{"error", "the server failed; try again later"}}};
    }
    verdict->set_value(std::move(v));
  });
  if (!queued) {
    res.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    return Refuse(res, 503, "the server is busy checking other results; try again later");
  }
  // The check has its own time limit; the job always answers.
  const Verdict v = answer.get();
  Reply(res, v.status, v.body);
}

void GamesServer::GetBoard(const httplib::Request& req, httplib::Response& res) {
  const auto mode = ModeFromName(req.matches[1].str());
  const int track = std::stoi(req.matches[2]);
  if (!mode || track >= kTrackCount) return Refuse(res, 404, "no such leaderboard");
  nlohmann::json top = nlohmann::json::array(), around = nlohmann::json::array();
  for (const BoardEntry& e : store_.Board(ModeValue(*mode), track, kTopRows, 0)) top.push_back(Row(e));
  nlohmann::json body = {{"mode", ModeName(*mode)}, {"track", track}, {"top", top}};
  if (req.has_header("Authorization")) {
    const auto p = SignedIn(req, res);
    if (!p) return;
    for (const BoardEntry& e : store_.Around(ModeValue(*mode), track, p->id, kRowsAround)) around.push_back(Row(e));
    body["around"] = around;
    body["player"] = p->id;
  }
  Reply(res, 200, body);
}

}  // namespace tq::server
