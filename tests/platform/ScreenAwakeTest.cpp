// The game's wish to keep the screen awake reaches the system through the
// window, and the screen saver is the system's again once the window closes.

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/testing/XvfbDisplay.h"
#include "platform/window/SdlWindow.h"

using namespace tq;

namespace {

TEST(ScreenAwake, TheWindowKeepsTheScreenSaverOffWhileTheGameAsks) {
  ASSERT_TRUE(XvfbDisplay::Ensure());
  Application::SetScreenAlwaysOn(false);
  SdlWindow::Options o;
  o.title = "torquella-screen-test";
  o.vsync = false;
  auto window = SdlWindow::Create(o);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(SdlWindow::screenSaverAllowed());
  Application::SetScreenAlwaysOn(true);  // as the consent scene does at start
  EXPECT_FALSE(SdlWindow::screenSaverAllowed());
  Application::SetScreenAlwaysOn(false);
  EXPECT_TRUE(SdlWindow::screenSaverAllowed());
  Application::SetScreenAlwaysOn(true);
  window.reset();
  // A window opened later is told the wish at once.
  window = SdlWindow::Create(o);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(SdlWindow::screenSaverAllowed());
  window.reset();
  Application::SetScreenAlwaysOn(false);
}

}  // namespace
