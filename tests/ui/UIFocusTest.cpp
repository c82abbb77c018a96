// Operating screens without a pointer: the highlight, where it rests first,
// how the menu actions move and press it, and who gets the back action.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/Screen.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UIBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIFocusScope.h"
#include "platform/ui/UIRect.h"

using namespace tq;

namespace {

constexpr int kSettleFrames = static_cast<int>(UIFocusNavigator::kSettleSeconds * 60.f) + 2;

std::string Focused() {
  UIButton* b = UIFocusNavigator::focused();
  return b ? b->sceneObject()->name() : "<none>";
}

// A screen with two controls under a leaving pop-up with QUIT and STAY.
class UIFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    UIFocusNavigator::Reset();
    below = uibuild::Canvas("Below", 0);
    belowScope = below->AddComponent<UIFocusScope>();
    play = Counted(below, "Play", {0.f, 100.f});
    options = Counted(below, "Options", {0.f, -100.f});
    popUp = uibuild::Canvas("PopUp", 10);
    uibuild::Panel(popUp, "Shade", Color(0, 0, 0, 0.5f));
    scope = popUp->AddComponent<UIFocusScope>();
    quit = Counted(popUp, "Quit", {-200.f, 0.f});
    stay = Counted(popUp, "Stay", {200.f, 0.f});
    scope->firstFocus = Ref<UIButton>(stay);
  }

  UIButton* Counted(SceneObject* parent, const std::string& name, Vec2 offset) {
    UIButton* b = uibuild::Button(parent, name, name, {0.5f, 0.5f}, offset, {300.f, 90.f});
    b->onClick.AddListener([this, name] { clicks += name + " "; });
    return b;
  }
  void Tap(KeyCode k) {
    h.TapKey(k);
    h.RunFrames(1);
  }

  Harness h;
  SceneObject *below = nullptr, *popUp = nullptr;
  UIFocusScope *belowScope = nullptr, *scope = nullptr;
  UIButton *play = nullptr, *options = nullptr, *quit = nullptr, *stay = nullptr;
  std::string clicks;
};

TEST_F(UIFocusTest, HighlightRestsOnTheHarmlessChoiceAndMovesOnlyOverTheTopScreen) {
  h.RunFrames(1);
  EXPECT_EQ(Focused(), "Stay");
  // Nothing to the right of STAY: it stays; QUIT is to its left.
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), "Stay");
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "Quit");
  Tap(KeyCode::Tab);
  EXPECT_EQ(Focused(), "Stay");
  Tap(KeyCode::Tab);  // wraps round, never down to the screen below
  EXPECT_EQ(Focused(), "Quit");
  h.PressKey(KeyCode::LeftShift);
  Tap(KeyCode::Tab);
  h.ReleaseKey(KeyCode::LeftShift);
  EXPECT_EQ(Focused(), "Stay");

  // Drawn as a frame round the control, after every canvas.
  UIDrawList list;
  UICanvas::BuildAll(list);
  ASSERT_GE(list.commands().size(), 4u);
  const UIBox r = stay->sceneObject()->GetComponent<UIRect>()->screenRect();
  const UIBox left = list.commands()[list.commands().size() - 4].box;
  EXPECT_LT(left.x, r.x);
  EXPECT_NEAR(left.height, r.height + 2.f * left.width, 0.5f);

  // The pop-up goes: the screen below takes the keys, from its first control.
  popUp->SetActive(false);
  h.RunFrames(1);
  EXPECT_EQ(Focused(), "Play");
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Options");
  EXPECT_EQ(clicks, "");
}

TEST_F(UIFocusTest, AcceptWaitsUntilTheScreenHasSettled) {
  popUp->SetActive(false);
  h.RunFrames(kSettleFrames);
  // A key pressed for something else as the pop-up comes up presses nothing.
  popUp->SetActive(true);
  Tap(KeyCode::Space);
  EXPECT_EQ(clicks, "");
  h.RunFrames(kSettleFrames);
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, "Stay ");
}

