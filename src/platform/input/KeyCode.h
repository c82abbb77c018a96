#pragma once
// Key codes independent of the window library. Letters and digits also have
// names ("v", "1"); see KeyFromName.

#include <string_view>

namespace tq {

enum class KeyCode : int {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// The phone's back key; Escape on the desktop.
constexpr KeyCode kBackKey = KeyCode::Escape;

// "v" -> V, "space" -> Space, "escape" -> Escape, "left" -> LeftArrow ...
// Unknown names give None.
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

// A number per key that settings files keep, independent of this enum's
// order: the ASCII code for letters (lower case), digits, Space, Return,
// Tab, Backspace and Escape; 256 and up for the others. 0 for None;
// unknown numbers give None.
int KeyStableCode(KeyCode key);
KeyCode KeyFromStableCode(int code);

}  // namespace tq
