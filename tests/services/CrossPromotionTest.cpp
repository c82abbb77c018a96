/*
 * Tests the switcher that downloads the pictures named in the remote configuration and shows them
 * in turn. A fixed configuration supplies the items, a local server supplies pictures or failures,
 * and Downloaded polls until an item is on show or the switcher is gone. The tests then run frames
 * by count to move the rotation on, so their numbers rest on 60 frames a second.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/app/Application.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UIImage.h"
#include "services/CrossPromotionAdSwitch.h"
#include "support/Pictures.h"
#include "support/ServiceTestUtil.h"
#include "support/TestServer.h"

using namespace tq;
using namespace tq::testutil;

namespace {

// Members are destroyed in reverse order: the server stops before `release` and the harness go.
// `config` is not owned here; the hub holds the object.
class CrossPromotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hub takes the object over, and the returned pointer lets each test change the values
    // afterwards.
    config = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
    server.Text("/a.png", 200, pictures::Png(4, 4, 0x0a0a0aff), "image/png");
    server.Text("/b.jpg", 200, pictures::Jpeg(8, 2, 0xc8c8c8ff), "image/jpeg");
    server.Text("/missing.png", 404, "gone", "text/plain");
    server.Text("/text.png", 200, "this is not a picture", "image/png");
    server.Text("/huge.png", 200, std::string(CrossPromotionAdSwitch::kMaxPictureBytes + 10, 'x'), "image/png");
    Application::SetUrlOpener([](const std::string&) { return true; });
    // The record of opened addresses is static, so entries of an earlier test could otherwise pass
    // for this one's.
    Application::ClearOpenedUrls();
  }
  void TearDown() override {
    release = true;  // lets a stalled handler answer, so the server can stop
    Application::SetUrlOpener(nullptr);
  }

  // Builds the switcher with items "tapN|picture" for the given pictures.
  CrossPromotionAdSwitch* Make(const std::vector<std::string>& pictures, int type = 1, std::string raw = "") {
    std::string value = raw;
    for (std::size_t i = 0; i < pictures.size(); ++i)
      value +=
          (i ? "#" : "") + std::string("https://store.example/") + std::to_string(i) + "|" + server.url(pictures[i]);
    // Both values are in place before the component is created, so it finds them however early it
    // reads them.
    config->values["ads_crosspromo"] = value;
    config->values["type_crosspromotion"] = std::int64_t{type};
    root = SceneObject::Create("CrossPromotion");
    auto* sw = root->AddComponent<CrossPromotionAdSwitch>();
    SceneObject* circle = SceneObject::Create("Circle", root.get());
    sw->_imageAdCircle = circle->AddComponent<UIImage>();
    sw->CircleObj = circle;
    // Both holders start inactive, so finding one active later proves that the switcher turned it
    // on.
    circle->SetActive(false);
    SceneObject* banner = SceneObject::Create("Banner", root.get());
    sw->_imageAdBanner = banner->AddComponent<UIImage>();
    sw->BannerObj = banner;
    banner->SetActive(false);
    return sw;
  }

  // Also true once the switcher has been destroyed, which ends the wait early when no picture
  // could be used.
  bool Downloaded(CrossPromotionAdSwitch* sw) {
    Ref<CrossPromotionAdSwitch> ref(sw);
    return RunUntilAnswered(h, [&] { return !ref || !ref->_actualItem.url.empty(); });
  }

  Harness h;
  // Read by the server's handlers: declared before the server, so it lives
  // until the server has stopped and joined them.
  std::atomic<bool> release{false};
  TestServer server;
  FixedRemoteConfig* config = nullptr;
  Ref<SceneObject> root;
};

// After 170 frames (about 2.8 s) the first item is still up; after 190 (about 3.2 s) the second
// is. Another 180 make 370 (about 6.2 s), and the first is back. The widths 4 and 8 tell the two
// pictures apart.
TEST_F(CrossPromotionTest, RotatesEveryThreeSecondsInDownloadOrder) {
  auto* sw = Make({"/a.png", "/b.jpg"});
  ASSERT_TRUE(Downloaded(sw));
  EXPECT_EQ(sw->_actualItem.url, "https://store.example/0");
  EXPECT_TRUE(sw->CircleObj->activeSelf());
  EXPECT_FALSE(sw->BannerObj->activeSelf());
  EXPECT_EQ(sw->_imageAdCircle->texture->width(), 4);
  h.RunFrames(170);
  EXPECT_EQ(sw->_actualItem.url, "https://store.example/0");
  h.RunFrames(20);
  EXPECT_EQ(sw->_actualItem.url, "https://store.example/1");
  EXPECT_EQ(sw->_imageAdCircle->texture->width(), 8);
  sw->GoForAd();  // the tap opens the item now on show
  ASSERT_FALSE(Application::openedUrls().empty());
  EXPECT_EQ(Application::openedUrls().back(), "https://store.example/1");
  h.RunFrames(180);
  EXPECT_EQ(sw->_actualItem.url, "https://store.example/0");
}

TEST_F(CrossPromotionTest, PicturesThatCannotBeShownAreLeftOut) {
  // A server that accepts the request and then sends nothing.
  server.server().Get("/stalled.png", [this](const httplib::Request&, httplib::Response& res) {
    // Holds the answer back for up to 1000 × 10 ms, about 10 s, well past the one-second picture
    // time-out set below. TearDown cuts the wait short.
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content(pictures::Png(2, 2, 0xffffffffu), "image/png");
  });
  struct Case {
    const char* name;
    std::string bad;
  };
  for (const Case& c : std::vector<Case>{{"HTTP error", "/missing.png"},
                                         {"not a picture", "/text.png"},
                                         {"over the size limit", "/huge.png"},
                                         {"no server", "http://127.0.0.1:1/x.png"},
                                         {"stalled server", "/stalled.png"}}) {
    SCOPED_TRACE(c.name);
    // Finding "http" at position 0 marks a full address, which is kept; a bare path gets the test
    // server's address in front.
    std::string bad = c.bad.rfind("http", 0) == 0 ? c.bad : server.url(c.bad);
    config->values["ads_crosspromo"] =
        "https://store.example/bad|" + bad + "#https://store.example/good|" + server.url("/b.jpg");
    config->values["type_crosspromotion"] = std::int64_t{2};
    SceneObject* obj = SceneObject::Create("CrossPromotion");
    auto* sw = obj->AddComponent<CrossPromotionAdSwitch>();
    sw->pictureTimeoutSeconds = 1.f;
    SceneObject* banner = SceneObject::Create("Banner", obj);
    sw->_imageAdBanner = banner->AddComponent<UIImage>();
    sw->BannerObj = banner;
    banner->SetActive(false);
    ASSERT_TRUE(Downloaded(sw));
    EXPECT_EQ(sw->_actualItem.url, "https://store.example/good");
    EXPECT_TRUE(banner->activeSelf());
    // 200 frames are more than one three-second turn, so the rotation has come round to the only
    // item left.
    h.RunFrames(200);
    EXPECT_EQ(sw->_actualItem.url, "https://store.example/good");  // shown again and again
    h.engine().DestroyImmediate(obj);
  }
}

// With no usable picture the switcher removes its whole scene object, which is why `root` turns
// empty as well.
TEST_F(CrossPromotionTest, AllPicturesFailingRemovesTheSwitcher) {
  auto* sw = Make({"/missing.png", "/text.png"});
  Ref<CrossPromotionAdSwitch> ref(sw);
  ASSERT_TRUE(RunUntilAnswered(h, [&] { return !ref; }));
  EXPECT_FALSE(root);
}

TEST_F(CrossPromotionTest, ItemsWithoutSeparatorAreLeftOut) {
  // Splitting at '#' gives "A1|P1|extra", "nothing", "", "A2|P2" and "". A third field is dropped,
  // a piece without '|' is logged and left out, and empty pieces yield no item.
  const auto items = CrossPromotionAdSwitch::ParseItems("A1|P1|extra#nothing##A2|P2#");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].url, "A1");
  EXPECT_EQ(items[0].urlImage, "P1");
  EXPECT_EQ(items[1].url, "A2");
  EXPECT_EQ(items[1].urlImage, "P2");
  EXPECT_TRUE(h.log().Contains("Cross-promotion item 'nothing' has no '|'"));
}

// Type 0 turns on neither holder, yet after 190 frames the second item is the current one.
TEST_F(CrossPromotionTest, TypeNoneShowsNothingButStillRotates) {
  auto* sw = Make({"/a.png", "/b.jpg"}, 0);
  ASSERT_TRUE(Downloaded(sw));
  EXPECT_FALSE(sw->CircleObj->activeSelf());
  EXPECT_FALSE(sw->BannerObj->activeSelf());
  h.RunFrames(190);
  EXPECT_EQ(sw->_actualItem.url, "https://store.example/1");
  sw->CloseCrossPromotion();
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace
