/*
 * Tests the HTTP client against a local server, and then the scripted client that other tests can
 * put in its place. With both, a request is handed back at once and is finished only by a later
 * frame on the main thread, so the tests run frames until isDone() holds. Along the way they fix
 * what counts as a network error and what as an HTTP error.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/service_hub/ServiceHub.h"
#include "support/ServiceTestUtil.h"
#include "support/TestServer.h"

using namespace tq;
using namespace tq::testutil;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Text("/hello", 200, "hello world", "text/plain");
    server.Text("/missing", 404, "nope", "text/plain");
    // The delay of 1.5 s is longer than the 0.3 s time-out in the table, so that request has to
    // give up first.
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server.Text("/big", 200, std::string(100000, 'x'), "text/plain");
  }

  std::shared_ptr<HttpRequest> GetAndWait(HttpGet get) {
    // The request is shared, so it can still be read after the wait; the frames run below are what
    // deliver its completion.
    auto r = ServiceHub::Get().http().Get(std::move(get));
    EXPECT_TRUE(RunUntilAnswered(h, [&] { return r->isDone(); }));
    return r;
  }

  Harness h;
  TestServer server;
};

// The two kinds of error exclude each other. A 404 is an HTTP error that keeps its status and
// body, while a time-out, an oversized body, a closed port or a scheme other than http is a
// network error.
TEST_F(HttpClientTest, OutcomesOfOneGet) {
  struct Case {
    const char* name;
    std::string url;
    float timeout;
    std::size_t maxBytes;
    bool networkError, httpError;
    long status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"answer", server.url("/hello"), 5.f, 1024, false, false, 200, "hello world"},
      {"http error", server.url("/missing"), 5.f, 1024, false, true, 404, "nope"},
      {"time-out", server.url("/slow"), 0.3f, 1024, true, false, 0, ""},
      {"over the size limit", server.url("/big"), 5.f, 1000, true, false, 200, ""},
      {"closed port", "http://127.0.0.1:1/x", 5.f, 1024, true, false, 0, ""},
      {"not http", "file:///etc/hostname", 5.f, 1024, true, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpGet get;
    get.url = c.url;
    get.timeoutSeconds = c.timeout;
    get.maxBytes = c.maxBytes;
    auto r = GetAndWait(std::move(get));
    EXPECT_EQ(r->isNetworkError(), c.networkError) << r->error();
    EXPECT_EQ(r->isHttpError(), c.httpError);
    // After a network error the status is not compared, so the 200 in the size-limit row is not
    // checked.
    if (!c.networkError) { EXPECT_EQ(r->responseCode(), c.status); }
    if (!c.body.empty()) { EXPECT_EQ(r->text(), c.body); }
    // Progress reads 1 after failures too, so it says that the request ended, not that it
    // succeeded.
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.f);
  }
}

TEST_F(HttpClientTest, CompletionRunsOnTheMainThreadDuringAFrame) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id calledOn;
  bool sawDoneInCallback = false;
  HttpGet get;
  get.url = server.url("/hello");
  get.onDone = [&](HttpRequest& r) {
    calledOn = std::this_thread::get_id();
    sawDoneInCallback = r.isDone();
  };
  auto r = ServiceHub::Get().http().Get(std::move(get));
  // Not done before a frame has run, even once the answer is waiting.
  ServiceHub::Get().mainThread()->WaitForAnswers(std::chrono::seconds(30));
  // The answer has arrived but sits in the main-thread queue, and the request does not count as
  // done until a frame empties it.
  EXPECT_FALSE(ServiceHub::Get().mainThread()->empty());
  EXPECT_FALSE(r->isDone());
  ASSERT_TRUE(RunUntilAnswered(h, [&] { return r->isDone(); }));
  EXPECT_EQ(calledOn, mainThread);
  EXPECT_TRUE(sawDoneInCallback);
}

TEST_F(HttpClientTest, AbortedTransferEndsAsNetworkError) {
  HttpGet get;
  get.url = server.url("/slow");
  auto r = ServiceHub::Get().http().Get(std::move(get));
  // Aborting does not finish the request on the spot as far as callers may assume; they still wait
  // for isDone() and then see a network error.
  r->Abort();
  ASSERT_TRUE(RunUntilAnswered(h, [&] { return r->isDone(); }));
  EXPECT_TRUE(r->isNetworkError());
}

TEST(HttpReachability, OverrideAnswers) {
  Harness h;
  auto queue = ServiceHub::Get().mainThread();
  CurlHttpClient client(queue);
  client.SetReachabilityOverride(0);
  EXPECT_FALSE(client.InternetReachable());
  client.SetReachabilityOverride(1);
  EXPECT_TRUE(client.InternetReachable());
}

}  // namespace

namespace {

TEST(ScriptedHttpClientTest, AnswersFromItsTableOnALaterFrame) {
  Harness h;
  auto* http = ServiceHub::Get().SetHttp(std::make_unique<ScriptedHttpClient>(ServiceHub::Get().mainThread()));
  http->SetAnswer("http://a/", {200, "body"});
  http->SetAnswer("http://b/", {500, "err"});
  // The last flag keeps this request open through the frame that answers the others.
  http->SetAnswer("http://slow/", {200, "", false, true});
  HttpGet a, b, c, d;
  a.url = "http://a/";
  b.url = "http://b/";
  c.url = "http://slow/";
  d.url = "http://unknown/";
  auto ra = http->Get(a), rb = http->Get(b), rc = http->Get(c), rd = http->Get(d);
  EXPECT_FALSE(ra->isDone());
  h.RunFrames(1);
  EXPECT_EQ(ra->text(), "body");
  EXPECT_TRUE(rb->isHttpError());
  // An address missing from the table ends as a network error.
  EXPECT_TRUE(rd->isNetworkError());
  EXPECT_FALSE(rc->isDone());
  // Ends the open request without another frame, as a network error.
  http->FinishPending();
  EXPECT_TRUE(rc->isNetworkError());
  // Addresses are recorded whether or not the table has an answer for them.
  EXPECT_EQ(http->requested.size(), 4u);
}

}  // namespace
