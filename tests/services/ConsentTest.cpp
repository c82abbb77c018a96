/*
 * Drives the consent scene from loading to its outcome and checks whether the pop-up opens or the
 * game moves on to "ServicesLoader". RunConsent prepares the endpoint, the reachability and the
 * stored answer, loads the scene, and returns an Outcome for the tests to compare. Settings, the
 * service hub and the URL opener are reached through static calls, so each test builds its Harness
 * before touching them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "game_data/LoadingMenu.h"
#include "platform/app/Application.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIButton.h"
#include "services/GDPRManager.h"
#include "services/PrivacyPanel.h"
#include "support/ServiceTestUtil.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

using namespace tq;
using namespace tq::testutil;
using Client::Managers::GDPRManager;

namespace {

// None leaves the host empty in the build and Unreachable points it at port 1 of this machine, so
// in neither case does the test server see a request. Body and HttpError both reach its handler.
enum class Answer { None, Body, HttpError, Unreachable };

// The two flags hold what the last poll saw. The count comes from the server's side, so an attempt
// that finds no server counts as 0.
struct Outcome {
  bool popUp = false;
  bool left = false;  // "ServicesLoader" loaded
  int requests = 0;
};

// Runs the consent scene against a local consent endpoint.
Outcome RunConsent(Answer answer, const std::string& body, bool stored, bool online, Harness& h) {
  // Declared before the server: its handler may still run until the server stops.
  std::atomic<int> requests{0};
  TestServer server;
  server.server().Get("/getconfig/pubvendors", [&](const httplib::Request&, httplib::Response& res) {
    // Counted before the answer is chosen, so a 503 is one request too. The handler runs on a
    // server thread, hence the atomic.
    ++requests;
    if (answer == Answer::HttpError) {
      res.status = 503;
      return;
    }
    res.set_content(body, "application/json");
  });
  ServiceHub& hub = ServiceHub::Get();
  hub.build().Set(build_keys::kConsentHost, answer == Answer::None          ? ""
                                            : answer == Answer::Unreachable ? "http://127.0.0.1:1"
                                                                            : server.base());
  // A cast to a reference throws if the hub holds another kind of client, so a case cannot run on
  // without its override.
  dynamic_cast<CurlHttpClient&>(hub.http()).SetReachabilityOverride(online ? 1 : 0);
  if (stored) Settings::SetInt("GDPR_UserGaveConsent", 1);
  RegisterGameWith(h.engine());
  h.engine().LoadSceneNow("Consent");
  Outcome o;
  // A checked reference: the manager is gone once "ServicesLoader" has loaded.
  Ref<GDPRManager> manager = h.engine().FindObjectOfType<GDPRManager>();
  EXPECT_TRUE(manager);
  // The manager is tested before its pop-up because the reference turns empty once the scene is
  // replaced, and the poll may still run then.
  RunUntilAnswered(h, [&] {
    o.left = h.engine().activeScene() == "ServicesLoader";
    o.popUp = manager && manager->GDPRPopUp && manager->GDPRPopUp->activeSelf();
    return o.left || o.popUp;
  });
  // Two more frames let a surplus request show up in the count; the flags are not read again.
  h.RunFrames(2);
  o.requests = requests.load();
  return o;
}

// Only a stored consent or a clear boolean false from the endpoint lets the game go on. Any other
// answer opens the pop-up, and so does being offline, even though the server would have said
// false.
TEST(ConsentFlow, TableOfAnswers) {
  struct Case {
    const char* name;
    Answer answer;
    std::string body;
    bool stored, online;
    bool popUp;
    int requests;
    // Left empty, it means the log is not checked for that case.
    const char* logLine = "";
  };
  const std::vector<Case> cases = {
      {"consent given before", Answer::Body, R"({"is_request_in_eea_or_unknown": true})", true, true, false, 0},
      {"in the region", Answer::Body, R"({"is_request_in_eea_or_unknown": true})", false, true, true, 1},
      {"outside the region", Answer::Body, R"({"is_request_in_eea_or_unknown": false})", false, true, false, 1},
      {"offline", Answer::Body, R"({"is_request_in_eea_or_unknown": false})", false, false, true, 0},
      {"HTTP error", Answer::HttpError, "", false, true, true, 1, "Consent request failed (HTTP status 503)"},
      {"no answer", Answer::Unreachable, "", false, true, true, 0, "Consent request got no answer"},
      {"not JSON", Answer::Body, "<html>hello</html>", false, true, true, 1},
      {"not an object", Answer::Body, "[false]", false, true, true, 1},
      {"member missing", Answer::Body, R"({"other": false})", false, true, true, 1},
      {"member not boolean", Answer::Body, R"({"is_request_in_eea_or_unknown": "false"})", false, true, true, 1},
      {"no endpoint in the build", Answer::None, "", false, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    const Outcome o = RunConsent(c.answer, c.body, c.stored, c.online, h);
    EXPECT_EQ(o.popUp, c.popUp);
    // Together with the line above, this also fails when the wait ran out with neither result.
    EXPECT_EQ(o.left, !c.popUp);
    EXPECT_EQ(o.requests, c.requests);
    if (*c.logLine) { EXPECT_TRUE(h.log().Contains(LogLevel::Warning, c.logLine)); }
    if (c.popUp) {
      ASSERT_NE(LoadingMenu::Instance(), nullptr);
      EXPECT_FALSE(LoadingMenu::Instance()->sceneObject()->activeSelf());
    }
    // "outside the region" stores nothing, so the next start asks again.
    if (!c.stored) { EXPECT_EQ(Settings::GetInt("GDPR_UserGaveConsent", 0), 0); }
  }
}

TEST(ConsentFlow, RequestAddressAndScreenSetting) {
  Harness h;
  ServiceHub::Get().build().Set(build_keys::kConsentHost, "https://consent.example");
  RegisterGameWith(h.engine());
  h.engine().LoadSceneNow("Consent");
  auto* manager = h.engine().FindObjectOfType<GDPRManager>();
  ASSERT_NE(manager, nullptr);
  // Checked before any frame has run: the address can be asked for as soon as the scene is loaded.
  EXPECT_EQ(manager->requestUrl(), "https://consent.example/getconfig/pubvendors?pubs=" +
                                       ServiceHub::Get().build().Get("publisher_id") + "&es=2&plat=android&v=1.0.6");
  h.RunFrames(1);
  EXPECT_TRUE(Application::screenAlwaysOn());
}

TEST(ConsentFlow, PrivacyPolicyKeepsThePopUpAndAcceptingIsSavedBeforeTheLoad) {
  TempDir dir;
  Engine::Config cfg;
  cfg.dataDir = dir.path();
  Harness h(cfg);
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  // With no host in the build the pop-up opens without a request, so it does not matter that the
  // server inside RunConsent is gone on return.
  Outcome o = RunConsent(Answer::None, "", false, true, h);
  ASSERT_TRUE(o.popUp);
  SceneObject* popUp = h.engine().FindObjectOfType<GDPRManager>()->GDPRPopUp.get();
  popUp->FindDescendant("PrivacyButton")->GetComponent<UIButton>()->Click();
  h.RunFrames(2);
  EXPECT_TRUE(popUp->activeSelf());
  // The policy shipped with the game, in the game: no page is opened.
  PrivacyPanel* policy = PrivacyPanel::Instance();
  ASSERT_NE(policy, nullptr);
  EXPECT_TRUE(policy->shown());
  EXPECT_EQ(policy->visibleRows().front(), "Privacy policy");
  EXPECT_TRUE(opened.empty());
  policy->Close();

  popUp->FindDescendant("AcceptButton")->GetComponent<UIButton>()->Click();
  // Saved at once, before the scene changes at the end of the frame.
  std::ifstream in(dir.path() / "settings.json");
  // The file itself is read, since a value held only in memory would not prove that it was saved.
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\"GDPR_UserGaveConsent\": 1"), std::string::npos) << ss.str();
  EXPECT_TRUE(LoadingMenu::Instance()->sceneObject()->activeSelf());
  h.RunFrames(1);
  EXPECT_EQ(h.engine().activeScene(), "ServicesLoader");
  Application::SetUrlOpener(nullptr);
}

}  // namespace
