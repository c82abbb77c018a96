// With the arrow keys alone (a pad's d-pad sends the same moves) every
// control of a screen can be reached from where the highlight first rests.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "front_end/ButtonOption.h"
#include "platform/testing/Harness.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIFocusScope.h"
#include "support/MenuTestUtil.h"

namespace tq {
namespace {

using menutest::MenuScene;
using Pop = ButtonOption::PopUpType;

// The shown controls of the top-most screen none of the arrow moves from
// the first one ever lands on.
std::set<std::string> Unreached(Harness& h) {
  h.RunFrames(1);
  UIFocusScope* scope = UIFocusNavigator::TopScope();
  EXPECT_NE(scope, nullptr);
  if (!scope) return {};
  std::set<std::string> missing;
  for (UIButton* b : scope->sceneObject()->GetComponentsInChildren<UIButton>())
    if (b->interactable) missing.insert(b->sceneObject()->name());
  std::deque<UIButton*> queue;
  std::set<UIButton*> seen;
  h.TapKey(KeyCode::DownArrow);  // shows the highlight where it rests
  h.RunFrames(1);
  if (UIButton* first = UIFocusNavigator::focused()) queue.push_back(first), seen.insert(first);
  while (!queue.empty()) {
    UIButton* b = queue.front();
    queue.pop_front();
    missing.erase(b->sceneObject()->name());
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow}) {
      UIFocusNavigator::Focus(b);
      h.TapKey(k);
      h.RunFrames(1);
      UIButton* to = UIFocusNavigator::focused();
      if (to && seen.insert(to).second) queue.push_back(to);
    }
  }
  return missing;
}

// The car screen: Left and Right turn the carousel at the car, and move
// the highlight along the bar at the top once Up has taken it there.
TEST(ArrowKeysReach, EveryControlOfTheCarScreen) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  ASSERT_TRUE(m.WaitIdleCarousel());
  h.RunFrames(30);
  std::set<std::string> missing = Unreached(h);
  // The carousel's own arrows are the same steps as Left and Right.
  missing.erase("CarLeftButton");
  missing.erase("CarRightButton");
  EXPECT_EQ(missing, std::set<std::string>{});
}

TEST(ArrowKeysReach, EveryControlOfTheControlsPanel) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  m.Control(m.menu().configPopUp, "ControlsButton")->Click();
  EXPECT_EQ(Unreached(h), std::set<std::string>{});
  // The two buttons of the bottom row lead to each other, not to the cells
  // above them.
  UIButton* close = m.Control(m.menu().configPopUp, "ControlsCloseButton");
  UIButton* reset = m.Control(m.menu().configPopUp, "ResetButton");
  UIFocusNavigator::Focus(close);
  h.TapKey(KeyCode::LeftArrow);
  h.RunFrames(1);
  EXPECT_EQ(UIFocusNavigator::focused(), reset);
  h.TapKey(KeyCode::RightArrow);
  h.RunFrames(1);
  EXPECT_EQ(UIFocusNavigator::focused(), close);
}

TEST(ArrowKeysReach, EveryControlOfTheSettings) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  EXPECT_EQ(Unreached(h), std::set<std::string>{});
}

TEST(ArrowKeysReach, EveryTrackOfTheGrid) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Harness h;
    MenuScene m(h);
    ASSERT_TRUE(m.WaitMainMenu());
    ASSERT_TRUE(m.WaitIdleCarousel());
    m.menu().SelectCar();
    ASSERT_TRUE(h.RunUntil([&] { return m.menu().popUp() == Pop::ModePopUp; }, 300));
    if (mode == 0) m.menu().showLevelRace();
    else m.menu().showLevelTime();
    h.RunFrames(30);
    EXPECT_EQ(Unreached(h), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace tq
