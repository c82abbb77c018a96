// torquella-server: the games server. Keeps players, results checked by
// playing their replays, leaderboards and achievements, and serves the
// remote configuration. Started again by itself with --check-replay for
// each replay it checks.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/app/CommandLine.h"
#include "platform/log/Log.h"
#include "server/Database.h"
#include "server/GamesServer.h"
#include "server/LeaderboardStore.h"
#include "server/ReplayCheck.h"
#include "server/ResultVerifier.h"

namespace fs = std::filesystem;
using namespace tq;
using namespace tq::server;

namespace {

// Set by the signal handler and read by the stopper thread in main. A handler may do very little,
// so the stopping itself is left to that thread.
std::atomic<bool> g_stopAsked{false};

void OnSignal(int) { g_stopAsked = true; }

// The link names the running binary however it was started, so the checks run the same program
// even if the shell found it through PATH. Where the link cannot be read, argv0 is made absolute
// against the current folder.
std::string ThisProgram(const char* argv0) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::absolute(argv0).string() : self.string();
}

// Prints its own message on failure, so the caller only has to exit. Broken JSON gives a discarded
// value, not an exception, and is refused by the same test as valid JSON of another kind, such as
// an array.
bool ReadConfig(const std::string& path, nlohmann::json& out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "torquella-server: cannot read the remote configuration %s\n", path.c_str());
    return false;
  }
  out = nlohmann::json::parse(in, nullptr, false);
  if (!out.is_object()) {
    std::fprintf(stderr, "torquella-server: %s is not a JSON object of tuning values\n", path.c_str());
    return false;
  }
  return true;
}

// A whole-number option within [lo, hi]; false (with a message) otherwise.
bool Whole(const CommandLine& cli, const char* name, long long lo, long long hi, long long& out) {
  // An option that was not given leaves `out` untouched, which is how the defaults set in main
  // survive.
  if (!cli.Has(name)) return true;
  const auto v = cli.GetInt(name);
  if (!v || *v < lo || *v > hi) {
    std::fprintf(stderr, "torquella-server: --%s must be a whole number from %lld to %lld\n", name, lo, hi);
    return false;
  }
  out = *v;
  return true;
}

}  // namespace

