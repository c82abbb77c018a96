// The Controls panel of the menu's configuration pop-up, pressed like a
// player: choose a cell, press the new key or pad input; and the remapped
// controls drive the car in a race after a restart of the game.

#include <gtest/gtest.h>

#include "front_end/ControlsPanel.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIText.h"
#include "race/TrackManager.h"
#include "support/MenuTestUtil.h"
#include "support/PadWindow.h"
#include "support/RaceTestSupport.h"
#include "support/TempDir.h"
#include "vehicle/ControlBindings.h"
#include "vehicle/Vehicle.h"

namespace tq {
namespace {

using Device = ControlBindings::Device;
using menutest::MenuScene;

// Works the Controls panel through the running menu: a test clicks a cell, feeds key or pad
// events, runs frames, then compares the cell's label, the panel's status line and the saved
// setting. The fixture tests call Open() first, because the cells and the panel pointer belong to
// the opened pop-up. The last test does without the fixture and runs two games on one data folder,
// so the second can only know the new bindings from what the first saved. Pad events queued into
// the engine carry this one pad id.
constexpr int kPad = 3;

class ControlsPanelTest : public ::testing::Test {
 protected:
  void Open() {
    ASSERT_TRUE(scene.WaitMainMenu());
    scene.menu().ShowConfiguration();
    scene.Control(scene.menu().configPopUp, "ControlsButton")->Click();
    panel = h.engine().FindObjectOfType<ControlsPanel>();
    ASSERT_NE(panel, nullptr);
    h.RunFrames(1);
  }
  // Cells are found by object name, which is the binding's store key, so a cell and its saved
  // setting share one string: Gas, key, slot 0 is BindKeyGas, and Gas, pad, slot 1 is BindPadGas2.
  UIButton* CellOf(DriveAction a, Device d, int slot) {
    return scene.Control(scene.menu().configPopUp, ControlBindings::StoreKey({a, d, slot}));
  }
  std::string Shows(DriveAction a, Device d, int slot) {
    SceneObject* t = CellOf(a, d, slot)->sceneObject()->FindChild("Text");
    return t->GetComponent<UIText>()->text;
  }
  // Does not check that the key was accepted: after a refused key the panel is still capturing,
  // and the caller has to cancel before choosing another cell.
  void Rebind(DriveAction a, Device d, int slot, KeyCode k) {
    CellOf(a, d, slot)->Click();
    h.TapKey(k);
    h.RunFrames(2);
  }
  // Down and up go into separate frames, so that the panel runs a frame with the button held.
  void PadPress(PadButton b) {
    h.engine().input().QueuePadButton(kPad, b, true);
    h.RunFrames(1);
    h.engine().input().QueuePadButton(kPad, b, false);
    h.RunFrames(1);
  }

