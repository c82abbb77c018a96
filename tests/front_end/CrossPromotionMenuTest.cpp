// The cross-promotion where the player meets it: on the main menu, with
// pictures served by a local server as the remote configuration names them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/render/PngWriter.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIImage.h"
#include "services/CrossPromotionAdSwitch.h"
#include "support/AppTestUtil.h"
#include "support/TempDir.h"

using namespace tq;
using namespace tq::menutest;
using namespace tq::testutil;
using namespace tq::apptest;

namespace {

// Serves two small pictures and a configuration from a local server, then starts the app once for
// each of three configuration types and checks the main menu. Png writes a one-shade picture to a
// folder and returns its bytes for the server; Promo looks up the promotion's objects in the
// running app. Type 1 must show the circle, type 2 the banner and type 0 neither, and only type 1
// goes on through rotation, keys, page opening and closing. The pictures differ in width, so the
// width tells which one is on show.
std::string Png(const TempDir& dir, const char* name, int w, int h, std::uint8_t shade) {
  const std::string path = (dir.path() / name).string();
  EXPECT_TRUE(WritePng(path, w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), shade)));
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Promo {
  App& app;
  CrossPromotionAdSwitch* component() { return app.engine().FindObjectOfType<CrossPromotionAdSwitch>(true); }
  SceneObject* circle() { return app.menu().MenuButtons->FindDescendant("CircleObj"); }
  SceneObject* banner() { return app.menu().MenuButtons->FindDescendant("BannerObj"); }
  // Gives 0 while no texture is set, so a picture that has not loaded fails the width check
  // instead of crashing the test.
  int pictureWidth(SceneObject* o) {
    const UIImage* img = o->FindChild("Face")->GetComponent<UIImage>();
    return img->texture ? img->texture->width() : 0;
  }
};

TEST(CrossPromotionMenu, RotatesOnTheMainMenuAndOpensTheItemOnShow) {
  TempDir pictures;
  ConsentEndpoint consent;
  consent.server().Text("/a.png", 200, Png(pictures, "a.png", 16, 16, 40), "image/png");
  consent.server().Text("/b.png", 200, Png(pictures, "b.png", 32, 8, 220), "image/png");
  // Each item is its page, a bar and its picture; a # separates the items.
  const std::string items = "https://store.example/a|" + consent.server().url("/a.png") + "#https://store.example/b|" +
                            consent.server().url("/b.png");
  for (int type : {1, 2, 0}) {
    SCOPED_TRACE(type);
    const std::string config = "/config" + std::to_string(type);
    consent.server().Text(
        config, 200,
        R"({"type_crosspromotion": )" + std::to_string(type) + R"(, "ads_crosspromo": ")" + items + R"("})");
    // A new data folder for each type, so nothing saved by the previous start carries over.
    TempDir dir;
    App app(dir.path(), consent, {"--remote-config", consent.server().url(config)});
    ASSERT_TRUE(app.ReachMenu(true));
    Promo p{app};
    ASSERT_TRUE(app.Until([&] { return p.component() && !p.component()->_actualItem.url.empty(); }));
    EXPECT_EQ(Shown(Ref<SceneObject>(p.circle())), type == 1);
    EXPECT_EQ(Shown(Ref<SceneObject>(p.banner())), type == 2);
    if (type != 1) continue;

    // In the order of the configuration, each for about three seconds.
    EXPECT_EQ(p.component()->_actualItem.url, "https://store.example/a");
    EXPECT_EQ(p.pictureWidth(p.circle()), 16);
    app.h().RunSeconds(3.2);
    EXPECT_EQ(p.component()->_actualItem.url, "https://store.example/b");
    EXPECT_EQ(p.pictureWidth(p.circle()), 32);

    // Hidden under SETTINGS (or any pop-up) and back: it goes on rotating.
    app.menu().ShowConfiguration();
    // Longer than one turn on purpose. Item b was on show when the pop-up opened, so a single step
    // taken while hidden would make the loop below meet b first instead of a.
    app.h().RunSeconds(4.0);
    app.menu().HideConfiguration();
    app.h().RunFrames(1);
    for (const char* next : {"https://store.example/a", "https://store.example/b"}) {
      app.h().RunSeconds(3.2);
      EXPECT_EQ(p.component()->_actualItem.url, next);
    }

    // Reached with the keys like every control of the menu; Return opens
    // the page of the item on show.
    std::vector<std::string> opened;
    // The opener writes into a local vector, so it has to be taken out again before this pass of
    // the loop ends.
    Application::SetUrlOpener([&](const std::string& u) {
      opened.push_back(u);
      return true;
    });
    UIButton* picture = p.circle()->GetComponent<UIButton>();
    // At most 20 Tabs, so a picture that cannot be reached ends in the assertion below and not in
    // an endless loop.
    for (int i = 0; i < 20 && UIFocusNavigator::focused() != picture; ++i) {
      app.h().TapKey(KeyCode::Tab);
      app.h().RunFrames(1);
    }
    ASSERT_EQ(UIFocusNavigator::focused(), picture);
    app.h().TapKey(KeyCode::Return);
    app.h().RunFrames(1);
    EXPECT_EQ(opened, std::vector<std::string>{p.component()->_actualItem.url});

    // Its information panel closes with the back key alone; X closes it all.
    p.circle()->FindChild("InfoButton")->GetComponent<UIButton>()->Click();
    SceneObject* info = p.component()->InfoCrossPromotionObj.get();
    EXPECT_TRUE(info->activeSelf());
    app.h().TapKey(KeyCode::Escape);
    app.h().RunFrames(1);
    EXPECT_FALSE(info->activeSelf());
    EXPECT_EQ(app.menu().popUp(), Pop::MainMenu);
    p.circle()->FindChild("CloseButton")->GetComponent<UIButton>()->Click();
    EXPECT_FALSE(Shown(Ref<SceneObject>(p.circle())));
    Application::SetUrlOpener(nullptr);
  }
}

}  // namespace
