// The driving-buttons choice made in the Options panel of the menu's settings pop-up.

#include <gtest/gtest.h>

#include "game_data/DrivingButtons.h"
#include "game_data/StoreKeys.h"
#include "support/MenuTestUtil.h"

namespace tq::menutest {
namespace {

// Clicks through a full round of the choice, checking after each click that the caption and the
// stored setting agree.
TEST(MenuSettings, TheDrivingButtonsChoiceStepsAndIsKept) {
  Harness h;
  MenuScene m(h);
  ASSERT_TRUE(m.WaitMainMenu());
  m.menu().ShowConfiguration();
  m.Control(m.menu().configPopUp, "OptionsButton")->Click();
  UIButton* b = m.Control(m.menu().configPopUp, "DrivingButtonsButton");
  ASSERT_TRUE(b);
  auto caption = [&] { return b->sceneObject()->FindChild("Text")->GetComponent<UIText>()->text; };
  EXPECT_EQ(caption(), "DRIVING BUTTONS: AUTOMATIC");
  // Starting from automatic (0), the clicks give 1, 2 and 0 again, so the last one proves the
  // wrap.
  for (const auto& [value, shown] : {std::pair{1, "DRIVING BUTTONS: ALWAYS"}, std::pair{2, "DRIVING BUTTONS: NEVER"},
                                     std::pair{0, "DRIVING BUTTONS: AUTOMATIC"}}) {
    b->Click();
    // The fallback of -1 keeps a stored 0 distinct from nothing stored.
    EXPECT_EQ(Settings::GetInt(store_keys::kDrivingButtons.name, -1), value);
    EXPECT_EQ(caption(), shown);
  }
}

}  // namespace
}  // namespace tq::menutest