// Starts things in the order they depend on each other: options and configuration, then the work
// folder, the database and the verifier, and the server last. A mistake on the command line thus
// ends the program before it creates a folder or opens a database.
int main(int argc, char** argv) {
  CommandLine cli("torquella-server");
  cli.Add({"help", "", "show this help and exit"});
  cli.Add({"db", "ADDRESS", "sqlite:PATH (default sqlite:torquella-server.db) or postgresql://USER@HOST/DB"});
  cli.Add({"host", "ADDRESS", "address to listen on (default 127.0.0.1)"});
  cli.Add({"port", "N", "port to listen on (default 8932; 0: any free port, printed at start)"});
  cli.Add({"config", "FILE", "remote configuration to serve: a JSON object of tuning values"});
  cli.Add({"workers", "N", "replays checked at once (default: the cores, less one)"});
  cli.Add({"queue", "N", "results waiting for a check at most; more are answered 503 (default 64)"});
  cli.Add({"threads", "N", "requests served at once (default 16)"});
  cli.Add({"connections", "N", "database connections (default 4)"});
  cli.Add({"max-replay-bytes", "N", "largest replay taken (default 1048576)"});
  cli.Add({"check-seconds", "N", "wall seconds one replay check may take (default 30)"});
  cli.Add({"address-rate", "N", "requests a second from one address (default 20; 0: no limit)"});
  cli.Add({"player-rate", "N", "results a minute from one player (default 12; 0: no limit)"});
  cli.Add({"signup-rate", "N", "new players a minute from one address (default 6; 0: no limit)"});
  cli.Add({"allow-origin", "URL", "the web page origin whose scripts may call the API (the browser build)"});
  cli.Add({"work-dir", "DIR", "folder for replays being checked (default: a new one in the system's temp)"});
  cli.Add({"check-replay", "FILE", "(internal) play one replay headless and print its result line"});
  cli.Add({"data-dir", "DIR", "(internal) the data folder of --check-replay"});
  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "torquella-server: %s\n\n%s", cli.error().c_str(), cli.Usage().c_str());
    // Exit code 2 means a bad command line or configuration; 1 means that the folder, the database
    // or the listening port could not be had.
    return 2;
  }
  if (cli.Has("help")) {
    std::printf("%s", cli.Usage().c_str());
    return 0;
  }
  // Decided before any of the server is set up, so a check process opens no database and no port.
  if (cli.Has("check-replay")) return ReplayCheck::RunHere(cli.Get("check-replay"), cli.Get("data-dir"));

  ServerSettings settings;
  // Kept as long long because that is what Whole writes; it checks the range of a given value
  // before the casts below narrow it.
  long long port = settings.port, workers = std::max(1u, std::thread::hardware_concurrency() - 1), queue = 64,
            threads = settings.requestThreads, connections = 4, maxBytes = 1 << 20, checkSeconds = 30, addressRate = 20,
            playerRate = 12, signupRate = 6;
  // The chain stops at the first option out of range, so one message is printed, not several.
  if (!Whole(cli, "port", 0, 65535, port) || !Whole(cli, "workers", 1, 256, workers) ||
      !Whole(cli, "queue", 1, 100000, queue) || !Whole(cli, "threads", 2, 1024, threads) ||
      !Whole(cli, "connections", 1, 64, connections) || !Whole(cli, "max-replay-bytes", 1024, 32 << 20, maxBytes) ||
      !Whole(cli, "check-seconds", 1, 3600, checkSeconds) || !Whole(cli, "address-rate", 0, 1000000, addressRate) ||
      !Whole(cli, "player-rate", 0, 1000000, playerRate) || !Whole(cli, "signup-rate", 0, 1000000, signupRate))
    return 2;
  settings.host = cli.Get("host", settings.host);
  settings.allowOrigin = cli.Get("allow-origin");
  settings.port = static_cast<int>(port);
  settings.verifyWorkers = static_cast<int>(workers);
  settings.verifyQueue = static_cast<std::size_t>(queue);
  settings.requestThreads = static_cast<int>(threads);
  settings.perAddressPerSecond = static_cast<double>(addressRate);
  // The burst is three seconds of the rate: the default of 20 a second gives 60.
  settings.addressBurst = static_cast<double>(addressRate) * 3;
  settings.postsPerPlayerPerMinute = static_cast<double>(playerRate);
  // Here the burst is a whole minute of the rate: 12 results with the default.
  settings.playerBurst = static_cast<double>(playerRate);
  settings.newPlayersPerAddressPerMinute = static_cast<double>(signupRate);

  nlohmann::json remoteConfig = nlohmann::json::object();
  if (cli.Has("config") && !ReadConfig(cli.Get("config"), remoteConfig)) return 2;

  std::error_code ec;
  fs::path workDir = cli.Get("work-dir");
  // Remembers who owns the folder: one made here is removed at the end, one named with --work-dir
  // stays.
  const bool ownWorkDir = workDir.empty();
  if (ownWorkDir) workDir = fs::temp_directory_path(ec) / ("torquella-server-" + std::to_string(getpid()));
  // A folder that is already there is not an error, so a work folder can be used again.
  fs::create_directories(workDir, ec);
  if (ec) {
    std::fprintf(stderr, "torquella-server: cannot make the folder %s\n", workDir.c_str());
    return 1;
  }

  const std::string address = cli.Get("db", "sqlite:torquella-server.db");
  std::unique_ptr<LeaderboardStore> store;
  try {
    store = std::make_unique<LeaderboardStore>(address, static_cast<int>(connections));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torquella-server: %s\n", e.what());
    return 1;
  }
  Log::Info("Games server: database " + Database::Describe(address));

  ResultVerifier::Settings vs;
  vs.program = ThisProgram(argv[0]);
  vs.workDir = workDir;
  vs.checkSeconds = static_cast<double>(checkSeconds);
  vs.maxReplayBytes = static_cast<std::size_t>(maxBytes);
  // The verifier and the server get the same object, so a replay is judged by the values that are
  // served.
  vs.remoteConfig = remoteConfig;
  ResultVerifier verifier(vs);

  int rc = 0;
  {
    // The block around it destroys the server before the work folder is removed. The store and the
    // verifier are declared outside, so they outlive the server that was given them.
    GamesServer server(settings, *store, verifier, remoteConfig);
    if (!server.Bind()) return 1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a connection that the other side has closed raises SIGPIPE, which by default ends
    // the process; ignored, the write just fails.
    std::signal(SIGPIPE, SIG_IGN);
    // One line on standard output, for scripts that started it on port 0.
    std::printf("listening on http://%s:%d\n", settings.host.c_str(), server.port());
    // Output to a pipe or a file is held back in a buffer, so without the flush a waiting script
    // would not see the port.
    std::fflush(stdout);
    Log::Info("Games server: " + std::to_string(settings.verifyWorkers) + " replay checks at once, queue of " +
              std::to_string(settings.verifyQueue));
    // A stop asked for before the server listens must still end it, so it
    // is asked again until serving is over.
    std::atomic<bool> serving{true};
    std::thread stopper([&] {
      while (serving) {
        // May call Stop many times over, about every 50 ms, until Serve has returned.
        if (g_stopAsked) server.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    server.Serve();
    // Must come before the join, or the stopper would never leave its loop. The join in turn must
    // come before the block ends, since the thread uses server and serving by reference.
    serving = false;
    stopper.join();
  }
  if (ownWorkDir) fs::remove_all(workDir, ec);
  Log::Info("Games server: stopped");
  return rc;
}
