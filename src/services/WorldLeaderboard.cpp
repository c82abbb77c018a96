/*
 * Talks to a games server through background HTTP requests: it signs in, sends queued replays of
 * wins one at a time, fetches leaderboard rows and stores one ghost replay file per track. Update
 * drives it, in this order: wait until retryAt_, sign in if that was asked for, fetch the ghosts
 * once, send the front of the queue. Answers arrive in onDone callbacks, and those that touch the
 * component reach it through a Ref because it may be gone by then. Account and queue are saved as
 * they change, so a restart carries on from them. An empty url_ turns all of this off.
 */
#include "services/WorldLeaderboard.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game_data/GameCounts.h"
#include "game_data/GameSettings.h"
#include "game_data/ModeRace.h"
#include "game_data/PlayerName.h"
#include "platform/app/Engine.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PlayerFiles.h"
#include "platform/games/GamesService.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Ref.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/time/Time.h"
#include "race/Replay.h"
#include "race/ReplayLibrary.h"

namespace tq {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAccountFile = "world.json";
constexpr const char* kQueueFile = "world-queue.json";
constexpr const char* kQueueFolder = "world-queue";
constexpr float kRequestSeconds = 20.f;
constexpr double kFirstRetrySeconds = 10.0, kLastRetrySeconds = 300.0;
// What the server takes of a name, and all that is shown of one.
std::string ServerName(const std::string& name) {
  std::string out;
  for (const char c : name)
    if (player_name::Allowed(c)) out += c;
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  // The cut comes after the leading blanks are gone, so they use up no length, and before the
  // trailing ones are removed, because cutting can itself leave a blank at the end.
  if (out.size() > player_name::kMaxLength) out.resize(player_name::kMaxLength);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "Player" : out;
}

std::optional<nlohmann::json> JsonAnswer(const HttpRequest& r) {
  // With exceptions off, unreadable text parses to a discarded value, which is not an object
  // either. Callers rely on getting an object, as value() throws on other kinds of JSON.
  auto doc = nlohmann::json::parse(r.text(), nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  return doc;
}

std::vector<WorldLeaderboard::Row> Rows(const nlohmann::json& list) {
  std::vector<WorldLeaderboard::Row> out;
  // An absent list arrives here as null and gives no rows.
  if (!list.is_array()) return out;
  for (const auto& e : list) {
    if (!e.is_object()) continue;
    WorldLeaderboard::Row r;
    r.rank = e.value("rank", std::int64_t{0});
    r.player = e.value("player", std::int64_t{0});
    // Shown as it is: only what the server allows in a name gets through.
    r.name = ServerName(e.value("name", std::string()));
    r.ms = e.value("ms", 0);
    r.car = e.value("car", 0);
    r.result = e.value("result", std::int64_t{0});
    // Missing numbers were read as 0, so this also drops entries without a rank or a time.
    if (r.rank > 0 && r.ms > 0) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

std::string WorldLeaderboard::ServerUrl() {
  // Slashes at the end are removed because request paths are appended starting with "/v1".
  std::string url = ServiceHub::Get().build().Get(build_keys::kGamesServerUrl);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

fs::path WorldLeaderboard::WorldGhostPath(std::int32_t track) {
  const fs::path folder = ReplayLibrary::Folder();
  // An empty path means there is no replay folder; FetchGhost then keeps nothing.
  if (folder.empty()) return {};
  // Track 7 gives "world-time-track07.tqreplay". A newer ghost of the same track replaces the
  // older one.
  return folder / ("world-time-track" + std::string(track < 10 ? "0" : "") + std::to_string(track) + ".tqreplay");
}

void WorldLeaderboard::Awake() {
  ClaimInstance(this, Survive::Yes);
  // A second copy leaves with url_ still empty, which keeps its other methods idle and its hands
  // off the saved files.
  if (Instance() != this) return;
  url_ = ServerUrl();
  if (url_.empty()) return;
  if (!HttpClient::IsHttpAddress(url_)) {
    Log::Warning("World leaderboard: the games server address " + url_ + " is not http or https; playing offline");
    // Clearing the address is what switches the requests off; nothing is loaded either.
    url_.clear();
    return;
  }
  LoadState();
}

// Returns an empty path when there is no engine or no data folder. The savers and OfferWin test
// for that and then keep nothing.
fs::path WorldLeaderboard::DataFile(const std::string& name) const {
  const Engine* e = Engine::CurrentOrNull();
  if (!e || e->config().dataDir.empty()) return {};
  return e->config().dataDir / name;
}

void WorldLeaderboard::LoadState() {
  const JsonFile account = ReadJsonObjectFile(DataFile(kAccountFile), "World leaderboard", "signing in again");
  // A token belongs to the server that gave it. If the configured address has changed, the stored
  // account is ignored and the player signs in anew.
  if (account.ok && account.doc.value("server", std::string()) == url_) {
    token_ = account.doc.value("token", std::string());
    player_ = account.doc.value("player", std::int64_t{0});
  }
  const JsonFile queue = ReadJsonObjectFile(DataFile(kQueueFile), "World leaderboard", "sending no older results");
  if (!queue.ok) return;
  // The count goes on from the saved value, so that a new replay never takes the file name of one
  // still queued. It is read before the list, as it matters even when the list is empty.
  serial_ = queue.doc.value("serial", std::uint64_t{0});
  const auto it = queue.doc.find("results");
  if (it == queue.doc.end() || !it->is_array()) return;
  for (const auto& e : *it) {
    if (!e.is_object()) continue;
    Queued q{e.value("mode", 0), e.value("track", 0), e.value("car", 0), e.value("ms", 0),
             e.value("file", std::string())};
    // Only names of our own folder: the file is data, not a path to follow.
    if (q.file.empty() || q.file.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz-.") != std::string::npos)
      continue;
    queue_.push_back(std::move(q));
  }
  // The newest results are at the back: of 53 entries the first 3 go.
  if (queue_.size() > kMaxQueued) queue_.erase(queue_.begin(), queue_.end() - kMaxQueued);
}

void WorldLeaderboard::SaveAccount() const {
  const fs::path file = DataFile(kAccountFile);
  if (file.empty()) return;
  const nlohmann::json doc = {{"server", url_}, {"player", player_}, {"token", token_}};
  std::string error;
  if (!WriteFileAtomically(file, doc.dump(2) + "\n", error)) Log::Warning("World leaderboard: " + error);
}

void WorldLeaderboard::SaveQueue() const {
  const fs::path file = DataFile(kQueueFile);
  if (file.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const Queued& q : queue_)
    list.push_back({{"mode", q.mode}, {"track", q.track}, {"car", q.car}, {"ms", q.ms}, {"file", q.file}});
  std::string error;
  if (!WriteFileAtomically(file, nlohmann::json{{"serial", serial_}, {"results", list}}.dump(2) + "\n", error))
    Log::Warning("World leaderboard: " + error);
}

// Needs a token. Fetch and PostAchievement test signedIn() themselves; SendNext is reached from
// Update only after that test.
std::vector<std::pair<std::string, std::string>> WorldLeaderboard::Auth() const {
  return {{"Authorization", "Bearer " + token_}};
}

void WorldLeaderboard::Backoff(const std::string& why) {
  // The delay starts at 0, which the clamp lifts to 10 seconds; further failures give 20, 40, 80,
  // 160 and then 300, where it stays. Signing in or settling a result sets it back to 0.
  retryDelay_ = std::clamp(retryDelay_ * 2.0, kFirstRetrySeconds, kLastRetrySeconds);
  // Sign-in and sending share this one time. Fetch and PostAchievement do not look at it.
  retryAt_ = Time::unscaledTime() + retryDelay_;
  Log::Info("World leaderboard: " + why + "; trying again in " + std::to_string(static_cast<int>(retryDelay_)) + " s");
}

void WorldLeaderboard::SignIn() {
  // Noted before the tests below, so that a call made during a wait is taken up by Update later.
  wantSignIn_ = true;
  if (url_.empty() || signingIn_ || signedIn() || Time::unscaledTime() < retryAt_) return;
  signingIn_ = true;
  // The name stays "Player" when the games service is not the local one, since the cast then gives
  // null.
  std::string name = "Player";
  if (const auto* local = dynamic_cast<const LocalGamesService*>(&ServiceHub::Get().games()))
    name = local->playerName();
  HttpGet post;
  post.url = url_ + "/v1/players";
  post.method = "POST";
  post.contentType = "application/json";
  post.body = nlohmann::json{{"name", ServerName(name)}}.dump();
  post.timeoutSeconds = kRequestSeconds;
  post.maxBytes = 64u * 1024u;
  Ref<WorldLeaderboard> self(this);
  post.onDone = [self](HttpRequest& r) {
    WorldLeaderboard* w = self.get();
    if (!w) return;
    // Cleared before the answer is judged; left set after a failure, it would block each later
    // attempt.
    w->signingIn_ = false;
    // Network errors, error statuses and answers that are not a JSON object all end up as nullopt
    // and take the same retry path.
    const auto doc = r.isNetworkError() || r.isHttpError() ? std::nullopt : JsonAnswer(r);
    if (!doc || !doc->contains("token") || !(*doc)["token"].is_string()) {
      w->Backoff("signing in failed (" + (r.error().empty() ? "an answer that is not a player" : r.error()) + ")");
      return;
    }
    w->token_ = (*doc)["token"].get<std::string>();
    w->player_ = doc->value("player", std::int64_t{0});
    w->SaveAccount();
    w->retryDelay_ = 0.0;
    // With no wait left, the next Update can start on the queue.
    w->retryAt_ = 0.0;
    Log::Info("World leaderboard: signed in as player " + std::to_string(w->player_));
  };
  ServiceHub::Get().http().Get(std::move(post));
}

// Works without being signed in: the win waits in the queue until Update can send it. The replay
// is encoded into a file of its own, so sending does not depend on the caller's object or on this
// run of the game.
void WorldLeaderboard::OfferWin(const Replay& replay) {
  if (url_.empty() || !replay.won || !replay.finished()) return;
  if (replay.mode != ModeValue(ModeRace::Race) && replay.mode != ModeValue(ModeRace::Time)) return;
  const fs::path folder = DataFile(kQueueFolder);
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // With serial_ at 12 the file is "13.tqreplay". Such names consist only of characters that
  // LoadState accepts when it reads the queue back.
  Queued q{replay.mode, replay.track, replay.car, replay.raceMs, std::to_string(++serial_) + ".tqreplay"};
  std::string error;
  // The file is written before the entry is queued, so a failed write leaves no entry pointing at
  // nothing.
  if (!WriteFileAtomically(folder / q.file, replay.Encode(), error)) {
    Log::Warning("World leaderboard: the result is not kept for sending: " + error);
    return;
  }
  queue_.push_back(std::move(q));
  // Past kMaxQueued the oldest result goes, together with its file. It may be the one being sent;
  // SendNext's callback allows for that.
  while (queue_.size() > kMaxQueued) {
    fs::remove(folder / queue_.front().file, ec);
    queue_.erase(queue_.begin());
  }
  SaveQueue();
  // A new win ends the current wait. retryDelay_ is kept, so if the server still fails, the next
  // wait is longer, not back at 10 seconds.
  retryAt_ = 0.0;
}

void WorldLeaderboard::Update() {
  if (url_.empty() || Instance() != this) return;
  if (Time::unscaledTime() < retryAt_) return;
  if (!signedIn()) {
    if (wantSignIn_) SignIn();
    return;
  }
  if (!ghostsFetched_ && GameSettings::ghost() && GameSettings::ghostSource() != GameSettings::GhostSource::OwnBest) {
    // Once a start: the ghosts of every track, ready for the next trial.
    ghostsFetched_ = true;
    // Passing false leaves board_ alone: these requests are made for the ghosts only.
    for (std::int32_t t = 0; t < kTrackCount; ++t) Fetch(ModeValue(ModeRace::Time), t, false);
  }
  // One result at a time, because the callback takes its entry off the front of the queue.
  if (!sending_ && !queue_.empty()) SendNext();
}

void WorldLeaderboard::SendNext() {
  // A copy, since the callback needs the entry after the queue may have changed.
  const Queued q = queue_.front();
  const fs::path file = DataFile(kQueueFolder) / q.file;
  const FileText bytes = ReadFileBounded(file, Replay::kMaxFileBytes);
  // An unreadable file is dropped at once; kept at the front, it would hold up the results behind
  // it.
  if (bytes.status != ReadStatus::Ok) {
    Log::Warning("World leaderboard: a queued result is gone (" + bytes.error + "); dropped");
    queue_.erase(queue_.begin());
    SaveQueue();
    return;
  }
  sending_ = true;
  HttpGet post;
  post.url = url_ + "/v1/results?mode=" + ModeName(static_cast<ModeRace>(q.mode)) +
             "&track=" + std::to_string(q.track) + "&car=" + std::to_string(q.car) + "&ms=" + std::to_string(q.ms);
  post.method = "POST";
  post.body = bytes.text;
  post.headers = Auth();
  // Twice the usual time, as the request carries a whole replay.
  post.timeoutSeconds = 2 * kRequestSeconds;
  post.maxBytes = 64u * 1024u;
  Ref<WorldLeaderboard> self(this);
  post.onDone = [self, q](HttpRequest& r) {
    WorldLeaderboard* w = self.get();
    if (!w) return;
    w->sending_ = false;
    // Three outcomes. A network error, 429 or a status from 500 up keeps the entry and waits. 401
    // keeps it too, but forgets the token. Everything else settles the result, accepted or
    // refused, and removes the entry with its file, so a refused one is not sent again.
    const long status = r.responseCode();
    if (r.isNetworkError() || status == 429 || status == 503 || status >= 500) {
      w->Backoff("the games server did not take a result now (" +
                 (r.isNetworkError() ? r.error() : "status " + std::to_string(status)) + ")");
      return;
    }
    if (status == 401) {
      // The server forgot the player (a new database): sign in anew.
      w->token_.clear();
      w->SaveAccount();
      w->Backoff("the games server does not know this player");
      return;
    }
    const auto doc = JsonAnswer(r);
    if (status == 201)
      Log::Info("World leaderboard: " + std::string(q.mode == ModeValue(ModeRace::Time) ? "time trial" : "race") +
                " of track " + std::to_string(q.track) + " posted, rank " +
                std::to_string(doc ? doc->value("rank", 0) : 0));
    else
      Log::Warning("World leaderboard: a result was refused: " +
                   (doc ? doc->value("error", std::string("no reason given"))
                        : std::string("status ") + std::to_string(status)));
    std::error_code ec;
    fs::remove(w->DataFile(kQueueFolder) / q.file, ec);
    // The entry may already have been pushed out by OfferWin while the request ran. Without
    // comparing file names, this would then delete the next, unsent result.
    if (!w->queue_.empty() && w->queue_.front().file == q.file) w->queue_.erase(w->queue_.begin());
    w->SaveQueue();
    w->retryDelay_ = 0.0;
    // Gets the board again now that the new time is on it, and makes it the one board() returns.
    if (status == 201) w->Fetch(q.mode, q.track);
  };
  ServiceHub::Get().http().Get(std::move(post));
}

void WorldLeaderboard::Fetch(std::int32_t mode, std::int32_t track, bool show) {
  if (url_.empty()) return;
  HttpGet get;
  get.url = url_ + "/v1/leaderboards/" + ModeName(static_cast<ModeRace>(mode)) + "/" + std::to_string(track);
  // The token is added when there is one; the request is made without it too.
  if (signedIn()) get.headers = Auth();
  get.timeoutSeconds = kRequestSeconds;
  get.maxBytes = 256u * 1024u;
  Ref<WorldLeaderboard> self(this);
  get.onDone = [self, mode, track, show](HttpRequest& r) {
    WorldLeaderboard* w = self.get();
    if (!w) return;
    const auto doc = r.isNetworkError() || r.isHttpError() ? std::nullopt : JsonAnswer(r);
    // There is no retry here: board_ keeps its earlier content until a later Fetch succeeds.
    if (!doc) {
      Log::Info("World leaderboard: no leaderboard from the games server (" +
                (r.error().empty() ? std::string("an answer that is not one") : r.error()) + ")");
      return;
    }
    Board b{mode, track, Rows(doc->value("top", nlohmann::json())), Rows(doc->value("around", nlohmann::json()))};
    // This has to come before the move below, which empties b.
    if (mode == ModeValue(ModeRace::Time)) w->FetchGhost(b);
    if (show) w->board_ = std::move(b);
  };
  ServiceHub::Get().http().Get(std::move(get));
}

void WorldLeaderboard::FetchGhost(const Board& board) {
  const std::int32_t track = board.track;
  const std::vector<Row>& top = board.top;
  if (top.empty() || !GameSettings::ghost() || GameSettings::ghostSource() == GameSettings::GhostSource::OwnBest)
    return;
  // The world's best, or the time just better than the player's own.
  const Row* pick = &top.front();
  if (GameSettings::ghostSource() == GameSettings::GhostSource::NextBetter) {
    const auto mine =
        std::find_if(board.around.begin(), board.around.end(), [this](const Row& r) { return r.player == player_; });
    // The row before the player's own is the next better one: with 61000, 62000 and the player's
    // 63000 ms, 62000 is picked. A player who is first in the list or not in it gets the world's
    // best.
    if (mine != board.around.end() && mine != board.around.begin()) pick = &*(mine - 1);
  }
  HttpGet get;
  get.url = url_ + "/v1/results/" + std::to_string(pick->result) + "/replay";
  get.timeoutSeconds = kRequestSeconds;
  get.maxBytes = Replay::kMaxFileBytes;
  const fs::path file = WorldGhostPath(track);
  const std::string who = pick->name;
  // Captures plain values and no component, so the file is still written if the component is gone.
  get.onDone = [file, who, track](HttpRequest& r) {
    if (r.isNetworkError() || r.isHttpError() || file.empty()) return;
    const std::string bytes = r.text();
    std::string error;
    const auto replay = Replay::Decode(bytes, error);
    // The answer is decoded only to check it: it must be a won time trial of the track asked for,
    // or the ghost on disk stays. What is written is the received bytes.
    if (!replay || replay->track != track || replay->mode != ModeValue(ModeRace::Time) || !replay->won) {
      Log::Warning("World leaderboard: the ghost from the games server is not a won time trial of track " +
                   std::to_string(track) + "; not kept");
      return;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (WriteFileAtomically(file, bytes, error))
      Log::Info("World leaderboard: ghost of " + who + " on track " + std::to_string(track) + " kept");
  };
  ServiceHub::Get().http().Get(std::move(get));
}

void WorldLeaderboard::PostAchievement(const std::string& id, double percent) {
  // Progress reported while signed out is dropped, not queued, and a failed request is only
  // logged.
  if (url_.empty() || !signedIn()) return;
  HttpGet put;
  put.url = url_ + "/v1/players/me/achievements/" + id;
  put.method = "PUT";
  put.contentType = "application/json";
  put.body = nlohmann::json{{"percent", percent}}.dump();
  put.headers = Auth();
  put.timeoutSeconds = kRequestSeconds;
  put.maxBytes = 64u * 1024u;
  put.onDone = [id](HttpRequest& r) {
    if (r.isNetworkError() || r.isHttpError())
      Log::Info("World leaderboard: achievement " + id + " not sent (" + r.error() + ")");
  };
  ServiceHub::Get().http().Get(std::move(put));
}

}  // namespace tq
