#pragma once
// The player's choice for the on-screen driving buttons, kept in the
// settings store under "DrivingButtons" (StoreKeys.h): 0 automatic (shown while touch or
// the mouse drives, hidden once the keyboard does; always on a touch
// device), 1 always shown, 2 never shown.

#include <cstdint>
#include <string>

namespace tq {

class DrivingButtons {
 public:
  enum class Choice : std::int32_t { Automatic = 0, Always = 1, Never = 2 };

  // An unknown stored value reads as Automatic, with a log line.
  static Choice Get();
  static void Set(Choice choice);
  // Automatic -> Always -> Never -> Automatic: one button steps through them.
  static Choice Next(Choice choice);
  static std::string Caption(Choice choice);
};

}  // namespace tq