TEST_F(UIFocusTest, PointerHidesTheHighlightAndTheNextKeyOnlyBringsItBack) {
  h.RunFrames(kSettleFrames);
  h.engine().input().QueuePointerMove(20.f, 20.f);
  h.engine().input().QueuePointerButton(0, true);
  h.RunFrames(1);
  h.engine().input().QueuePointerButton(0, false);
  h.RunFrames(1);
  EXPECT_EQ(Focused(), "<none>");
  Tap(KeyCode::Return);  // shows where Enter would act, presses nothing
  EXPECT_EQ(Focused(), "Stay");
  EXPECT_EQ(clicks, "");
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, "Stay ");
}

TEST_F(UIFocusTest, BackActsOnTheTopMostScreenOnly) {
  belowScope->backButton = Ref<UIButton>(play);  // never reached while the pop-up is up
  struct Case {
    const char* what;
    bool button, keeps;
    const char* pressed;
    bool scene;
  };
  const Case cases[] = {
      {"a back button is pressed", true, false, "Stay ", false},
      {"a screen that keeps the back key swallows it", false, true, "", false},
      {"otherwise it is the scene's", false, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    scope->backButton = c.button ? Ref<UIButton>(stay) : Ref<UIButton>();
    scope->keepsBack = c.keeps;
    h.PressKey(KeyCode::Escape);
    h.RunFrames(1);
    EXPECT_EQ(UIFocusNavigator::BackForScene(), c.scene);
    h.ReleaseKey(KeyCode::Escape);
    h.RunFrames(1);
    EXPECT_FALSE(UIFocusNavigator::BackForScene());
    EXPECT_EQ(clicks, c.pressed);
  }
}

TEST_F(UIFocusTest, ActionsQueuedByAnotherSourceActLikeTheKeys) {
  h.RunFrames(kSettleFrames);
  h.engine().input().QueueNav(NavAction::Left);
  h.RunFrames(1);
  EXPECT_EQ(Focused(), "Quit");
  h.engine().input().QueueNav(NavAction::Next);
  h.RunFrames(1);
  h.engine().input().QueueNav(NavAction::Accept);
  h.RunFrames(1);
  EXPECT_EQ(clicks, "Stay ");
  // A screen's own keys come first.
  scope->onAction = [this](NavAction a) {
    if (a != NavAction::Accept) return false;
    clicks += "own ";
    return true;
  };
  h.engine().input().QueueNav(NavAction::Accept);
  h.RunFrames(1);
  EXPECT_EQ(clicks, "Stay own ");
}

TEST_F(UIFocusTest, CoveredScreenGetsItsHighlightBackAReopenedOneStartsOver) {
  popUp->SetActive(false);
  h.RunFrames(1);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Options");
  popUp->SetActive(true);  // covers it
  h.RunFrames(1);
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "Quit");
  popUp->SetActive(false);
  h.RunFrames(1);
  EXPECT_EQ(Focused(), "Options");
  // Shown again, the pop-up rests on its harmless choice, not on QUIT.
  popUp->SetActive(true);
  h.RunFrames(1);
  EXPECT_EQ(Focused(), "Stay");
}

}  // namespace

// A scene held still (a replay at its end) gets only frames that show it:
// the keys still move and press the highlight there, after the same settle.
TEST_F(UIFocusTest, KeysWorkInFramesThatOnlyShowTheScene) {
  h.RunFrames(1);
  const auto view = [&](KeyCode k) {
    h.engine().input().QueueKey(k, true);
    h.engine().ViewFrame(1.0 / 60.0);
    h.engine().input().QueueKey(k, false);
    h.engine().ViewFrame(1.0 / 60.0);
  };
  for (int i = 0; i < kSettleFrames; ++i) h.engine().ViewFrame(1.0 / 60.0);
  view(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "Quit");
  view(KeyCode::Tab);
  EXPECT_EQ(Focused(), "Stay");
  view(KeyCode::Return);
  EXPECT_EQ(clicks, "Stay ");
}
