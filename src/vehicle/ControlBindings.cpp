/*
 * Turns stored settings into a table of keys and pad inputs per driving action, answers input
 * queries from it and writes it back. Load takes the stored choices first and fills the remaining
 * slots from Defaults; both passes go through SetKey and SetPad, which keep an input in at most
 * one slot. Save writes every slot and raises a revision shared by the process, which tells a
 * BindingsFollower that its copy is stale. Empty slots hold None.
 */
#include "vehicle/ControlBindings.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

namespace {

// A position in keys or pads is the slot number. storeName becomes part of the settings key, so
// changing it cuts players off from bindings they have saved; name is display text.
struct ActionInfo {
  DriveAction action;
  std::string_view name;       // shown in the Controls panel
  std::string_view storeName;  // inside the store keys
  std::array<KeyCode, ControlBindings::kSlots> keys;
  std::array<PadInput, ControlBindings::kSlots> pads;
};

// The default layouts: arrows and W/A/S/D, and a console racer's pad.
constexpr ActionInfo kDriveActions[] = {
    {DriveAction::Left,
     "Steer left",
     "Left",
     {KeyCode::LeftArrow, KeyCode::A},
     {PadInput::LeftStickLeft, PadInput::DPadLeft}},
    {DriveAction::Right,
     "Steer right",
     "Right",
     {KeyCode::RightArrow, KeyCode::D},
     {PadInput::LeftStickRight, PadInput::DPadRight}},
    {DriveAction::Gas, "Gas", "Gas", {KeyCode::UpArrow, KeyCode::W}, {PadInput::RightTrigger, PadInput::None}},
    {DriveAction::Brake, "Brake", "Brake", {KeyCode::DownArrow, KeyCode::S}, {PadInput::LeftTrigger, PadInput::None}},
    {DriveAction::Jump, "Jump", "Jump", {KeyCode::Space, KeyCode::None}, {PadInput::A, PadInput::None}},
    {DriveAction::Pause, "Pause", "Pause", {KeyCode::P, KeyCode::None}, {PadInput::Start, PadInput::None}},
    {DriveAction::Camera, "Camera", "Camera", {KeyCode::C, KeyCode::None}, {PadInput::Y, PadInput::None}},
    {DriveAction::Reset, "Back on track", "Reset", {KeyCode::R, KeyCode::None}, {PadInput::X, PadInput::None}},
    // Free keys beside R, and the pad's View button that racers restart with.
    {DriveAction::Restart, "Restart", "Restart", {KeyCode::T, KeyCode::None}, {PadInput::Back, PadInput::None}},
};
// Checks the number of rows only. ActionInfoOf indexes the table by the enum's value, so the rows
// must also stand in DriveAction's order, or an action gets another one's name and store key.
static_assert(std::size(kDriveActions) == static_cast<std::size_t>(kDriveActionCount));

int g_bindingsRevision = 0;

const ActionInfo& ActionInfoOf(DriveAction a) { return kDriveActions[static_cast<std::size_t>(a)]; }

}  // namespace

const ControlBindings& ControlBindings::Defaults() {
  // Built once, on the first call. The rows go straight into the arrays without SetKey's checks,
  // so the table itself must not name an input twice or use one that CanBind refuses.
  static const ControlBindings defaults = [] {
    ControlBindings b;
    for (const ActionInfo& info : kDriveActions) {
      b.keys_[Index(info.action)] = info.keys;
      b.pads_[Index(info.action)] = info.pads;
    }
    return b;
  }();
  return defaults;
}

int ControlBindings::revision() { return g_bindingsRevision; }

// The first slot has no number and the second ends in 2: Gas on the pad gives BindPadGas for slot
// 0 and BindPadGas2 for slot 1.
std::string ControlBindings::StoreKey(Slot s) {
  std::string key = s.device == Device::Key ? "BindKey" : "BindPad";
  key += ActionInfoOf(s.action).storeName;
  if (s.slot > 0) key += std::to_string(s.slot + 1);
  return key;
}

std::string_view ControlBindings::ActionName(DriveAction a) { return ActionInfoOf(a).name; }

// None is refused here because it means an empty slot; SetKey lets it through separately. The
// range test excludes F1, F12 and the codes between them.
bool ControlBindings::CanBind(KeyCode k) {
  if (k == KeyCode::None || k == kBackKey) return false;
  const int i = static_cast<int>(k);
  return i < static_cast<int>(KeyCode::F1) || i > static_cast<int>(KeyCode::F12);
}

bool ControlBindings::CanBind(PadInput p) { return p != PadInput::None && p != kPadBackInput; }

