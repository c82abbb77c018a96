#pragma once
// HTTP requests: GET of text and pictures, and small POST and PUT bodies. Transfers run on worker threads; their end
// is delivered on the main thread (through the service hub's queue), so a
// request's results change only between frames and callers simply poll
// isDone() from a routine or wait for the completion callback.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tq {

class MainThreadQueue;

class HttpRequest {
 public:
  explicit HttpRequest(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  // Set on the main thread when the transfer has ended (any way).
  bool isDone() const { return done_; }
  // 0..1 while downloading (0 when the size is unknown); 1 once done.
  float downloadProgress() const { return done_ ? 1.f : progress_.load(); }
  // No answer: refused address, no connection, time-out, size limit, abort.
  bool isNetworkError() const { return networkError_; }
  // An answer with a status of 400 or more.
  bool isHttpError() const { return httpError_; }
  long responseCode() const { return responseCode_; }
  const std::string& error() const { return error_; }
  const std::vector<std::uint8_t>& bytes() const { return body_; }
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  // Asks a running transfer to stop; it then ends with a network error.
  void Abort() { abort_.store(true); }

  // --- filled by the client that runs the request ---
  struct Result {
    bool networkError = false;
    bool httpError = false;
    long responseCode = 0;
    std::string error;
    std::vector<std::uint8_t> body;
  };
  void Finish(Result r);  // main thread
  std::atomic<float> progress_{0.f};
  std::atomic<bool> abort_{false};

 private:
  std::string url_;
  bool done_ = false;
  bool networkError_ = false;
  bool httpError_ = false;
  long responseCode_ = 0;
  std::string error_;
  std::vector<std::uint8_t> body_;
};

struct HttpGet {
  std::string url;
  // A request that sends something: "POST" or "PUT" with its body.
  std::string method = "GET";
  std::string body;
  std::string contentType = "application/octet-stream";
  std::vector<std::pair<std::string, std::string>> headers;
  float timeoutSeconds = 0.f;                 // 0: no time-out
  std::size_t maxBytes = 4u * 1024u * 1024u;  // larger answers end as a network error
  std::function<void(HttpRequest&)> onDone;   // main thread, after isDone() turns true
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::shared_ptr<HttpRequest> Get(HttpGet get) = 0;
  // Whether the device has a network connection other than loopback.
  virtual bool InternetReachable() = 0;

  // The client of the platform the program is built for (libcurl on the
  // desktop, the browser's own fetch in the browser build).
  static std::unique_ptr<HttpClient> CreatePlatformDefault(std::shared_ptr<MainThreadQueue> mainThread);
  // Only these are fetched.
  static bool IsHttpAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  }
};

// The desktop's client: libcurl on a worker thread per transfer. Only http
// and https addresses are fetched (also after redirects).
class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(std::shared_ptr<MainThreadQueue> mainThread);
  ~CurlHttpClient() override;  // aborts and joins running transfers
  std::shared_ptr<HttpRequest> Get(HttpGet get) override;
  bool InternetReachable() override;

  // Reachability answer for tests and offline runs; unset: ask the system.
  void SetReachabilityOverride(int reachable) { reachability_ = reachable; }

 private:
  struct Worker;
  void Reap(bool all);
  std::shared_ptr<MainThreadQueue> mainThread_;
  std::vector<std::unique_ptr<Worker>> workers_;
  int reachability_ = -1;
};

// A double for tests: answers come from a table, one frame later (or when
// the test says), on the main thread.
class ScriptedHttpClient : public HttpClient {
 public:
  struct Answer {
    long status = 200;
    std::string body;
    bool networkError = false;
    bool neverAnswers = false;  // stays pending until Abort or FinishPending
  };
  explicit ScriptedHttpClient(std::shared_ptr<MainThreadQueue> mainThread);
  std::shared_ptr<HttpRequest> Get(HttpGet get) override;
  bool InternetReachable() override { return reachable; }

  void SetAnswer(const std::string& url, Answer a) { answers_[url] = std::move(a); }
  // Finishes every pending request as a network error (time-out).
  void FinishPending();

  bool reachable = true;
  std::vector<std::string> requested;  // addresses asked, in order

 private:
  std::shared_ptr<MainThreadQueue> mainThread_;
  std::map<std::string, Answer> answers_;
  std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpGet>> pending_;
};

}  // namespace tq
