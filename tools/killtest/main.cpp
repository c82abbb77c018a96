// Kill test: runs the game headless with the built-in player (consent,
// menu, race, menu, race ...) in one data directory and SIGKILLs it again
// and again: at random moments, and at the moments around the saves (a win
// paid, the finish pop-up left for the menu, the menu built). After every
// kill the files of the data directory must parse, the coins, the win count
// and every opened track or car must be where they were or further, and
// every win the game showed before the kill must be stored. Every replay
// file left must play as recorded or be refused with a line saying why.
//
//   torquella_killtest --game PATH --kills N [--seed S] [--data-dir DIR]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// Where the kill lands: a random moment of the run, or a little after a log
// line that comes just before or just after a save.
struct Moment {
  const char* name;
  const char* line;  // nullptr: a random moment
  int maxDelayMs;    // after the line (or after the start)
};
constexpr Moment kMoments[] = {
    {"random moment", nullptr, 12000},
    {"win paid and saved", "Race result:", 40},
    {"leaving the finish pop-up", "pressing the finish pop-up's", 150},
    {"menu built and saved", "Scene Menu loaded", 40},
    {"consent accepted", "Scene ServicesLoader loaded", 60},
};

struct Game {
  pid_t pid = -1;
  int log = -1;
  std::string seen;
};

Game Start(const std::string& game, const fs::path& dir, unsigned seed) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  Game g;
  g.pid = fork();
  if (g.pid == 0) {
    dup2(fds[1], 2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(fds[0]);
    close(fds[1]);
    const std::string seedText = std::to_string(seed), dirText = dir.string();
    execl(game.c_str(), game.c_str(), "--headless", "--autoplay", "--frames", "2000000", "--seed", seedText.c_str(),
          "--data-dir", dirText.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  g.log = fds[0];
  fcntl(g.log, F_SETFL, O_NONBLOCK);
  return g;
}

// Reads the log until `line` shows (or the time is up); false at the end.
bool WaitFor(Game& g, const char* line, Clock::time_point until) {
  std::size_t from = g.seen.size();
  for (;;) {
    if (line && g.seen.find(line, from > 200 ? from - 200 : 0) != std::string::npos) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return !line;
    pollfd p{g.log, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 200))) <= 0) continue;
    char buf[8192];
    const ssize_t n = read(g.log, buf, sizeof buf);
    if (n == 0) return false;  // the game ended by itself
    if (n > 0) {
      from = g.seen.size();
      g.seen.append(buf, static_cast<std::size_t>(n));
    }
  }
}

struct Progress {
  std::map<std::string, long long> values;  // counts and opened tracks and cars
  long long operator[](const std::string& key) const {
    const auto it = values.find(key);
    return it == values.end() ? 0 : it->second;
  }
};

bool Monotone(const std::string& key) {
  for (const char* prefix : {"SavedCash", "RaceWon", "TrackRaceLock", "TrackTimeLock", "CarLock", "CarReward"})
    if (key.rfind(prefix, 0) == 0) return true;
  return false;
}

std::optional<json> Parse(const fs::path& file, std::string& problem) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return json::object();  // not written yet
  std::string text((std::istreambuf_iterator<char>(in)), {});
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    problem = file.filename().string() + " does not parse (" + std::to_string(text.size()) + " bytes)";
    return std::nullopt;
  }
  return doc;
}

// What the races of this run reported as won: the coins after the win and
// the track it opened (the finish pop-up shows them once they are paid).
struct Earned {
  long long coins = -1;
  std::vector<std::string> opened;
};

Earned EarnedIn(const std::string& log) {
  Earned e;
  const std::string tag = "Race result: ";
  for (std::size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
    const std::size_t end = log.find('\n', at);
    if (end == std::string::npos) break;  // the line was cut by the kill
    const json r = json::parse(log.substr(at + tag.size(), end - at - tag.size()), nullptr, false);
    if (r.is_discarded() || !r.value("won", false)) continue;
    e.coins = std::max(e.coins, r.value("coins_after", -1LL));
    if (r.contains("lock_key") && r["lock_key"].is_string()) e.opened.push_back(r["lock_key"]);
  }
  return e;
}

// Empty when the data directory is sound, nothing went backwards and every
// win shown is stored.
std::string Check(const fs::path& dir, Progress& best, const Earned& earned) {
  std::string problem;
  const auto settings = Parse(dir / "settings.json", problem);
  if (!settings) return problem;
  for (const char* other : {"games.json", "notifications.json"})
    if (!Parse(dir / other, problem)) return problem;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos)
      return "the game found an unreadable file: " + e.path().filename().string();
  for (const auto& [key, value] : settings->items()) {
    if (!value.is_number_integer()) return "settings.json: " + key + " is not a whole number";
    if (!Monotone(key)) continue;
    const long long v = value.get<long long>();
    auto it = best.values.find(key);
    if (it != best.values.end() && v < it->second)
      return key + " went back from " + std::to_string(it->second) + " to " + std::to_string(v);
    best.values[key] = v;
  }
  for (const auto& [key, v] : best.values)
    if (!settings->contains(key)) return key + " (" + std::to_string(v) + ") was lost";
  if (earned.coins > best["SavedCash"])
    return "a win showed " + std::to_string(earned.coins) + " coins, the store holds " +
           std::to_string(best["SavedCash"]);
  for (const auto& key : earned.opened)
    if (best[key] != 1) return "a win opened " + key + ", the store does not hold it";
  return {};
}