ControlBindings ControlBindings::Load() {
  ControlBindings b;  // all unbound
  // A slot with a rejected value goes into both lists: it needs a default, and also a log line and
  // a save.
  std::vector<Slot> unset, repaired;
  // Stored choices first, each checked; an input stored twice keeps its
  // first slot.
  for (int a = 0; a < kDriveActionCount; ++a)
    for (Device d : {Device::Key, Device::Pad})
      for (int slot = 0; slot < kSlots; ++slot) {
        const Slot s{static_cast<DriveAction>(a), d, slot};
        const std::string storeKey = StoreKey(s);
        if (!Settings::HasKey(storeKey)) {
          unset.push_back(s);
          continue;
        }
        const std::int32_t code = Settings::GetInt(storeKey, 0);
        // A stored 0 is a valid choice, a slot left empty on purpose. It stays out of unset, so
        // its default does not come back.
        bool ok = code == 0;
        if (!ok && d == Device::Key) {
          const KeyCode k = KeyFromStableCode(code);
          // The scan runs in action order, so the earlier action keeps a doubled key. If Left and
          // Gas store the same one, Left keeps it and Gas's slot is treated as rejected.
          ok = CanBind(k) && !b.FindKey(k);
          if (ok) b.SetKey(s.action, slot, k);
        } else if (!ok) {
          const PadInput p = PadInputFromCode(code);
          ok = CanBind(p) && !b.FindPad(p);
          if (ok) b.SetPad(s.action, slot, p);
        }
        if (!ok) {
          repaired.push_back(s);
          unset.push_back(s);
        }
      }
  // Then the defaults, where they do not collide with a stored choice.
  for (const Slot& s : unset) {
    if (s.device == Device::Key) {
      const KeyCode k = Defaults().key(s.action, s.slot);
      // SetKey would take the key away from its holder, hence the search first. With W stored for
      // Jump, Gas's second slot, whose default is W, stays empty. A default of None is never
      // found, and setting it leaves the slot empty.
      if (!b.FindKey(k)) b.SetKey(s.action, s.slot, k);
    } else {
      const PadInput p = Defaults().pad(s.action, s.slot);
      if (!b.FindPad(p)) b.SetPad(s.action, s.slot, p);
    }
  }
  // Runs before Save, which overwrites the rejected values this message quotes.
  for (const Slot& s : repaired)
    Log::Warning("Controls: the stored binding " + StoreKey(s) + " = " +
                 std::to_string(Settings::GetInt(StoreKey(s), 0)) + " is not a usable " +
                 (s.device == Device::Key ? "key" : "pad input") + "; it falls back to " +
                 (s.device == Device::Key ? KeyLabel(b.key(s.action, s.slot)) : PadLabel(b.pad(s.action, s.slot))));
  // Without repairs nothing is written, so slots missing from the store go on following the
  // defaults. Saving raises the revision, so a BindingsFollower that called Load reads the store
  // again at its next get().
  if (!repaired.empty()) b.Save();
  return b;
}

void ControlBindings::Save() const {
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int slot = 0; slot < kSlots; ++slot) {
      const auto action = static_cast<DriveAction>(a);
      Settings::SetInt(StoreKey({action, Device::Key, slot}), KeyStableCode(key(action, slot)));
      Settings::SetInt(StoreKey({action, Device::Pad, slot}), static_cast<std::int32_t>(pad(action, slot)));
    }
  ++g_bindingsRevision;
}

std::optional<ControlBindings::Slot> ControlBindings::FindKey(KeyCode k) const {
  // Without this the search would report the first empty slot as the holder.
  if (k == KeyCode::None) return std::nullopt;
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int slot = 0; slot < kSlots; ++slot)
      if (keys_[static_cast<std::size_t>(a)][static_cast<std::size_t>(slot)] == k)
        return Slot{static_cast<DriveAction>(a), Device::Key, slot};
  return std::nullopt;
}

std::optional<ControlBindings::Slot> ControlBindings::FindPad(PadInput p) const {
  if (p == PadInput::None) return std::nullopt;
  for (int a = 0; a < kDriveActionCount; ++a)
    for (int slot = 0; slot < kSlots; ++slot)
      if (pads_[static_cast<std::size_t>(a)][static_cast<std::size_t>(slot)] == p)
        return Slot{static_cast<DriveAction>(a), Device::Pad, slot};
  return std::nullopt;
}

void ControlBindings::Clear(Slot s) {
  if (s.device == Device::Key) keys_[Index(s.action)][Checked(s.slot)] = KeyCode::None;
  else pads_[Index(s.action)][Checked(s.slot)] = PadInput::None;
}

