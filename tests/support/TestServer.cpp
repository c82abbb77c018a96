/*
 * Serves canned HTTP answers from a second thread while the test runs on its own. Handlers and the
 * test share the hit counts, so both sides take the mutex.
 */
#include "support/TestServer.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace tq::testutil {

struct TestServer::Running {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::map<std::string, int> hits;
};

TestServer::TestServer() : running_(std::make_unique<Running>()) {
  // Binding before the thread starts fixes port_ before a caller can build a URL.
  port_ = running_->server.bind_to_any_port("127.0.0.1");
  running_->thread = std::thread([this] { running_->server.listen_after_bind(); });
  while (!running_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stopping joins the handlers still running, so what they read must outlive
// the server.
TestServer::~TestServer() {
  // listen_after_bind blocks until the server stops, so joining first would hang.
  running_->server.stop();
  if (running_->thread.joinable()) running_->thread.join();
}

httplib::Server& TestServer::server() { return running_->server; }

void TestServer::Text(const std::string& path, int status, std::string body, std::string type) {
  Running* running = running_.get();
  // The handler outlives this call, so it copies the strings.
  running_->server.Get(path, [running, path, status, body, type](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(running->mutex);
      ++running->hits[path];
    }
    res.status = status;
    res.set_content(body, type.c_str());
  });
}

int TestServer::hits(const std::string& path) const {
  std::lock_guard lock(running_->mutex);
  // A path not yet requested gives 0 and, unlike with operator[], gains no entry.
  auto it = running_->hits.find(path);
  return it == running_->hits.end() ? 0 : it->second;
}

}  // namespace tq::testutil
