#include "platform/web/FetchHttpClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/service_hub/MainThreadQueue.h"

namespace tq {

struct FetchHttpClient::Transfer {
  std::uint64_t id = 0;
  const FetchHttpClient* client = nullptr;
  std::shared_ptr<MainThreadQueue> queue;
  std::shared_ptr<HttpRequest> request;
  std::function<void(HttpRequest&)> onDone;
  std::size_t maxBytes = 0;
  emscripten_fetch_t* fetch = nullptr;
  bool closing = false;  // our own close is under way: its error call is ours
};

namespace {

// Every transfer in flight, of every client, by id: the browser's
// callbacks and the abort watch find them here.
std::map<std::uint64_t, FetchHttpClient::Transfer*>& Live() {
  static std::map<std::uint64_t, FetchHttpClient::Transfer*> live;
  return live;
}
std::uint64_t g_nextId = 1;
bool g_watching = false;
constexpr int kAbortWatchMs = 100;

// Hands the result to the main thread's queue and forgets the transfer.
void Finish(FetchHttpClient::Transfer* t, HttpRequest::Result r) {
  Live().erase(t->id);
  t->queue->Post([request = t->request, r = std::move(r), onDone = std::move(t->onDone)]() mutable {
    request->Finish(std::move(r));
    if (onDone) onDone(*request);
  });
  delete t;
}

// Ends a transfer with a network error before its answer is complete.
void Abort(FetchHttpClient::Transfer* t, std::string why) {
  t->closing = true;
  emscripten_fetch_close(t->fetch);  // calls the error handler, which leaves the rest to us
  HttpRequest::Result r;
  r.networkError = true;
  r.error = std::move(why);
  Finish(t, std::move(r));
}

std::string TooLarge(std::size_t maxBytes) { return "answer larger than " + std::to_string(maxBytes) + " bytes"; }

void OnSuccess(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchHttpClient::Transfer*>(fetch->userData);
  HttpRequest::Result r;
  r.responseCode = fetch->status;
  if (fetch->numBytes > t->maxBytes) {
    r.networkError = true;
    r.error = TooLarge(t->maxBytes);
  } else if (fetch->data && fetch->numBytes > 0) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(fetch->data);
    r.body.assign(p, p + fetch->numBytes);
  }
  t->closing = true;
  emscripten_fetch_close(fetch);
  Finish(t, std::move(r));
}

void OnError(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchHttpClient::Transfer*>(fetch->userData);
  if (t->closing) return;
  HttpRequest::Result r;
  r.responseCode = fetch->status;
  if (fetch->status >= 400 && fetch->status < 600) {
    r.httpError = true;
    r.error = "HTTP status " + std::to_string(fetch->status);
    if (fetch->data && fetch->numBytes > 0 && fetch->numBytes <= t->maxBytes) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(fetch->data);
      r.body.assign(p, p + fetch->numBytes);
    }
  } else {
    // No answer: offline, refused, timed out, or another host that does not
    // allow this page (CORS).
    r.networkError = true;
    r.responseCode = 0;
    r.error = fetch->statusText[0] ? fetch->statusText : "no answer";
  }
  t->closing = true;
  emscripten_fetch_close(fetch);
  Finish(t, std::move(r));
}

void OnProgress(emscripten_fetch_t* fetch) {
  auto* t = static_cast<FetchHttpClient::Transfer*>(fetch->userData);
  t->fetch = fetch;
  const std::uint64_t loaded = fetch->dataOffset + fetch->numBytes;
  if (fetch->totalBytes > t->maxBytes || loaded > t->maxBytes) return Abort(t, TooLarge(t->maxBytes));
  if (t->request->abort_.load()) return Abort(t, "aborted");
  if (fetch->totalBytes > 0) {
    const float p = static_cast<float>(static_cast<double>(loaded) / static_cast<double>(fetch->totalBytes));
    // Reaching 1 is reserved for the end, delivered on the main thread.
    t->request->progress_.store(std::min(p, 0.99f));
  }
}

// Abort() of a request that receives nothing takes effect within a tenth of
// a second, not only at its next progress event.
void WatchAborts(void*) {
  std::vector<FetchHttpClient::Transfer*> aborted;
  for (const auto& [id, t] : Live())
    if (t->fetch && t->request->abort_.load()) aborted.push_back(t);
  for (auto* t : aborted) Abort(t, "aborted");
  g_watching = !Live().empty();
  if (g_watching) emscripten_async_call(WatchAborts, nullptr, kAbortWatchMs);
}

}  // namespace

std::unique_ptr<HttpClient> HttpClient::CreatePlatformDefault(std::shared_ptr<MainThreadQueue> mainThread) {
  return std::make_unique<FetchHttpClient>(std::move(mainThread));
}

FetchHttpClient::FetchHttpClient(std::shared_ptr<MainThreadQueue> mainThread) : mainThread_(std::move(mainThread)) {}

FetchHttpClient::~FetchHttpClient() {
  std::vector<Transfer*> mine;
  for (const auto& [id, t] : Live())
    if (t->client == this && t->fetch) mine.push_back(t);
  for (auto* t : mine) Abort(t, "aborted");
  for (const auto& [id, t] : Live())
    if (t->client == this) t->client = nullptr;
}

std::shared_ptr<HttpRequest> FetchHttpClient::Get(HttpGet get) {
  auto request = std::make_shared<HttpRequest>(get.url);
  auto* t = new Transfer();
  t->id = g_nextId++;
  t->client = this;
  t->queue = mainThread_;
  t->request = request;
  t->onDone = std::move(get.onDone);
  t->maxBytes = get.maxBytes;
  Live()[t->id] = t;
  if (!IsHttpAddress(get.url)) {
    HttpRequest::Result r;
    r.networkError = true;
    r.error = "only http and https addresses are fetched";
    Finish(t, std::move(r));
    return request;
  }

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, get.method.c_str(), sizeof attr.requestMethod - 1);
  // The browser reads the body and the headers when the fetch starts.
  std::vector<std::string> headerText;
  if (get.method != "GET") headerText.insert(headerText.end(), {"Content-Type", get.contentType});
  for (const auto& [name, value] : get.headers) headerText.insert(headerText.end(), {name, value});
  std::vector<const char*> headers;
  for (const std::string& h : headerText) headers.push_back(h.c_str());
  headers.push_back(nullptr);
  if (headerText.size() > 0) attr.requestHeaders = headers.data();
  if (get.method != "GET") {
    attr.requestData = get.body.data();
    attr.requestDataSize = get.body.size();
  }
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.onprogress = OnProgress;
  attr.userData = t;
  if (get.timeoutSeconds > 0.f) attr.timeoutMSecs = static_cast<std::uint32_t>(get.timeoutSeconds * 1000.f);
  const std::uint64_t id = t->id;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, get.url.c_str());
  // The browser may have answered at once (a refused address): then the
  // transfer is gone already.
  if (auto it = Live().find(id); it != Live().end()) {
    if (!fetch) {
      HttpRequest::Result r;
      r.networkError = true;
      r.error = "the browser could not start the request";
      Finish(it->second, std::move(r));
    } else {
      it->second->fetch = fetch;
    }
  }
  if (!g_watching && !Live().empty()) {
    g_watching = true;
    emscripten_async_call(WatchAborts, nullptr, kAbortWatchMs);
  }
  return request;
}

bool FetchHttpClient::InternetReachable() { return EM_ASM_INT(return Module['torquella'].online()) != 0; }

}  // namespace tq
