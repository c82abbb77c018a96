/*
 * Runs each request as a blocking libcurl transfer on its own thread and hands the outcome back
 * through the main-thread queue. Get starts the worker; RunTransfer builds a Result while the
 * callbacks gather the body, enforce the size limit, publish progress and notice an abort; the
 * posted task then calls Finish and after it the completion callback. During a transfer the two
 * threads meet in the request only through its atomic progress and abort flag, so its other fields
 * need no lock. Finished workers stay listed until the next Get or the destructor joins them.
 */
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <mutex>
#include <thread>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/service_hub/MainThreadQueue.h"

// The desktop's HTTP client; the browser build has its own.

namespace tq {

std::unique_ptr<HttpClient> HttpClient::CreatePlatformDefault(std::shared_ptr<MainThreadQueue> mainThread) {
  return std::make_unique<CurlHttpClient>(std::move(mainThread));
}

namespace {

void CurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  HttpRequest* request;
  std::size_t maxBytes;
  std::vector<std::uint8_t> body;
  bool tooLarge = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body never grows past maxBytes even when the server declares
  // no length. With a limit of 100 and 90 bytes held, a chunk of 10 is kept and one of 11 ends the
  // transfer.
  if (t->body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  t->body.insert(t->body.end(), data, data + n);
  return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->request->abort_.load()) return 1;
  // A declared length over the limit stops the transfer early, without waiting for the body to
  // reach it; a non-zero return makes curl give up.
  if (dltotal > 0 && static_cast<std::uint64_t>(dltotal) > t->maxBytes) {
    t->tooLarge = true;
    return 1;
  }
  if (dltotal > 0) {
    const float p = static_cast<float>(static_cast<double>(dlnow) / static_cast<double>(dltotal));
    // Reaching 1 is reserved for the end, delivered on the main thread.
    t->request->progress_.store(p < 0.99f ? p : 0.99f);
  }
  return 0;
}

HttpRequest::Result RunTransfer(HttpRequest& request, const HttpGet& get) {
  HttpRequest::Result r;
  if (!HttpClient::IsHttpAddress(get.url)) {
    r.networkError = true;
    r.error = "only http and https addresses are fetched";
    return r;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.networkError = true;
    r.error = "cannot start a transfer";
    return r;
  }
  Transfer t{&request, get.maxBytes, {}, false};
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, get.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for time-outs, which would be unsafe with transfers on
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Torquella/" TQ_VERSION);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (get.timeoutSeconds > 0.f)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(get.timeoutSeconds * 1000.f));
  curl_slist* headers = nullptr;
  if (get.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, get.method.c_str());
    // curl does not copy this buffer, so get.body must stay unchanged until the transfer ends. The
    // explicit size on the next line lets the body hold NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, get.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(get.body.size()));
    headers = curl_slist_append(headers, ("Content-Type: " + get.contentType).c_str());
  }
  for (const auto& [name, value] : get.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  r.responseCode = status;
  // Checked before rc, because stopping from a callback also makes curl report an error, and its
  // general message would hide the real cause.
  if (t.tooLarge) {
    r.networkError = true;
    r.error = "answer larger than " + std::to_string(get.maxBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    r.networkError = true;
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  } else if (status >= 400) {
    // The body is kept here, so callers can read what the server said about the failure; the
    // network-error branches drop any partial body.
    r.httpError = true;
    r.error = "HTTP status " + std::to_string(status);
    r.body = std::move(t.body);
  } else {
    r.body = std::move(t.body);
  }
  return r;
}

}  // namespace

// Held by unique_ptr, so the raw pointer in the thread stays valid when the workers_ vector
// reallocates or shifts its elements.
struct CurlHttpClient::Worker {
  std::shared_ptr<HttpRequest> request;
  std::thread thread;
  std::atomic<bool> finished{false};
};

CurlHttpClient::CurlHttpClient(std::shared_ptr<MainThreadQueue> mainThread) : mainThread_(std::move(mainThread)) {
  CurlGlobalInit();
}

CurlHttpClient::~CurlHttpClient() { Reap(true); }

// Joins before erasing, since destroying a joinable std::thread ends the program. With `all`, each
// worker is told to abort first, and the join then waits until its progress callback sees the
// flag.
void CurlHttpClient::Reap(bool all) {
  for (auto it = workers_.begin(); it != workers_.end();) {
    Worker& w = **it;
    if (all) w.request->Abort();
    if (all || w.finished.load()) {
      if (w.thread.joinable()) w.thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(HttpGet get) {
  Reap(false);
  auto request = std::make_shared<HttpRequest>(get.url);
  auto worker = std::make_unique<Worker>();
  worker->request = request;
  Worker* raw = worker.get();
  std::weak_ptr<MainThreadQueue> queue = mainThread_;
  mainThread_->BeginWork();
  raw->thread = std::thread([raw, request, get = std::move(get), queue]() mutable {
    HttpRequest::Result result = RunTransfer(*request, get);
    if (auto q = queue.lock()) {
      auto onDone = std::move(get.onDone);
      // The task owns the request and the callback, so it can still run after the client is gone.
      // EndWork follows Post, so the queue is told the work is over only once its result is
      // waiting there.
      q->Post([request, result = std::move(result), onDone = std::move(onDone)]() mutable {
        request->Finish(std::move(result));
        if (onDone) onDone(*request);
      });
      q->EndWork();
    }
    // Must stay the last use of raw: once this is set, Reap may join the thread and free the
    // worker.
    raw->finished.store(true);
  });
  workers_.push_back(std::move(worker));
  return request;
}

// An override of 0 or more decides the answer. Otherwise one running, non-loopback interface with
// an IPv4 or IPv6 address is enough; nothing is sent, so true does not prove that a server can be
// reached.
bool CurlHttpClient::InternetReachable() {
  if (reachability_ >= 0) return reachability_ != 0;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // ifa_addr is null for an interface without an address, so it is tested before sa_family is
    // read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) {
      reachable = true;
      break;
    }
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace tq
