#pragma once
// cpp-httplib on 127.0.0.1, on a free port, serving on its own thread. Only
// the tests that register handlers of their own include <httplib.h>.

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace tq::testutil {

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  httplib::Server& server();
  std::string url(const std::string& path) const { return base() + path; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Answers GET `path` with a fixed status and body.
  void Text(const std::string& path, int status, std::string body, std::string type = "application/json");
  // How many requests the Text answer of `path` has had.
  int hits(const std::string& path) const;

 private:
  struct Running;
  std::unique_ptr<Running> running_;
  int port_ = 0;
};

}  // namespace tq::testutil
