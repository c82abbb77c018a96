// The driving bindings as kept in the settings store: what a damaged or
// hand-edited store gives, and binding moves between slots.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/SettingsStore.h"
#include "platform/testing/Harness.h"
#include "vehicle/ControlBindings.h"

using namespace tq;

namespace {

using Device = ControlBindings::Device;

// Each stored value either stands or falls back to the default with a log
// line, and the store is repaired so that the line comes once.
TEST(ControlBindings, StoredValuesFallBackToTheDefaultWhenUnusable) {
  struct Case {
    const char* key;
    int stored;
    bool kept;
  };
  const Case cases[] = {
      {"BindKeyGas", 'g', true},
      {"BindKeyGas", 0, true},  // unbound on purpose
      {"BindKeyGas", 12345, false},
      {"BindKeyGas", -7, false},
      {"BindKeyGas", 27, false},   // Escape, the back key
      {"BindKeyGas", 280, false},  // F11
      {"BindKeyGas", 'G', false},  // not a key number (keys are lower case)
      {"BindPadJump", static_cast<int>(PadInput::RightShoulder), true},
      {"BindPadJump", static_cast<int>(PadInput::B), false},  // the pad's back key
      {"BindPadJump", static_cast<int>(PadInput::Count), false},
      {"BindPadJump", -1, false},
  };
  for (const Case& c : cases) {
    Harness h;
    Settings::SetInt(c.key, c.stored);
    const ControlBindings b = ControlBindings::Load();
    const bool isKey = std::string(c.key).rfind("BindKey", 0) == 0;
    const DriveAction a = isKey ? DriveAction::Gas : DriveAction::Jump;
    const int got = isKey ? KeyStableCode(b.key(a, 0)) : static_cast<int>(b.pad(a, 0));
    const int fallback = isKey ? KeyStableCode(ControlBindings::Defaults().key(a, 0))
                               : static_cast<int>(ControlBindings::Defaults().pad(a, 0));
    EXPECT_EQ(got, c.kept ? c.stored : fallback) << c.key << " = " << c.stored;
    EXPECT_EQ(h.log().Contains(LogLevel::Warning, std::string("stored binding ") + c.key), !c.kept) << c.stored;
    EXPECT_EQ(Settings::GetInt(c.key, -999), c.kept ? c.stored : fallback) << "repaired in the store";
    h.log().Clear();
    ControlBindings::Load();
    EXPECT_FALSE(h.log().Contains("stored binding")) << "said once";
  }
}

// A store with one input in two places keeps the first; a default that
// would collide with a stored choice stays unbound.
TEST(ControlBindings, NoInputDrivesTwoSlots) {
  Harness h;
  Settings::SetInt("BindKeyGas", 'x');
  Settings::SetInt("BindKeyBrake", 'x');
  Settings::SetInt("BindKeyJump", 'w');  // W is Gas's second key by default
  const ControlBindings b = ControlBindings::Load();
  EXPECT_EQ(b.key(DriveAction::Gas, 0), KeyCode::X);
  EXPECT_EQ(b.key(DriveAction::Brake, 0), KeyCode::DownArrow);
  EXPECT_EQ(b.key(DriveAction::Jump, 0), KeyCode::W);
  EXPECT_EQ(b.key(DriveAction::Gas, 1), KeyCode::None);
  EXPECT_TRUE(h.log().Contains("BindKeyBrake"));
}

TEST(ControlBindings, SettingMovesAnInputAndSaysFromWhere) {
  ControlBindings b = ControlBindings::Defaults();
  auto from = b.SetKey(DriveAction::Camera, 1, KeyCode::A);
  ASSERT_TRUE(from.has_value());
  EXPECT_EQ(*from, (ControlBindings::Slot{DriveAction::Left, Device::Key, 1}));
  EXPECT_EQ(b.key(DriveAction::Left, 1), KeyCode::None);
  EXPECT_FALSE(b.SetKey(DriveAction::Camera, 1, KeyCode::A).has_value()) << "already there";
  EXPECT_FALSE(b.SetKey(DriveAction::Gas, 0, KeyCode::Escape).has_value());
  EXPECT_EQ(b.key(DriveAction::Gas, 0), KeyCode::UpArrow) << "the back key is refused";
  EXPECT_FALSE(b.SetPad(DriveAction::Gas, 1, kPadBackInput).has_value());
  EXPECT_FALSE(b.FindPad(kPadBackInput).has_value()) << "so is the pad's";
  from = b.SetPad(DriveAction::Brake, 1, PadInput::A);
  ASSERT_TRUE(from.has_value());
  EXPECT_EQ(from->action, DriveAction::Jump);
  EXPECT_EQ(b.FindPad(PadInput::A)->action, DriveAction::Brake);
}

// Every slot's store key is its own and none is one of the progress keys.
TEST(ControlBindings, StoreKeysAreDistinct) {
  std::vector<std::string> keys;
  for (int a = 0; a < kDriveActionCount; ++a)
    for (Device d : {Device::Key, Device::Pad})
      for (int s = 0; s < ControlBindings::kSlots; ++s)
        keys.push_back(ControlBindings::StoreKey({static_cast<DriveAction>(a), d, s}));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].rfind("Bind", 0), 0u) << keys[i];
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]);
  }
}

}  // namespace