  // Must stay above scene: members are built in the order they are declared, and scene takes a
  // reference to h.
  Harness h;
  MenuScene scene{h};
  ControlsPanel* panel = nullptr;
};

TEST_F(ControlsPanelTest, ShowsTheDefaultLayouts) {
  Open();
  EXPECT_EQ(Shows(DriveAction::Left, Device::Key, 0), "Left arrow");
  EXPECT_EQ(Shows(DriveAction::Left, Device::Key, 1), "A");
  EXPECT_EQ(Shows(DriveAction::Left, Device::Pad, 0), "Left stick left");
  EXPECT_EQ(Shows(DriveAction::Gas, Device::Pad, 0), "RT");
  EXPECT_EQ(Shows(DriveAction::Jump, Device::Pad, 0), "A");
  EXPECT_EQ(Shows(DriveAction::Pause, Device::Pad, 0), "Start");
  EXPECT_EQ(Shows(DriveAction::Camera, Device::Pad, 0), "Y");
  EXPECT_EQ(Shows(DriveAction::Reset, Device::Key, 0), "R");
  EXPECT_EQ(Shows(DriveAction::Reset, Device::Pad, 0), "X");
  EXPECT_EQ(Shows(DriveAction::Jump, Device::Key, 1), "-");
}

// A key bound elsewhere moves, and the panel says from where; the game's
// own keys are refused; Backspace clears, Escape and waiting cancel.
TEST_F(ControlsPanelTest, RebindsKeysWithConflictsAndRefusals) {
  Open();
  Rebind(DriveAction::Gas, Device::Key, 0, KeyCode::G);
  EXPECT_FALSE(panel->capturing());
  EXPECT_EQ(Shows(DriveAction::Gas, Device::Key, 0), "G");
  // A key binding is saved as the key code's number, here 'g', which is 103.
  EXPECT_EQ(Settings::GetInt("BindKeyGas", 0), 'g');

  Rebind(DriveAction::Jump, Device::Key, 1, KeyCode::W);
  EXPECT_EQ(Shows(DriveAction::Jump, Device::Key, 1), "W");
  EXPECT_EQ(Shows(DriveAction::Gas, Device::Key, 1), "-") << "W left Gas";
  EXPECT_EQ(panel->statusText(), "W moved from Gas (2nd key) to Jump (2nd key).");

  for (KeyCode reserved : {KeyCode::F11, KeyCode::F3}) {
    Rebind(DriveAction::Brake, Device::Key, 1, reserved);
    EXPECT_TRUE(panel->capturing()) << "still waiting for a usable key";
    EXPECT_NE(panel->statusText().find("belong to the game"), std::string::npos);
    h.TapKey(KeyCode::Escape);
    h.RunFrames(2);
    EXPECT_FALSE(panel->capturing());
    EXPECT_EQ(Shows(DriveAction::Brake, Device::Key, 1), "S") << "cancelled, unchanged";
  }
  EXPECT_TRUE(Shown(scene.menu().configPopUp)) << "the Escape that cancels does not close the pop-up";

  Rebind(DriveAction::Brake, Device::Key, 1, KeyCode::Backspace);
  EXPECT_EQ(Shows(DriveAction::Brake, Device::Key, 1), "-");
  // A cleared slot is saved as 0. The default of -1 tells that apart from a setting that was never
  // written.
  EXPECT_EQ(Settings::GetInt("BindKeyBrake2", -1), 0);

  CellOf(DriveAction::Camera, Device::Key, 0)->Click();
  // Half a second beyond the panel's own limit, with no input at all, has to end the capture.
  h.RunSeconds(panel->captureSeconds + 0.5);
  EXPECT_FALSE(panel->capturing());
  EXPECT_EQ(Shows(DriveAction::Camera, Device::Key, 0), "C");
}

// Pad cells take buttons, stick directions and triggers; Back clears, B
// (the pad's back key) cancels; the click that chose the cell (A on a pad)
// is not taken as the answer.
TEST_F(ControlsPanelTest, RebindsPadInputs) {
  h.engine().input().QueuePadConnected(kPad, "Pad", false);
  Open();
  CellOf(DriveAction::Jump, Device::Pad, 1)->Click();
  h.engine().input().QueuePadButton(kPad, PadButton::A, true);  // held from choosing the cell
  h.RunFrames(1);
  h.engine().input().QueuePadButton(kPad, PadButton::A, false);
  h.RunFrames(1);
  // The move rule also holds between two slots of one action: A fills slot 1 and leaves slot 0
  // empty.
  EXPECT_EQ(Shows(DriveAction::Jump, Device::Pad, 1), "A");
  EXPECT_EQ(Shows(DriveAction::Jump, Device::Pad, 0), "-") << "A moved to the second slot";

  CellOf(DriveAction::Gas, Device::Pad, 1)->Click();
  h.engine().input().QueuePadAxis(kPad, PadAxis::RightY, -0.9f);
  h.RunFrames(2);
  // Centred again so the stick does not stay deflected through the captures that follow; the event
  // waits for the next RunFrames.
  h.engine().input().QueuePadAxis(kPad, PadAxis::RightY, 0.f);
  EXPECT_EQ(Shows(DriveAction::Gas, Device::Pad, 1), "Right stick down");
  EXPECT_EQ(Settings::GetInt("BindPadGas2", 0), static_cast<int>(PadInput::RightStickDown));

  CellOf(DriveAction::Gas, Device::Pad, 0)->Click();
  h.RunFrames(1);
  PadPress(PadButton::Back);
  EXPECT_EQ(Shows(DriveAction::Gas, Device::Pad, 0), "-");

  CellOf(DriveAction::Brake, Device::Pad, 0)->Click();
  h.RunFrames(1);
  PadPress(PadButton::B);
  EXPECT_FALSE(panel->capturing());
  EXPECT_EQ(panel->statusText(), "Unchanged.");
  EXPECT_EQ(Shows(DriveAction::Brake, Device::Pad, 0), "LT");
  EXPECT_TRUE(panel->sceneObject()->activeInHierarchy()) << "the B that cancels does not close the panel";

  scene.Control(scene.menu().configPopUp, "ResetButton")->Click();
  EXPECT_EQ(Shows(DriveAction::Gas, Device::Pad, 0), "RT");
  EXPECT_EQ(Shows(DriveAction::Jump, Device::Pad, 0), "A");
  // Compares the whole saved set, so it also covers slots not read above, such as Gas slot 1 with
  // its Right stick down.
  EXPECT_EQ(ControlBindings::Load(), ControlBindings::Defaults());
}

// Bindings chosen in the menu drive the car after the game is started
// again with the same data folder; the keys they replaced do not. After the
// restart the pad is a virtual one under the real window.
TEST(ControlsAfterRestart, RemappedKeysAndButtonsDriveTheCar) {
  TempDir dir;
  {
    // First run: the end of this scope destroys its engine before the second one opens the same
    // folder. Only slot 0 of Gas is changed, once for the key and once for the pad.
    Engine::Config c;
    c.dataDir = dir.path();
    Harness h(c);
    MenuScene scene(h);
    ASSERT_TRUE(scene.WaitMainMenu());
    scene.menu().ShowConfiguration();
    scene.Control(scene.menu().configPopUp, "ControlsButton")->Click();
    h.RunFrames(1);
    auto cell = [&](DriveAction a, Device d, int slot) {
      return scene.Control(scene.menu().configPopUp, ControlBindings::StoreKey({a, d, slot}));
    };
    cell(DriveAction::Gas, Device::Key, 0)->Click();
    h.TapKey(KeyCode::G);
    h.RunFrames(2);
    cell(DriveAction::Gas, Device::Pad, 0)->Click();
    h.engine().input().QueuePadConnected(kPad, "Pad", false);
    h.RunFrames(1);
    h.engine().input().QueuePadButton(kPad, PadButton::RightShoulder, true);
    h.RunFrames(2);
    scene.Control(scene.menu().configPopUp, "ControlsCloseButton")->Click();
  }
  Engine::Config c;
  c.dataDir = dir.path();
  Harness h(c);
  testutil::RegisterGameWith(h.engine(), {"--mode", "race", "--track", "0", "--car", "0", "--autoplay"});
  h.engine().LoadSceneNow(FirstSceneName());
  ASSERT_TRUE(h.RunUntil([] { return TrackManager::Instance() && TrackManager::Instance()->car.get(); }, 3000));
  // The built-in player has to stop driving, or the car's speed target would not show what the
  // held input does.
  RaceAutoplay::Instance()->drive = false;
  SceneObject* panel = h.engine().Find("CarControlUI");
  ASSERT_TRUE(h.RunUntil([&] { return (panel = h.engine().Find("CarControlUI")) != nullptr; }, 60 * 20));
  Vehicle* car = Vehicle::OfCar(TrackManager::Instance()->car.get());
  padtest::PadWindow w;
  ASSERT_TRUE(w.Open(h));
  VirtualPad pad;
  ASSERT_TRUE(w.Until([] { return Input::firstPad() != nullptr; }, 10));
  // Adding 0.5 rounds to the nearest frame: with a frame time of 0.02, half a second gives 25.5,
  // cut to 25, and a quotient of 24.999 still gives 25.
  const auto run = [&](double seconds) { w.Frames(static_cast<int>(seconds / h.engine().config().frameTime + 0.5)); };
  struct Case {
    const char* what;
    std::function<void(bool)> hold;
    bool drives;
  };
  const Case cases[] = {
      {"G", [&](bool on) { h.engine().input().QueueKey(KeyCode::G, on); }, true},
      {"Up arrow", [&](bool on) { h.engine().input().QueueKey(KeyCode::UpArrow, on); }, false},
      {"RB", [&](bool on) { pad.SetButton(PadButton::RightShoulder, on); }, true},
      {"RT", [&](bool on) { pad.SetAxis(PadAxis::RightTrigger, on ? 1.f : 0.f); }, false},
      {"W (still the second key)", [&](bool on) { h.engine().input().QueueKey(KeyCode::W, on); }, true},
  };
  for (const Case& c : cases) {
    run(1.0);  // let the last one's drive fade
    c.hold(true);
    run(0.5);
    // One threshold checks both outcomes: with an acceleration of 10, a target of 8 counts as
    // driving and 0 does not.
    EXPECT_EQ(car->speedTarget() > 0.5f * car->acceleration, c.drives) << c.what;
    c.hold(false);
  }
}

}  // namespace
}  // namespace tq
