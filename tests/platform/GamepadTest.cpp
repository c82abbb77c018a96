// Gamepads through the window's real event path: SDL's virtual joysticks
// under the tests' Xvfb, seen by InputState as a plugged-in pad would be.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/input/PadMappingFile.h"
#include "platform/window/SdlGamepads.h"
#include "support/PadWindow.h"
#include "support/TempDir.h"

using namespace tq;
using tq::padtest::PadWindow;

namespace {

class Gamepad : public ::testing::Test {
 protected:
  const InputState& in() { return h.engine().input(); }
  const PadState* first() { return in().firstPad(); }

  Harness h;
  PadWindow w;
};

TEST_F(Gamepad, ConnectsReportsButtonsAndAxesAndDisconnects) {
  ASSERT_TRUE(w.Open(h));
  VirtualPad pad;
  ASSERT_TRUE(pad.attached());
  ASSERT_TRUE(w.Until([&] { return first() != nullptr; }, 10));
  EXPECT_EQ(first()->name(), "Virtual Pad");
  EXPECT_TRUE(first()->canRumble());
  EXPECT_TRUE(h.log().Contains("Gamepad connected: Virtual Pad"));

  pad.SetButton(PadButton::A, true);
  pad.SetAxis(PadAxis::LeftX, -0.6f);
  pad.SetAxis(PadAxis::LeftY, 1.f);
  pad.SetAxis(PadAxis::RightTrigger, 1.f);
  w.Frame();
  EXPECT_TRUE(first()->GetButtonDown(PadButton::A));
  EXPECT_NEAR(first()->Value(PadInput::LeftStickLeft), 0.5f, 0.01f);
  EXPECT_NEAR(first()->Value(PadInput::LeftStickUp), 1.f, 0.01f) << "up is up";
  EXPECT_NEAR(first()->Value(PadInput::RightTrigger), 1.f, 0.01f);
  EXPECT_EQ(first()->Value(PadInput::LeftTrigger), 0.f) << "a trigger at rest reads 0";
  w.Frame();
  EXPECT_FALSE(first()->GetButtonDown(PadButton::A));
  EXPECT_TRUE(first()->GetButton(PadButton::A));

  pad.Unplug();
  w.Frame();
  EXPECT_TRUE(in().firstPadDisconnected());
  EXPECT_TRUE(in().pads().empty());
}

// Two pads: the first one stays first; when it goes, the other takes over.
TEST_F(Gamepad, SeveralPadsTheFirstDrives) {
  ASSERT_TRUE(w.Open(h));
  VirtualPad one({.name = "Pad One"});
  w.Frames(2);
  VirtualPad two({.name = "Pad Two", .rumble = false});
  ASSERT_TRUE(w.Until([&] { return in().pads().size() == 2; }, 10));
  EXPECT_EQ(first()->name(), "Pad One");
  EXPECT_FALSE(in().pads()[1].canRumble());
  two.SetButton(PadButton::B, true);
  w.Frame();
  EXPECT_TRUE(in().AnyPadButtonDown(PadButton::B)) << "any pad's buttons count in menus";
  one.Unplug();
  w.Frame();
  EXPECT_TRUE(in().firstPadDisconnected());
  ASSERT_NE(first(), nullptr);
  EXPECT_EQ(first()->name(), "Pad Two");
}

// Rumble requests reach a pad with motors after the frame.
TEST_F(Gamepad, RumbleReachesThePad) {
  ASSERT_TRUE(w.Open(h));
  VirtualPad pad;
  ASSERT_TRUE(w.Until([&] { return first() != nullptr; }, 10));
  h.engine().input().RequestRumble(first()->id(), 1.f, 0.5f, 0.2f);
  w.window()->SendRumble(h.engine().input());
  EXPECT_EQ(pad.rumbleCount(), 1);
  EXPECT_NEAR(pad.lastRumbleLow(), 1.f, 0.01f);
  EXPECT_NEAR(pad.lastRumbleHigh(), 0.5f, 0.01f);
}

// A device that SDL does not know becomes a pad through the player's
// mapping file in the data folder; a damaged or oversized file is reported
// and the built-in mappings go on working.
TEST_F(Gamepad, PlayersMappingFile) {
  TempDir dir;
  VirtualPad odd({.name = "Odd Stick", .rumble = false, .standardLayout = false, .rawButtons = 8, .rawAxes = 4});
  ASSERT_TRUE(odd.attached());
  const auto file = dir.path() / "gamecontrollerdb.txt";
  {
    std::ofstream out(file);
    out << "# the player's own pads\n"
        << "not a mapping line\n"
        << odd.guid() << ",Odd Stick,a:b3,b:b2,start:b7,leftx:a0,lefty:a1,platform:Linux,\n";
  }
  ASSERT_TRUE(w.Open(h, file));
  ASSERT_TRUE(w.Until([&] { return first() != nullptr; }, 10)) << "the mapped device did not become a pad";
  EXPECT_TRUE(h.log().Contains("Gamepad mappings: 1 read from"));
  odd.SetRawButton(3, true);
  w.Frame();
  EXPECT_TRUE(first()->GetButtonDown(PadButton::A)) << "raw button 3 is A by the file";
  odd.Unplug();
  w.Frame();
  w.Close();

  struct Case {
    std::string content;
    std::size_t padBytes;
    const char* logged;
  };
  // Distinct mappings past the bound are left out, not read for minutes.
  std::string many;
  for (std::size_t i = 0; i < PadMappingFile::kMaxMappings + 10; ++i) {
    char guid[40];
    std::snprintf(guid, sizeof guid, "03000000%024zx", i);
    many += std::string(guid) + ",Pad " + std::to_string(i) + ",a:b0,b:b1,platform:Linux,\n";
  }
  const Case cases[] = {{"", PadMappingFile::kMaxBytes + 1, "not read"},
                        {"\x01\x02garbage,,,\n", 0, "Gamepad mappings: 0 read from"},
                        {many, 0, "only the first 5000 mappings are read, 10 more are left out"}};
  for (const Case& c : cases) {
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << c.content << std::string(c.padBytes, '#');
    }
    h.log().Clear();
    ASSERT_TRUE(w.Open(h, file));
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, c.logged) || h.log().Contains(c.logged)) << c.logged;
    VirtualPad pad;
    EXPECT_TRUE(w.Until([&] { return first() != nullptr; }, 10));
    pad.Unplug();
    w.Frame();
    w.Close();
  }

  // A folder (or a FIFO, a device) under the file's name is reported, not waited on.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  h.log().Clear();
  ASSERT_TRUE(w.Open(h, file));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "not read")) << "a folder named like the mapping file";
  w.Close();
}

}  // namespace
