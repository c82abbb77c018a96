/*
 * Turns the DOM's key and code strings into a KeyCode by trying rules in order: the letter typed,
 * then digit, letter and function keys by place, then a table of named codes. The window's key
 * handler drops events that give None and uses KeyHasPageAction to decide which presses to keep
 * from the page.
 */
#include "platform/web/WebKeys.h"

namespace tq {

namespace {
struct DomKey {
  std::string_view code;
  KeyCode key;
};
constexpr DomKey kDomCodes[] = {
    {"Space", KeyCode::Space},
    {"Enter", KeyCode::Return},
    {"NumpadEnter", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"BrowserBack", KeyCode::Escape},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"ArrowLeft", KeyCode::LeftArrow},
    {"ArrowRight", KeyCode::RightArrow},
    {"ArrowUp", KeyCode::UpArrow},
    {"ArrowDown", KeyCode::DownArrow},
    {"ShiftLeft", KeyCode::LeftShift},
    {"ShiftRight", KeyCode::RightShift},
    {"ControlLeft", KeyCode::LeftControl},
    {"ControlRight", KeyCode::RightControl},
};
}  // namespace

KeyCode KeyFromDom(std::string_view key, std::string_view code) {
  if (key.size() == 1) {
    const char c = key[0];
    // Relies on KeyCode's letters being consecutive; 'c' gives A + 2. On a French layout key "a"
    // with code "KeyQ" ends here as A.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
  }
  // Digits by place: with Shift the key is a sign, the code still "Digit5".
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
  // A layout without Latin letters still has the keys where they are.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
  // The length limit keeps n to two digits. "F12" goes 1, then 12, giving F1 + 11; "F13" and "F0"
  // give None, and "Fn" stops at its first non-digit.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (const char c : code.substr(1)) {
      if (c < '0' || c > '9') return KeyCode::None;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
    return KeyCode::None;
  }
  for (const auto& d : kDomCodes)
    if (d.code == code) return d.key;
  return KeyCode::None;
}

// Escape is left out, so the browser still gets its own use of it.
bool KeyHasPageAction(KeyCode key) {
  switch (key) {
    case KeyCode::Space:
    case KeyCode::Return:
    case KeyCode::Backspace:
    case KeyCode::Tab:
    case KeyCode::LeftArrow:
    case KeyCode::RightArrow:
    case KeyCode::UpArrow:
    case KeyCode::DownArrow: return true;
    default: return false;
  }
}

}  // namespace tq
