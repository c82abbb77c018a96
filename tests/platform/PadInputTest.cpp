// Gamepads as InputState sees them, fed by queued events the way the window
// feeds them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/Input.h"

using namespace tq;

namespace {

// Stick directions and triggers past the dead zone, scaled to 0..1.
TEST(PadInput, ValuesOfSticksTriggersAndButtons) {
  struct Case {
    PadAxis axis;
    float raw;
    PadInput input;
    float value;
  };
  const Case cases[] = {
      {PadAxis::LeftX, -1.f, PadInput::LeftStickLeft, 1.f},
      {PadAxis::LeftX, -0.6f, PadInput::LeftStickLeft, 0.5f},  // (0.6 - 0.2) / 0.8
      {PadAxis::LeftX, -0.6f, PadInput::LeftStickRight, 0.f},
      {PadAxis::LeftX, 0.15f, PadInput::LeftStickRight, 0.f},  // inside the dead zone
      {PadAxis::LeftY, 1.f, PadInput::LeftStickUp, 1.f},       // up is positive
      {PadAxis::RightY, -2.f, PadInput::RightStickDown, 1.f},  // clamped
      {PadAxis::RightTrigger, 0.525f, PadInput::RightTrigger, 0.5f},
      {PadAxis::LeftTrigger, -1.f, PadInput::LeftTrigger, 0.f},  // a trigger never reads below 0
      {PadAxis::LeftX, std::numeric_limits<float>::quiet_NaN(), PadInput::LeftStickLeft, 0.f},
  };
  for (const Case& c : cases) {
    InputState in;
    in.QueuePadConnected(7, "Pad", false);
    in.QueuePadAxis(7, c.axis, c.raw);
    in.BeginFrame();
    ASSERT_NE(in.firstPad(), nullptr);
    EXPECT_NEAR(in.firstPad()->Value(c.input), c.value, 1e-4f) << PadInputName(c.input) << " at " << c.raw;
  }
  InputState in;
  in.QueuePadConnected(7, "Pad", false);
  in.QueuePadButton(7, PadButton::DPadLeft, true);
  in.BeginFrame();
  EXPECT_EQ(in.firstPad()->Value(PadInput::DPadLeft), 1.f);
  EXPECT_TRUE(in.firstPad()->Held(PadInput::DPadLeft));
}

// "Went down this frame" lasts one frame, for buttons and for a stick or
// trigger crossing half its travel; a tap inside one frame still counts.
TEST(PadInput, DownForExactlyOneFrame) {
  InputState in;
  in.QueuePadConnected(1, "Pad", false);
  in.BeginFrame();
  in.QueuePadAxis(1, PadAxis::LeftTrigger, 0.9f);
  in.QueuePadButton(1, PadButton::A, true);
  in.BeginFrame();
  const PadState* p = in.firstPad();
  EXPECT_TRUE(p->Down(PadInput::LeftTrigger));
  EXPECT_TRUE(p->GetButtonDown(PadButton::A));
  EXPECT_TRUE(p->Down(PadInput::A));
  EXPECT_EQ(p->AnyDown(), PadInput::A);
  in.BeginFrame();
  p = in.firstPad();
  EXPECT_FALSE(p->Down(PadInput::LeftTrigger));
  EXPECT_TRUE(p->Held(PadInput::LeftTrigger));
  EXPECT_FALSE(p->GetButtonDown(PadButton::A));
  EXPECT_TRUE(p->GetButton(PadButton::A));
  in.QueuePadAxis(1, PadAxis::LeftTrigger, 0.f);
  in.QueuePadButton(1, PadButton::B, true);
  in.QueuePadButton(1, PadButton::B, false);
  in.BeginFrame();
  p = in.firstPad();
  EXPECT_TRUE(p->Up(PadInput::LeftTrigger));
  EXPECT_TRUE(p->GetButtonDown(PadButton::B));
  EXPECT_FALSE(p->GetButton(PadButton::B));
  EXPECT_TRUE(in.AnyPadButtonDown(PadButton::B));
}

// Any pad drives the menus: the d-pad or the left stick moves, the
// shoulders step left and right, A presses and B goes back, once per press;
// the right stick and the other buttons are not the menus'.
TEST(PadInput, PadsGiveMenuActions) {
  struct Case {
    bool button;
    PadButton b;
    PadAxis axis;
    float raw;
    NavAction expected;  // Count: none
  };
  const Case cases[] = {
      {true, PadButton::DPadUp, {}, 0.f, NavAction::Up},
      {true, PadButton::DPadRight, {}, 0.f, NavAction::Right},
      {true, PadButton::LeftShoulder, {}, 0.f, NavAction::Left},
      {true, PadButton::RightShoulder, {}, 0.f, NavAction::Right},
      {true, PadButton::A, {}, 0.f, NavAction::Accept},
      {true, PadButton::B, {}, 0.f, NavAction::Back},
      {true, PadButton::X, {}, 0.f, NavAction::Count},
      {true, PadButton::Start, {}, 0.f, NavAction::Count},
      {false, {}, PadAxis::LeftY, -0.9f, NavAction::Down},
      {false, {}, PadAxis::LeftX, -0.9f, NavAction::Left},
      {false, {}, PadAxis::LeftX, 0.4f, NavAction::Count},  // under half its travel
      {false, {}, PadAxis::RightX, 1.f, NavAction::Count},
  };
  for (const Case& c : cases) {
    InputState in;
    in.QueuePadConnected(1, "First", false);
    in.QueuePadConnected(2, "Second", false);
    in.BeginFrame();
    // The second pad: any pad navigates.
    if (c.button) in.QueuePadButton(2, c.b, true);
    else in.QueuePadAxis(2, c.axis, c.raw);
    in.BeginFrame();
    for (int a = 0; a < static_cast<int>(NavAction::Count); ++a)
      EXPECT_EQ(in.GetNavDown(static_cast<NavAction>(a)), a == static_cast<int>(c.expected))
          << "case " << (&c - cases) << ", action " << a;
    in.BeginFrame();
    if (c.expected != NavAction::Count) { EXPECT_FALSE(in.GetNavDown(c.expected)) << "held is not pressed again"; }
  }
}

// Several pads: the first connected is the first pad; when it goes, the next
// one takes its place and the frame reports that the first pad went away.
TEST(PadInput, FirstPadAndDisconnections) {
  InputState in;
  in.QueuePadConnected(10, "One", true);
  in.QueuePadConnected(11, "Two", false);
  in.QueuePadConnected(10, "One again", true);  // already known: ignored
  in.BeginFrame();
  ASSERT_EQ(in.pads().size(), 2u);
  EXPECT_EQ(in.firstPad()->name(), "One");
  EXPECT_EQ(in.padsConnected().size(), 2u);
  in.QueuePadDisconnected(11);
  in.BeginFrame();
  EXPECT_FALSE(in.firstPadDisconnected());
  EXPECT_EQ(in.padsDisconnected(), std::vector<int>{11});
  in.QueuePadConnected(12, "Three", false);
  in.QueuePadDisconnected(10);
  in.QueuePadButton(10, PadButton::A, true);  // from a pad that is gone
  in.BeginFrame();
  EXPECT_TRUE(in.firstPadDisconnected());
  ASSERT_EQ(in.pads().size(), 1u);
  EXPECT_EQ(in.firstPad()->name(), "Three");
  in.BeginFrame();
  EXPECT_FALSE(in.firstPadDisconnected());
  EXPECT_TRUE(in.padsDisconnected().empty());
}

// Losing focus lets go of everything held on the pads too.
TEST(PadInput, ReleaseAllLetsGoOfPads) {
  InputState in;
  in.QueuePadConnected(3, "Pad", false);
  in.QueuePadButton(3, PadButton::RightShoulder, true);
  in.QueuePadAxis(3, PadAxis::LeftX, -1.f);
  in.BeginFrame();
  in.ReleaseAll();
  in.BeginFrame();
  EXPECT_FALSE(in.firstPad()->GetButton(PadButton::RightShoulder));
  EXPECT_TRUE(in.firstPad()->GetButtonUp(PadButton::RightShoulder));
  EXPECT_EQ(in.firstPad()->axis(PadAxis::LeftX), 0.f);
}

// Only pads with motors take requests; nobody taking them does not pile
// them up.
TEST(PadInput, RumbleGoesToPadsWithMotors) {
  InputState in;
  in.QueuePadConnected(1, "Motors", true);
  in.QueuePadConnected(2, "None", false);
  in.BeginFrame();
  in.RequestRumble(1, 2.f, 0.5f, 0.2f);
  in.RequestRumble(2, 1.f, 1.f, 0.2f);
  in.RequestRumble(99, 1.f, 1.f, 0.2f);
  const auto taken = in.TakeRumbleRequests();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].padId, 1);
  EXPECT_EQ(taken[0].low, 1.f);
  EXPECT_EQ(in.rumbleRequestCount(), 1);
  in.RequestRumble(1, 1.f, 1.f, 0.2f);
  in.BeginFrame();
  EXPECT_TRUE(in.TakeRumbleRequests().empty());
}

// Numbers kept in settings files map back to the same key or pad input.
TEST(PadInput, StableCodesRoundTrip) {
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    const int code = KeyStableCode(key);
    EXPECT_GT(code, 0) << KeyName(key);
    EXPECT_EQ(KeyFromStableCode(code), key) << KeyName(key);
  }
  EXPECT_EQ(KeyStableCode(KeyCode::W), 'w');
  EXPECT_EQ(KeyStableCode(KeyCode::Space), ' ');
  for (int bad : {-1, 1, 255, 300, int{'A'}, 100000}) EXPECT_EQ(KeyFromStableCode(bad), KeyCode::None) << bad;
  for (int p = 1; p < static_cast<int>(PadInput::Count); ++p) {
    const auto input = static_cast<PadInput>(p);
    EXPECT_EQ(PadInputFromCode(p), input);
    EXPECT_EQ(PadInputFromName(PadInputName(input)), input) << PadInputName(input);
  }
  for (int bad : {-3, 0, static_cast<int>(PadInput::Count), 1000}) EXPECT_EQ(PadInputFromCode(bad), PadInput::None);
}

}  // namespace
