#pragma once
// FetchHttpClient: HTTP GET through the browser (Emscripten's fetch), the
// HTTP client of the browser build. The browser runs the transfers; their
// end is handed to the main thread's queue like the desktop client's, so a
// request's results change only between frames. Addresses on other hosts
// answer only when their server allows the page's origin (CORS); otherwise
// the request ends as a network error and the caller's fallback rules.

#include <memory>

#include "platform/net/HttpClient.h"

namespace tq {

class FetchHttpClient : public HttpClient {
 public:
  explicit FetchHttpClient(std::shared_ptr<MainThreadQueue> mainThread);
  ~FetchHttpClient() override;  // aborts running transfers
  std::shared_ptr<HttpRequest> Get(HttpGet get) override;
  // What the browser believes (navigator.onLine).
  bool InternetReachable() override;

  struct Transfer;

 private:
  std::shared_ptr<MainThreadQueue> mainThread_;
};

}  // namespace tq
