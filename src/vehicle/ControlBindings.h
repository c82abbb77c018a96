#pragma once
// What the player drives with: for each driving action two keys and two pad
// inputs, their defaults, and where they are kept in the settings store.
//
// Bindings live under the game's own store keys ("BindKey" / "BindPad" +
// action + slot, e.g. BindKeyGas, BindKeyGas2, BindPadGas), as stable
// numbers (KeyStableCode, PadInput). A key or pad input drives one slot
// only: binding it elsewhere takes it from where it was. Escape and the
// pad's B (the back keys) and the function keys belong to the game and
// cannot be bound.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace tq {

enum class DriveAction : int { Left, Right, Gas, Brake, Jump, Pause, Camera, Reset, Restart, Count };
constexpr int kDriveActionCount = static_cast<int>(DriveAction::Count);

class ControlBindings {
 public:
  static constexpr int kSlots = 2;
  enum class Device { Key, Pad };
  struct Slot {
    DriveAction action;
    Device device;
    int slot;
    bool operator==(const Slot&) const = default;
  };

  // The bindings a new player starts with.
  static const ControlBindings& Defaults();
  // The stored bindings; a value that names no key or pad input, a key that
  // cannot be bound or a second use of one input falls back to the default
  // (with a log line) and is written back repaired.
  static ControlBindings Load();
  // Writes every slot to the store (and marks a change, see revision()).
  void Save() const;
  // Goes up at every Save in this process, so drivers pick up a change.
  static int revision();

  KeyCode key(DriveAction a, int slot) const { return keys_[Index(a)][Checked(slot)]; }
  PadInput pad(DriveAction a, int slot) const { return pads_[Index(a)][Checked(slot)]; }
  // Binds; the slot that held this input before (now unbound) when it was
  // another one. An input that cannot be bound changes nothing.
  std::optional<Slot> SetKey(DriveAction a, int slot, KeyCode k);
  std::optional<Slot> SetPad(DriveAction a, int slot, PadInput p);
  void Clear(Slot s);
  // Where an input is bound, if anywhere.
  std::optional<Slot> FindKey(KeyCode k) const;
  std::optional<Slot> FindPad(PadInput p) const;
  bool operator==(const ControlBindings&) const = default;

  // Queries on the current frame's input.
  bool KeyHeld(DriveAction a) const;
  bool KeyDown(DriveAction a) const;
  // 0..1: the further-pressed of the action's two pad inputs.
  float PadValue(DriveAction a, const PadState* pad) const;
  bool PadDown(DriveAction a, const PadState* pad) const;
  bool Down(DriveAction a, const PadState* pad) const { return KeyDown(a) || PadDown(a, pad); }

  static bool CanBind(KeyCode k);
  static bool CanBind(PadInput p);
  static std::string StoreKey(Slot s);
  static std::string_view ActionName(DriveAction a);
  static std::string KeyLabel(KeyCode k);
  static std::string PadLabel(PadInput p);

 private:
  static std::size_t Index(DriveAction a) { return static_cast<std::size_t>(a); }
  static std::size_t Checked(int slot) {
    return static_cast<std::size_t>(slot < 0 ? 0 : slot >= kSlots ? kSlots - 1 : slot);
  }

  std::array<std::array<KeyCode, kSlots>, kDriveActionCount> keys_{};
  std::array<std::array<PadInput, kSlots>, kDriveActionCount> pads_{};
};

// A copy of the stored bindings that is read again after every change.
class BindingsFollower {
 public:
  const ControlBindings& get() {
    if (revision_ != ControlBindings::revision()) {
      revision_ = ControlBindings::revision();
      bindings_ = ControlBindings::Load();
    }
    return bindings_;
  }

 private:
  ControlBindings bindings_;
  int revision_ = -1;
};

}  // namespace tq
