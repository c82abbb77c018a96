/*
 * Checks how browser key events, given as a key and a code string, map to engine keys, and which
 * engine keys count as having an effect on the page.
 */
#include <gtest/gtest.h>

#include "platform/web/WebKeys.h"

using namespace tq;

namespace {

TEST(WebKeys, BrowserKeysBecomeEngineKeys) {
  struct Case {
    // What the layout produces, while `code` names the physical place. Letters go by the first
    // when it is a Latin letter and fall back to the second; digits go by the second, so "%" on
    // Digit5 is still Alpha5.
    const char* key;
    const char* code;
    KeyCode expected;
  };
  for (const Case& c : {
           Case{"a", "KeyA", KeyCode::A},
           Case{"A", "KeyA", KeyCode::A},         // with Shift
           Case{"q", "KeyA", KeyCode::Q},         // letters follow the layout (AZERTY)
           Case{"\xD1\x84", "KeyA", KeyCode::A},  // a layout without Latin letters
           Case{"%", "Digit5", KeyCode::Alpha5},  // digits follow the place
           Case{"0", "Digit0", KeyCode::Alpha0},
           Case{"Escape", "Escape", kBackKey},
           Case{"BrowserBack", "BrowserBack", kBackKey},
           Case{" ", "Space", KeyCode::Space},
           Case{"Enter", "NumpadEnter", KeyCode::Return},
           Case{"ArrowLeft", "ArrowLeft", KeyCode::LeftArrow},
           Case{"Shift", "ShiftRight", KeyCode::RightShift},
           Case{"F3", "F3", KeyCode::F3},
           Case{"F12", "F12", KeyCode::F12},
           Case{"F13", "F13", KeyCode::None},
           Case{"CapsLock", "CapsLock", KeyCode::None},
           Case{"Dead", "Quote", KeyCode::None},
           Case{"", "", KeyCode::None},
       })
    EXPECT_EQ(KeyFromDom(c.key, c.code), c.expected) << c.key << " / " << c.code;
}

TEST(WebKeys, OnlyKeysThatMoveThePageKeepItStill) {
  // These are keys a browser page may itself act on, for example by scrolling or moving the focus.
  for (KeyCode k : {KeyCode::Space, KeyCode::Return, KeyCode::Tab, KeyCode::Backspace, KeyCode::UpArrow,
                    KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow})
    EXPECT_TRUE(KeyHasPageAction(k)) << KeyName(k);
  // Reload, fullscreen and the developer tools stay the browser's.
  for (KeyCode k : {KeyCode::A, KeyCode::Escape, KeyCode::F5, KeyCode::F11, KeyCode::F12})
    EXPECT_FALSE(KeyHasPageAction(k)) << KeyName(k);
}

}  // namespace
