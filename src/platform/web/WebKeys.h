#pragma once
// Browser keyboard events to the engine's KeyCode. Letters follow the
// keyboard layout (the event's key), other keys their place on the keyboard
// (its code); Escape and the browser's back key are the engine's back key.

#include <string_view>

#include "platform/input/KeyCode.h"

namespace tq {

// `key` and `code` as the DOM's KeyboardEvent gives them ("a", "KeyA";
// "ArrowLeft", "ArrowLeft"); unknown keys give KeyCode::None.
KeyCode KeyFromDom(std::string_view key, std::string_view code);

// Keys whose default action in a page (scrolling, moving the focus, going
// back) would fight the game.
bool KeyHasPageAction(KeyCode key);

}  // namespace tq