// Moves a key rather than copying it. If W sits in Gas slot 1, SetKey(Jump, 0, W) empties that
// slot, puts W on Jump and returns the Gas slot. Whatever Jump slot 0 held before is dropped. An
// empty result means either a refused key or one that no other slot held.
std::optional<ControlBindings::Slot> ControlBindings::SetKey(DriveAction a, int slot, KeyCode k) {
  if (k != KeyCode::None && !CanBind(k)) return std::nullopt;
  // Uses the clamped slot number, so that setting a key where it already sits compares equal below
  // and is not reported as a move.
  const Slot target{a, Device::Key, static_cast<int>(Checked(slot))};
  std::optional<Slot> from = FindKey(k);
  if (from && *from == target) from.reset();
  if (from) Clear(*from);
  keys_[Index(a)][Checked(slot)] = k;
  return from;
}

std::optional<ControlBindings::Slot> ControlBindings::SetPad(DriveAction a, int slot, PadInput p) {
  if (p != PadInput::None && !CanBind(p)) return std::nullopt;
  const Slot target{a, Device::Pad, static_cast<int>(Checked(slot))};
  std::optional<Slot> from = FindPad(p);
  if (from && *from == target) from.reset();
  if (from) Clear(*from);
  pads_[Index(a)][Checked(slot)] = p;
  return from;
}

bool ControlBindings::KeyHeld(DriveAction a) const {
  for (KeyCode k : keys_[Index(a)])
    if (k != KeyCode::None && Input::GetKey(k)) return true;
  return false;
}

bool ControlBindings::KeyDown(DriveAction a) const {
  for (KeyCode k : keys_[Index(a)])
    if (k != KeyCode::None && Input::GetKeyDown(k)) return true;
  return false;
}

// Takes the larger value instead of the sum, so a stick at 0.6 with the D-pad at 1 gives 1. No pad
// reads as 0, which lets callers pass Input::firstPad() unchecked.
float ControlBindings::PadValue(DriveAction a, const PadState* pad) const {
  if (!pad) return 0.f;
  float v = 0.f;
  for (PadInput p : pads_[Index(a)]) v = std::max(v, pad->Value(p));
  return v;
}

bool ControlBindings::PadDown(DriveAction a, const PadState* pad) const {
  if (!pad) return false;
  for (PadInput p : pads_[Index(a)])
    if (pad->Down(p)) return true;
  return false;
}

std::string ControlBindings::KeyLabel(KeyCode k) {
  switch (k) {
    case KeyCode::None: return "-";
    case KeyCode::LeftArrow: return "Left arrow";
    case KeyCode::RightArrow: return "Right arrow";
    case KeyCode::UpArrow: return "Up arrow";
    case KeyCode::DownArrow: return "Down arrow";
    case KeyCode::LeftShift: return "Left Shift";
    case KeyCode::RightShift: return "Right Shift";
    case KeyCode::LeftControl: return "Left Ctrl";
    case KeyCode::RightControl: return "Right Ctrl";
    default: break;
  }
  std::string name(KeyName(k));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() > 1) {
    // "SPACE" -> "Space"
    for (std::size_t i = 1; i < name.size(); ++i)
      name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  }
  return name;
}

std::string ControlBindings::PadLabel(PadInput p) {
  // There is no default case, so a compiler that checks enum switches can point out an input added
  // without a label.
  switch (p) {
    case PadInput::None: return "-";
    case PadInput::A: return "A";
    case PadInput::B: return "B";
    case PadInput::X: return "X";
    case PadInput::Y: return "Y";
    case PadInput::Back: return "Back";
    case PadInput::Guide: return "Guide";
    case PadInput::Start: return "Start";
    case PadInput::LeftStick: return "Left stick press";
    case PadInput::RightStick: return "Right stick press";
    case PadInput::LeftShoulder: return "LB";
    case PadInput::RightShoulder: return "RB";
    case PadInput::DPadUp: return "D-pad up";
    case PadInput::DPadDown: return "D-pad down";
    case PadInput::DPadLeft: return "D-pad left";
    case PadInput::DPadRight: return "D-pad right";
    case PadInput::LeftStickLeft: return "Left stick left";
    case PadInput::LeftStickRight: return "Left stick right";
    case PadInput::LeftStickUp: return "Left stick up";
    case PadInput::LeftStickDown: return "Left stick down";
    case PadInput::RightStickLeft: return "Right stick left";
    case PadInput::RightStickRight: return "Right stick right";
    case PadInput::RightStickUp: return "Right stick up";
    case PadInput::RightStickDown: return "Right stick down";
    case PadInput::LeftTrigger: return "LT";
    case PadInput::RightTrigger: return "RT";
    case PadInput::Count: break;
  }
  return "-";
}

}  // namespace tq
