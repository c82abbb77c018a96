/*
 * Checks the UI by driving it as a player would: input is queued on a Harness, RunFrames delivers
 * it, and only then are button states, listener counts or values compared. Layout, draw lists and
 * hit tests are asked for directly, so after a change to the scene they answer without a frame in
 * between. The fixture tests share one canvas on a 1280 x 720 screen, where a canvas unit equals a
 * pixel. The later tests build their own harness and scene. Screen size outlives a single test, so
 * a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIEventSystem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"

using namespace tq;

namespace {

// Restores the default screen size after tests that resize it.
struct ScreenSize {
  // Goes back to the fixed 1280 x 720, not to the size found on entry. Guards that overlap would
  // therefore not restore each other: when the inner one ends, the outer one's size is lost as
  // well.
  ScreenSize(int w, int h) { Screen::SetSize(w, h); }
  ~ScreenSize() { Screen::SetSize(1280, 720); }
};

// MakeButton's listeners keep a plain pointer to this, so it has to outlive every press of its
// button.
struct Counts {
  int down = 0, up = 0, click = 0;
};

class UITest : public ::testing::Test {
 protected:
  // The size is set before the canvas exists, so that no test starts from a size left behind by
  // another.
  void SetUp() override {
    Screen::SetSize(1280, 720);
    canvasObj = SceneObject::Create("Canvas");
    canvas = canvasObj->AddComponent<UICanvas>();
  }

  // Without a parent the button goes straight on the fixture's canvas; without counts it gets no
  // listeners. The anchor is a fraction of the parent, and the same point of the button is placed
  // there: at {1, 1} its top right corner, at {0.5, 0.5} its centre.
  UIButton* MakeButton(const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Counts* c,
                       SceneObject* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent ? parent : canvasObj);
    o->AddComponent<UIRect>()->Place(anchor, offset, size);
    o->AddComponent<UIImage>()->color = Color::Hex(0x2060c0);
    auto* b = o->AddComponent<UIButton>();
    if (c) {
      b->onPointerDown.AddListener([c] { ++c->down; });
      b->onPointerUp.AddListener([c] { ++c->up; });
      b->onClick.AddListener([c] { ++c->click; });
    }
    return b;
  }

  // In screen pixels with y down, the same coordinates that fingers and the pointer use, so the
  // result can be fed back as input. The object must have a UIRect.
  static Vec2 Center(Component* c) { return c->sceneObject()->GetComponent<UIRect>()->screenCenter(); }

  Harness h;
  SceneObject* canvasObj = nullptr;
  UICanvas* canvas = nullptr;
};

TEST_F(UITest, LayoutFollowsAnchorsAndScalesWithTheWindow) {
  SceneObject* panel = SceneObject::Create("Panel", canvasObj);
  auto* pr = panel->AddComponent<UIRect>();
  pr->Stretch(100, 50, 100, 50);  // inset panel: 1080 x 620 units
  SceneObject* btn = SceneObject::Create("Btn", panel);
  auto* br = btn->AddComponent<UIRect>();
  // In units the right edge is 100 + 1080 - 10 = 1170, which puts the left edge at 970. The top
  // edge is 50 + 620 - 10 = 660 up from the bottom, so 720 - 660 = 60 down from the top.
  br->Place({1, 1}, {-10, -10}, {200, 80});  // hugs the panel's top right

  struct Case {
    int w, h;
    float scale;
  };
  // All three sizes are 16:9, so the canvas stays 1280 x 720 units. The unit checks therefore
  // expect the same numbers each time, and only the pixel checks carry the scale: 970 becomes 1940
  // at scale 2 and 485 at 0.5.
  for (const Case& c : {Case{1280, 720, 1.f}, Case{2560, 1440, 2.f}, Case{640, 360, 0.5f}}) {
    ScreenSize size(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    const UIBox p = pr->rect();
    EXPECT_FLOAT_EQ(p.x, 100.f);
    EXPECT_FLOAT_EQ(p.width, 1080.f);
    EXPECT_FLOAT_EQ(p.height, 620.f);
    const UIBox b = br->rect();  // canvas units, y up
    EXPECT_FLOAT_EQ(b.x, 100.f + 1080.f - 10.f - 200.f);
    EXPECT_FLOAT_EQ(b.y, 50.f + 620.f - 10.f - 80.f);
    const UIBox s = br->screenRect();  // pixels, y down
    EXPECT_FLOAT_EQ(s.x, 970.f * c.scale);
    EXPECT_FLOAT_EQ(s.y, 60.f * c.scale);
    EXPECT_FLOAT_EQ(s.width, 200.f * c.scale);
  }
  // A wider window keeps the layout landscape: the canvas grows in units.
  ScreenSize wide(1920, 720);
  EXPECT_GT(canvas->rootRect().width, 1280.f);
  // 110 is the panel's inset of 100 plus the button's own 10. The check is relative to the canvas
  // width, so it holds whatever width the scaling rule gives.
  EXPECT_FLOAT_EQ(br->rect().x + br->rect().width, canvas->rootRect().width - 110.f);
}

// Each finger has to stay tied to the button it went down on, or driving with one thumb on each
// side would break when either lifts.
TEST_F(UITest, TwoFingersHoldTwoButtonsAndReleaseIndependently) {
  Counts ca, cb;
  UIButton* a = MakeButton("Accelerate", {1, 0}, {-150, 150}, {200, 200}, &ca);
  UIButton* b = MakeButton("Left", {0, 0}, {150, 150}, {200, 200}, &cb);
  h.RunFrames(1);

  const Vec2 pa = Center(a), pb = Center(b);
  h.FingerDown(0, pa.x, pa.y);
  h.RunFrames(1);
  h.FingerDown(1, pb.x, pb.y);
  h.RunFrames(1);
  EXPECT_TRUE(a->isPressed());
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(ca.down, 1);
  EXPECT_EQ(cb.down, 1);

  h.FingerUp(0, pa.x, pa.y);  // first finger lifts, second still holds
  h.RunFrames(1);
  EXPECT_FALSE(a->isPressed());
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(ca.up, 1);
  EXPECT_EQ(ca.click, 1);
  EXPECT_EQ(cb.up, 0);

  // The move gets a frame of its own, so the button has seen the finger outside before the lift.
  // The up event still goes to the button that took the press; only the click depends on where the
  // finger ends.
  h.engine().input().QueueFingerMove(1, 5.f, 5.f);  // slides off before lifting
  h.RunFrames(1);
  h.FingerUp(1, 5.f, 5.f);
  h.RunFrames(1);
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(cb.up, 1);
  EXPECT_EQ(cb.click, 0) << "released away from the button";
}

TEST_F(UITest, MouseActsAsOneMoreFinger) {
  Counts ca, cb;
  UIButton* a = MakeButton("A", {0.25f, 0.5f}, {0, 0}, {200, 200}, &ca);
  UIButton* b = MakeButton("B", {0.75f, 0.5f}, {0, 0}, {200, 200}, &cb);
  h.RunFrames(1);
  auto& in = h.engine().input();
  const Vec2 pa = Center(a), pb = Center(b);
  in.QueuePointerMove(pa.x, pa.y);
  in.QueuePointerButton(0, true);
  // Pressed in the same frame as the mouse, so the two must be tracked apart. Releasing the mouse
  // afterwards must leave this finger's hold on B alone.
  h.FingerDown(3, pb.x, pb.y);
  h.RunFrames(1);
  EXPECT_TRUE(a->isPressed());
  EXPECT_TRUE(b->isPressed());
  in.QueuePointerButton(0, false);
  h.RunFrames(1);
  EXPECT_EQ(ca.click, 1);
  EXPECT_TRUE(b->isPressed());
}

TEST_F(UITest, NonInteractableButtonIgnoresPresses) {
  Counts c;
  UIButton* btn = MakeButton("Buy", {0.5f, 0.5f}, {0, 0}, {300, 100}, &c);
  h.RunFrames(1);
  const Vec2 p = Center(btn);

  btn->interactable = false;
  h.FingerDown(0, p.x, p.y);
  h.RunFrames(1);
  h.FingerUp(0, p.x, p.y);
  h.RunFrames(1);
  // Calling Click from code obeys interactable too, so the flag need not be checked by callers.
  btn->Click();
  EXPECT_EQ(c.down + c.up + c.click, 0);
  EXPECT_FALSE(btn->isPressed());

  // Switched off while held: the finger's release still arrives, no click.
  btn->interactable = true;
  h.FingerDown(0, p.x, p.y);
  h.RunFrames(1);
  btn->interactable = false;
  h.FingerUp(0, p.x, p.y);
  h.RunFrames(1);
  // The refused press above left all counts at zero, so these come from the second press alone.
  // Whoever reacts to down can rely on the matching up even when the button is switched off in
  // between.
  EXPECT_EQ(c.down, 1);
  EXPECT_EQ(c.up, 1);
  EXPECT_EQ(c.click, 0);

  btn->interactable = true;
  btn->Click();
  EXPECT_EQ(c.click, 1);
}

TEST_F(UITest, HiddenPanelNeitherDrawsNorTakesInput) {
  Counts c;
  SceneObject* panel = SceneObject::Create("PausePanel", canvasObj);
  panel->AddComponent<UIRect>()->Stretch();
  UIButton* btn = MakeButton("Resume", {0.5f, 0.5f}, {0, 0}, {300, 100}, &c, panel);
  SceneObject* label = SceneObject::Create("Title", panel);
  label->AddComponent<UIRect>()->Place({0.5f, 1}, {0, -20}, {600, 80});
  label->AddComponent<UIText>()->text = "Pause";
  h.RunFrames(1);
  const Vec2 p = Center(btn);

  UIDrawList shown;
  canvas->BuildDrawList(shown);
  // One command for the button's image and one for the title. The panel itself has only a UIRect
  // and draws nothing.
  EXPECT_EQ(shown.commands().size(), 2u);

  panel->SetActive(false);
  UIDrawList hidden;
  canvas->BuildDrawList(hidden);
  EXPECT_TRUE(hidden.empty());
  EXPECT_EQ(UIEventSystem::HitTest(p.x, p.y), nullptr);
  h.FingerDown(0, p.x, p.y);
  h.RunFrames(1);
  h.FingerUp(0, p.x, p.y);
  h.RunFrames(1);
  EXPECT_EQ(c.down + c.click, 0);

  // Hidden while held: the finger is dropped, nothing sticks.
  panel->SetActive(true);
  h.FingerDown(0, p.x, p.y);
  h.RunFrames(1);
  EXPECT_TRUE(btn->isPressed());
  // Off and on again with no frame between: the press must be dropped at the moment of hiding. If
  // that waited for the next frame, the panel would be back by then and the button still held.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_FALSE(btn->isPressed());
}

TEST_F(UITest, TopmostElementWinsAndPopUpsBlockWhatIsBehind) {
  Counts below, above;
  UIButton* b1 = MakeButton("Below", {0.5f, 0.5f}, {0, 0}, {300, 100}, &below);
  const Vec2 p = Center(b1);
  SceneObject* popup = SceneObject::Create("PopUp", canvasObj);  // later sibling: drawn over
  popup->AddComponent<UIRect>()->Stretch();
  // Being see-through makes no difference to input; what counts is raycastTarget, which is on
  // unless switched off.
  popup->AddComponent<UIImage>()->color = Color(0, 0, 0, 0.6f);
  h.RunFrames(1);

  h.FingerDown(0, p.x, p.y);
  h.RunFrames(1);
  h.FingerUp(0, p.x, p.y);
  h.RunFrames(1);
  EXPECT_EQ(below.down, 0) << "the pop-up's background takes the press";

  MakeButton("Above", {0.5f, 0.5f}, {0, 0}, {300, 100}, &above, popup);
  // The background now lets presses through, but its child button still takes them, so the flag
  // affects this one image and not what lies under it in the hierarchy.
  popup->GetComponent<UIImage>()->raycastTarget = false;
  h.FingerDown(0, p.x, p.y);
  h.RunFrames(1);
  h.FingerUp(0, p.x, p.y);
  h.RunFrames(1);
  EXPECT_EQ(above.click, 1);
  EXPECT_EQ(below.down, 0);

  // Draw order is hierarchy order: the pop-up's commands come after the button's.
  UIDrawList list;
  canvas->BuildDrawList(list);
  // One image each for Below, the pop-up and Above, in that order.
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].color, Color::Hex(0x2060c0));
  EXPECT_EQ(list.commands()[1].color, Color(0, 0, 0, 0.6f));

  // A canvas with a higher sort order is above a lower one.
  SceneObject* top = SceneObject::Create("Overlay");
  auto* tc = top->AddComponent<UICanvas>();
  tc->sortOrder = 10;
  SceneObject* cover = SceneObject::Create("Cover", top);
  cover->AddComponent<UIRect>()->Stretch();
  cover->AddComponent<UIImage>();
  EXPECT_EQ(UIEventSystem::HitTest(p.x, p.y), cover);
  // Sort order is read at each hit test, so the change counts at once. The earlier canvas lies
  // between -10 and 10.
  tc->sortOrder = -10;
  EXPECT_NE(UIEventSystem::HitTest(p.x, p.y), cover);
}

TEST_F(UITest, LabelTextAndAlignmentReachTheDrawList) {
  SceneObject* o = SceneObject::Create("Congrats", canvasObj);
  o->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {400, 100});
  auto* t = o->AddComponent<UIText>();
  t->text = "¡Congrats!";
  t->fontSize = 40;
  t->alignment = TextAnchor::UpperRight;
  t->color = Color::Yellow();
  // Resized after the label was placed, to show that the scale is applied when the list is built:
  // font size 40 becomes 80, and the left edge at 640 - 200 = 440 units becomes 880 pixels.
  ScreenSize size(2560, 1440);
  UIDrawList list;
  UICanvas::BuildAll(list);
  ASSERT_EQ(list.commands().size(), 1u);
  const UIDrawCommand& c = list.commands()[0];
  EXPECT_EQ(c.kind, UIDrawCommand::Kind::Text);
  EXPECT_EQ(c.text, "¡Congrats!");
  EXPECT_FLOAT_EQ(c.fontSize, 80.f);
  EXPECT_EQ(c.alignment, TextAnchor::UpperRight);
  EXPECT_FLOAT_EQ(c.box.x, (640.f - 200.f) * 2.f);
}

TEST_F(UITest, SliderFollowsTheFingerAndReportsChanges) {
  SceneObject* o = SceneObject::Create("Volume", canvasObj);
  o->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {400, 40});
  auto* s = o->AddComponent<UISlider>();
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  h.RunFrames(1);
  const UIBox b = o->GetComponent<UIRect>()->screenRect();
  const float y = b.y + b.height / 2;

  // 31% along a range of 0 to 10 is 3.1, which wholeNumbers rounds to 3.
  h.FingerDown(0, b.x + b.width * 0.31f, y);
  h.RunFrames(1);
  EXPECT_FLOAT_EQ(s->value(), 3.f);
  h.engine().input().QueueFingerMove(0, b.x + b.width + 50.f, y);  // past the end: clamped
  h.RunFrames(1);
  EXPECT_FLOAT_EQ(s->value(), 10.f);
  h.FingerUp(0, b.x + b.width + 50.f, y);
  h.RunFrames(1);
  s->SetValue(10.f);  // unchanged: no event
  s->SetValueWithoutNotify(2.f);
  // Exactly two events: the press and the drag. Lifting the finger at the clamped end adds none,
  // nor do the two calls from code.
  EXPECT_EQ(seen, (std::vector<float>{3.f, 10.f}));
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.2f);
}

TEST_F(UITest, ImmediateModeButtonClicksOnReleaseInside) {
  struct Menu : Component {
    int clicks = 0;
    void OnGUI() override {
      GuiStyle st;
      st.fontSize = 43;
      st.alignment = TextAnchor::LowerRight;
      st.textColor = Color(0, 0, 0.5f, 1);
      Gui::Label({0, 0, 1280, 720}, "60 fps", st);
      Gui::SetButtonFontSize(44);
      // The call both draws the button and answers whether it was clicked, so it has to run every
      // frame. The box covers x 128 to 576 and y 36 to 144, which holds (300, 90) and (200, 100)
      // but not (900, 600).
      if (Gui::Button({128, 36, 448, 108}, "Request\nBanner")) ++clicks;
    }
  };
  auto* m = SceneObject::Create("MenuTest")->AddComponent<Menu>();
  auto& in = h.engine().input();
  h.RunFrames(1);
  // The label makes one command and the button two, the last being its caption with the font size
  // set for buttons.
  ASSERT_EQ(Gui::drawList().commands().size(), 3u);
  EXPECT_EQ(Gui::drawList().commands()[0].text, "60 fps");
  EXPECT_EQ(Gui::drawList().commands()[2].fontSize, 44.f);

  in.QueuePointerMove(300, 90);
  in.QueuePointerButton(0, true);
  h.RunFrames(1);
  EXPECT_EQ(m->clicks, 0);
  in.QueuePointerButton(0, false);
  // A second frame shows that the click is reported once and not again while the button stays up.
  h.RunFrames(2);
  EXPECT_EQ(m->clicks, 1);

  // Down inside, up outside: no click. A touch works like the mouse.
  in.QueuePointerButton(0, true);
  h.RunFrames(1);
  in.QueuePointerMove(900, 600);
  in.QueuePointerButton(0, false);
  h.RunFrames(1);
  h.FingerDown(0, 200, 100);
  h.RunFrames(1);
  h.FingerUp(0, 200, 100);
  h.RunFrames(1);
  EXPECT_EQ(m->clicks, 2);
}

TEST(UITextureTest, PicturesDecodeFromBytesAndBrokenOnesAreRefused) {
  Harness h;
  // A 1x1 red PNG.
  const std::vector<std::uint8_t> png = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
      0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
      0xdd, 0x8d, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  auto* img = SceneObject::Create("Promo")->AddComponent<UIImage>();
  // Asserted rather than expected, since the lines below read through the texture.
  ASSERT_TRUE(img->SetTextureFromBytes(png));
  ASSERT_TRUE(img->texture);
  EXPECT_EQ(img->texture->width(), 1);
  EXPECT_EQ(img->texture->pixels()[0], 255);
  EXPECT_EQ(img->texture->pixels()[1], 0);

  auto kept = img->texture;
  const std::vector<std::uint8_t> html = {'<', 'h', 't', 'm', 'l', '>'};
  EXPECT_FALSE(img->SetTextureFromBytes(html));
  EXPECT_FALSE(img->SetTextureFromBytes({}));
  EXPECT_FALSE(img->SetTextureFromFile("/nonexistent/picture.png"));
  // Compares the pointer, so the very same texture must still be there after bytes that are no
  // picture, no bytes at all and a file that does not exist.
  EXPECT_EQ(img->texture, kept) << "a broken picture leaves the old one";
  EXPECT_TRUE(h.log().Contains("Cannot decode picture"));
}

}  // namespace

namespace {

TEST(InputNamesTest, BackKeyAndVAreSeenByName) {
  Harness h;
  h.PressKey(kBackKey);
  h.PressKey(KeyCode::V);
  h.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  EXPECT_TRUE(Input::GetKeyDown("v"));
  // Names are matched without regard to case.
  EXPECT_TRUE(Input::GetKey("V"));
  h.RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown("v")) << "pressed-this-frame lasts one frame";
  EXPECT_TRUE(Input::GetKey("v"));
  h.ReleaseKey(KeyCode::V);
  h.RunFrames(1);
  EXPECT_FALSE(Input::GetKey("v"));
}

}  // namespace

namespace {

TEST(InputTouchTest, TapWithinOneFrameIsSeenDownThenUp) {
  Harness h;
  auto* canvasObj = SceneObject::Create("Canvas");
  canvasObj->AddComponent<UICanvas>();
  SceneObject* o = SceneObject::Create("Jump", canvasObj);
  o->AddComponent<UIRect>()->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* b = o->AddComponent<UIButton>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  h.RunFrames(1);
  // The middle of a 1280 x 720 screen. This test sets no size itself, one reason why resizing
  // tests must restore it.
  h.FingerDown(4, 640, 360);
  h.FingerUp(4, 640, 360);  // same frame: a quick tap at a low frame rate
  h.RunFrames(1);
  // The lift is held back a frame, so code that looks once per frame still sees Began before
  // Ended. The click comes with Ended, and the touch is gone the frame after.
  ASSERT_EQ(Input::touches().size(), 1u);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
  h.RunFrames(1);
  ASSERT_EQ(Input::touches().size(), 1u);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(clicks, 1);
  h.RunFrames(1);
  EXPECT_TRUE(Input::touches().empty());
}

}  // namespace

#include "platform/ui/UIBuilder.h"

namespace {

TEST(UIBuilderTest, PopUpBuiltInCodeBlocksTheScreenBehindIt) {
  ScreenSize size(1280, 720);
  Harness h;
  SceneObject* menu = uibuild::Canvas("Menu");
  int behind = 0, accepted = 0;
  uibuild::Button(menu, "Play", "Play", {0.5f, 0.5f}, {0, 0}, {300, 100})->onClick.AddListener([&] { ++behind; });
  SceneObject* top = uibuild::Canvas("Consent", 10);
  SceneObject* popup = uibuild::Panel(top, "PopUp", Color(0, 0, 0, 0.7f));
  UIText* title = uibuild::Label(popup, "Title", "\u00a1Hola!", 48, {0.5f, 0.8f}, {0, 0}, {900, 80});
  UIButton* ok = uibuild::Button(popup, "Accept", "Accept", {0.5f, 0.3f}, {0, 0}, {320, 90});
  ok->onClick.AddListener([&] { ++accepted; });
  h.RunFrames(1);
  EXPECT_EQ(title->text, "\u00a1Hola!");

  // Down and up get a frame each, so every tap is complete when this returns and the next can
  // reuse finger 0.
  auto tap = [&](Vec2 p) {
    h.FingerDown(0, p.x, p.y);
    h.RunFrames(1);
    h.FingerUp(0, p.x, p.y);
    h.RunFrames(1);
  };
  // Accept sits lower down, so this hits only the panel's background, which must swallow it.
  tap({640, 360});  // the Play button lies under the pop-up
  tap(ok->sceneObject()->GetComponent<UIRect>()->screenCenter());
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(accepted, 1);
  // Hiding the panel is enough: its canvas stays active with the higher sort order, but an empty
  // canvas blocks nothing.
  popup->SetActive(false);
  tap({640, 360});
  EXPECT_EQ(behind, 1);
}

}  // namespace