// Every replay file a kill left, not seen before, played by the game in a
// data directory of its own: to its recorded result (or the end of an
// unfinished recording), or refused with a line that says why. Empty when
// each one was.
std::string CheckReplays(const std::string& game, const fs::path& dir, std::set<std::string>& seen) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir / "replays", ec)) {
    const fs::path& file = e.path();
    if (file.extension() != ".tqreplay") continue;
    const std::string id = file.filename().string() + "@" + std::to_string(fs::file_size(file, ec)) + "@" +
                           std::to_string(fs::last_write_time(file, ec).time_since_epoch().count());
    if (!seen.insert(id).second) continue;
    std::string tmpl = (fs::temp_directory_path() / "torquella-killtest-replay-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return "no folder to play a replay in";
    const fs::path play = tmpl;
    const fs::path log = play / "log.txt";
    const std::string cmd = "timeout 300 '" + game + "' --headless --autoplay --replay '" + file.string() +
                            "' --data-dir '" + play.string() + "' >/dev/null 2>'" + log.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(play, ec);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const bool played = code == 0 && (text.find("Replay: finished as recorded") != std::string::npos ||
                                      text.find("Replay: end of the recording") != std::string::npos);
    const bool refused = code == 1 && (text.find("error: The replay ") != std::string::npos ||
                                       text.find("error: This replay ") != std::string::npos);
    if (!played && !refused)
      return "the replay " + file.filename().string() + " was neither played as recorded nor refused (exit " +
             std::to_string(code) + ")";
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::string game;
  int kills = 0;
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  fs::path dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--game") game = v;
    else if (a == "--kills") kills = std::atoi(v.c_str());
    else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
    else if (a == "--data-dir") dir = v;
  }
  if (game.empty() || kills <= 0) {
    std::fprintf(stderr, "usage: torquella_killtest --game PATH --kills N [--seed S] [--data-dir DIR]\n");
    return 2;
  }
  bool ownDir = false;
  if (dir.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "torquella-killtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    dir = tmpl;
    ownDir = true;
  }
  std::printf("kill test: %d kills, seed %u, data in %s\n", kills, seed, dir.c_str());
  std::mt19937 rng(seed);
  Progress best;
  std::set<std::string> replaysSeen;
  std::map<std::string, int> byMoment;
  int missed = 0;
  const auto started = Clock::now();
  for (int k = 1; k <= kills; ++k) {
    const Moment& m = kMoments[rng() % (sizeof kMoments / sizeof kMoments[0])];
    const int delay = static_cast<int>(rng() % static_cast<unsigned>(m.maxDelayMs + 1));
    Game g = Start(game, dir, rng());
    const auto start = Clock::now();
    bool hit = true;
    if (m.line) hit = WaitFor(g, m.line, start + std::chrono::seconds(90));
    else WaitFor(g, nullptr, start + std::chrono::milliseconds(delay));
    if (m.line && hit) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(g.pid, SIGKILL);
    int status = 0;
    waitpid(g.pid, &status, 0);
    close(g.log);
    if (!hit) ++missed;  // the line never came: killed anyway, after 90 s
    if (!WIFSIGNALED(status)) {
      std::printf("kill %d: the game ended by itself (status %d) before the kill\n", k, status);
      return 1;
    }
    ++byMoment[m.name];
    std::string problem = Check(dir, best, EarnedIn(g.seen));
    if (problem.empty()) problem = CheckReplays(game, dir, replaysSeen);
    if (!problem.empty()) {
      std::printf("kill %d (%s + %d ms): %s\n", k, m.name, delay, problem.c_str());
      return 1;
    }
    if (k % 100 == 0 || k == kills)
      std::printf("kill %d: coins %lld, wins %lld\n", k, best["SavedCash"], best["RaceWon"]);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("kill test passed: %d kills in %.0f s (", kills, seconds);
  bool first = true;
  for (const auto& [name, n] : byMoment) {
    std::printf("%s%d at %s", first ? "" : ", ", n, name.c_str());
    first = false;
  }
  std::printf(
      "; %d lines not reached), 0 torn files, %zu replay files played or refused, coins %lld and wins %lld "
      "never went back\n",
      missed, replaysSeen.size(), best["SavedCash"], best["RaceWon"]);
  if (ownDir) fs::remove_all(dir);
  return 0;
}
