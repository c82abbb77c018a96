#pragma once
// The games server binary started by a test on 127.0.0.1 and a free port,
// with a temporary SQLite file, or the database TQ_SERVER_TEST_DB names
// (the server check runs the suite again against PostgreSQL that way).
// Stopped at the end of scope.

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/Database.h"
#include "support/TempDir.h"

extern char** environ;

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> extra = {}) : extra_(std::move(extra)) {
    const char* db = std::getenv("TQ_SERVER_TEST_DB");
    address_ = db && *db ? db : "sqlite:" + (dir_.path() / "server.db").string();
    // A shared PostgreSQL database starts each server empty (tests that
    // use it run one after the other).
    if (address_.rfind("sqlite:", 0) != 0)
      tq::server::Database::Open(address_)->Script("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    Start(0);
  }
  // Started again on the same port and database, after Stop.
  void Restart() {
    Stop();
    Start(port_);
  }
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& database() const { return address_; }
  std::string Log() const {
    std::ifstream in(dir_.path() / "server.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    return c;
  }
  // A new player: its id and token.
  std::pair<long long, std::string> NewPlayer(const std::string& name) const {
    auto c = Client();
    const auto r = c.Post("/v1/players", nlohmann::json{{"name", name}}.dump(), "application/json");
    if (!r || r->status != 201) return {0, ""};
    const auto doc = nlohmann::json::parse(r->body);
    return {doc["player"].get<long long>(), doc["token"].get<std::string>()};
  }

 private:
  void Start(int port) {
    std::vector<std::string> args = {TQ_SERVER_BINARY,
                                     "--port",
                                     std::to_string(port),
                                     "--db",
                                     address_,
                                     "--workers",
                                     "2",
                                     "--work-dir",
                                     (dir_.path() / "work").string()};
    args.insert(args.end(), extra_.begin(), extra_.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string log = (dir_.path() / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    port_ = 0;
    if (f && std::fgets(line, sizeof line, f)) {
      const std::string text = line;
      const auto colon = text.rfind(':');
      port_ = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
    }
    if (f) std::fclose(f);
  }

  TempDir dir_;
  std::vector<std::string> extra_;
  std::string address_;
  pid_t pid_ = -1;
  int port_ = 0;
};
