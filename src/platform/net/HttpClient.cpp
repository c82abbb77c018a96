/*
 * Holds the step that completes a request, and a client that answers from a table without any
 * network. The scripted Get turns a table entry into a Result with the same size limit and status
 * rule as a real transfer, then posts it, so the caller has the request before it is done. Entries
 * that never answer wait in pending_ until FinishPending.
 */
#include "platform/net/HttpClient.h"

#include "platform/log/Log.h"
#include "platform/service_hub/MainThreadQueue.h"

namespace tq {

void HttpRequest::Finish(Result r) {
  networkError_ = r.networkError;
  httpError_ = r.httpError;
  responseCode_ = r.responseCode;
  error_ = std::move(r.error);
  body_ = std::move(r.body);
  progress_.store(1.f);
  done_ = true;
}

// --- Scripted double ------------------------------------------------------------

ScriptedHttpClient::ScriptedHttpClient(std::shared_ptr<MainThreadQueue> mainThread)
    : mainThread_(std::move(mainThread)) {}

std::shared_ptr<HttpRequest> ScriptedHttpClient::Get(HttpGet get) {
  requested.push_back(get.url);
  auto request = std::make_shared<HttpRequest>(get.url);
  auto it = answers_.find(get.url);
  // An address without an entry ends as a network error with status 0.
  Answer a = it != answers_.end() ? it->second : Answer{0, "", true, false};
  if (a.neverAnswers) {
    pending_.emplace_back(request, std::move(get));
    return request;
  }
  HttpRequest::Result r;
  r.responseCode = a.status;
  if (a.networkError) {
    r.networkError = true;
    r.error = "no answer";
  } else if (a.body.size() > get.maxBytes) {
    r.networkError = true;
    r.error = "answer larger than " + std::to_string(get.maxBytes) + " bytes";
  } else {
    r.httpError = a.status >= 400;
    r.body.assign(a.body.begin(), a.body.end());
  }
  auto onDone = std::move(get.onDone);
  mainThread_->Post([request, r = std::move(r), onDone = std::move(onDone)]() mutable {
    request->Finish(std::move(r));
    if (onDone) onDone(*request);
  });
  return request;
}

void ScriptedHttpClient::FinishPending() {
  // Emptied before the loop, since a callback may call Get and add to pending_; such new requests
  // wait for the next call.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [request, get] : pending) {
    HttpRequest::Result r;
    r.networkError = true;
    r.error = "timed out";
    request->Finish(std::move(r));
    if (get.onDone) get.onDone(*request);
  }
}

}  // namespace tq
