/*
 * Draws small scenes in a real window on an Xvfb display and checks the pixels read back: where
 * things land, what covers what, and which switches take something out of the picture. A test
 * builds its scene from MakeCamera, MakeBox and interface objects, then calls Draw, which runs the
 * engine and fills the pixel buffer that At and AtScreen look into; they show the last frame read,
 * so a change to the scene needs another read first. Other tests push SDL events through the
 * window, compare two ways of grading, or start the game as a process of its own.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "game_data/LoadingMenu.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RenderTestScene.h"
#include "platform/testing/XvfbDisplay.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "platform/window/SdlWindow.h"
#include "race/TrackManager.h"
#include "support/TempDir.h"

using namespace tq;

namespace {

// Whole numbers instead of bytes, so that channels can be summed without wrapping at 255.
struct Rgb {
  int r, g, b;
};

// The window is shared by the suite, but googletest makes a new fixture for each test, and with it
// a new harness and an empty scene. A test that changes the window's size or mode must put it back
// for the next one.
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(XvfbDisplay::Ensure()) << "Xvfb did not start";
    SdlWindow::Options o;
    o.title = "torquella-render-test";
    o.vsync = false;
    o.resizable = false;
    // Ownership passes to the static pointer; TearDownTestSuite deletes it.
    window_ = SdlWindow::Create(o).release();
    ASSERT_NE(window_, nullptr);
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    // Screen size and quality are static and survive a test, so each one starts from known values;
    // TearDown resets the quality again for tests outside this fixture.
    Screen::SetSize(1280, 720);
    RenderQuality::SetCurrent({});
    // The engine owns the renderer; the plain pointer kept here is good for as long as the harness
    // lives.
    renderer = h.engine().AddSubsystem(std::make_unique<GlRenderer>());
  }
  void TearDown() override { RenderQuality::SetCurrent({}); }

  // Draws a frame and reads it back.
  void Draw(int frames = 1) {
    // The frames run first and the last one is read back, together with its width and height.
    h.RunFrames(frames);
    ASSERT_TRUE(renderer->ReadPixels(px, w, hgt));
  }
  // Pixel at x, y from the top left.
  Rgb At(int x, int y) const {
    // Four bytes a pixel, rows from the top. In a 1280 wide frame the pixel 640, 360 starts at
    // (360 * 1280 + 640) * 4 = 1845760. The point must lie inside the frame, as nothing is clamped
    // here.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4u;
    return {px[i], px[i + 1], px[i + 2]};
  }
  // Pixel at a WorldToScreenPoint-style position (origin bottom left).
  Rgb AtScreen(const Vec3& p) const { return At(static_cast<int>(p.x), hgt - 1 - static_cast<int>(p.y)); }
  // The wanted channel must be strong and both others weak, so white, grey and black pass none of
  // these three tests.
  static bool Reddish(Rgb c) { return c.r > 120 && c.g < 80 && c.b < 80; }
  static bool Greenish(Rgb c) { return c.g > 100 && c.r < 80 && c.b < 80; }
  static bool Bluish(Rgb c) { return c.b > 100 && c.r < 80 && c.g < 80; }

  // The default background is solid black, which lets tests take any light in a pixel as something
  // drawn.
  Camera* MakeCamera(const Vec3& pos, const Vec3& lookAt, CameraClear clear = CameraClear::SolidColor,
                     Color bg = Color::Black()) {
    SceneObject* o = SceneObject::Create("Camera");
    o->transform().setPosition(pos);
    o->transform().LookAt(lookAt);
    auto* c = o->AddComponent<Camera>();
    c->clear = clear;
    c->backgroundColor = bg;
    return c;
  }
  // Unlit by default, so a face shows its plain colour without a light in the scene. Each box gets
  // a material of its own, and changing one leaves the others alone.
  SceneObject* MakeBox(const Vec3& pos, const Vec3& size, Color color, bool unlit = true) {
    SceneObject* o = SceneObject::Create("Box");
    o->transform().setPosition(pos);
    o->AddComponent<MeshFilter>()->mesh = Mesh::Cube(size);
    auto m = Material::Make("box", color);
    m->unlit = unlit;
    o->AddComponent<MeshRenderer>()->materials = {m};
    return o;
  }

  static SdlWindow* window_;
  Harness h;
  GlRenderer* renderer = nullptr;
  // The last frame read back and its size in pixels; empty until the first read.
  std::vector<std::uint8_t> px;
  int w = 0, hgt = 0;
};

SdlWindow* RenderTest::window_ = nullptr;

TEST_F(RenderTest, RedCubeAppearsWhereWorldToScreenSays) {
  Camera* cam = MakeCamera({0, 2, -8}, {0, 0, 0});
  // Off the middle in x, so a mirrored projection would miss it. The point tested below for black
  // is its mirror image at x = -2.5.
  const Vec3 cubePos{2.5f, 0.5f, 3.f};
  MakeBox(cubePos, {1, 1, 1}, Color::Red());
  MakeBox({0, 2, -20}, {1, 1, 1}, Color::Red());  // behind the camera
  Draw();
  const Vec3 sp = cam->WorldToScreenPoint(cubePos);
  // A positive z means the point is in front of the camera.
  ASSERT_GT(sp.z, 0.f);
  EXPECT_TRUE(Reddish(AtScreen(sp)));
  // Far from it: the black background.
  const Vec3 away = cam->WorldToScreenPoint({-2.5f, 0.5f, 3.f});
  const Rgb a = AtScreen(away);
  EXPECT_LT(a.r + a.g + a.b, 30);
  // Six faces of two triangles make 12; the second box would bring it to 24.
  EXPECT_EQ(renderer->stats().triangles, 12) << "the box behind the camera is not drawn";
}

TEST_F(RenderTest, FacesSeenFromInsideAreCulled) {
  MakeCamera({0, 0, 0}, {0, 0, 1});
  MakeBox({0, 0, 0}, {10, 10, 10}, Color::Red());  // the camera sits inside it
  MakeBox({0, 0, 20}, {4, 4, 4}, Color(0, 1, 0));  // seen through the big box's culled back face
  Draw();
  EXPECT_TRUE(Greenish(At(640, 360)));
  // Red here could come from the big box alone, as the small one is green.
  const Rgb corner = At(20, 20);
  EXPECT_LT(corner.r, 30) << "inside faces of the big box must not draw";
}

TEST_F(RenderTest, HalfLeftAndHalfRightCamerasDrawIntoTheirHalves) {
  Camera* left = MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color(1, 0, 0));
  // The rectangle is in shares of the window: x, y, width, height.
  left->rect = {0.f, 0.f, 0.5f, 1.f};
  Camera* right = MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color(0, 0, 1));
  right->rect = {0.5f, 0.f, 0.5f, 1.f};
  right->depth = 1;
  MakeBox({0, 0, 0}, {1, 1, 1}, Color(0, 1, 0));
  Draw();
  EXPECT_TRUE(Reddish(At(50, 360)));
  // This point and the next lie ten pixels to either side of the seam at x = 640.
  EXPECT_TRUE(Reddish(At(630, 50)));
  EXPECT_TRUE(Bluish(At(650, 50)));
  EXPECT_TRUE(Bluish(At(1230, 700)));
  // Each camera centres the box in its own half.
  EXPECT_TRUE(Greenish(At(320, 360)));
  EXPECT_TRUE(Greenish(At(960, 360)));
  // A camera that ignored its rectangle would put the box here, in the middle of the window.
  EXPECT_FALSE(Greenish(At(640, 360)));
  const Vec3 sp = right->WorldToScreenPoint({0, 0, 0});
  // The right half runs from 640 to 1280, so its middle is at 960.
  EXPECT_NEAR(sp.x, 960.f, 1.f);
}

TEST_F(RenderTest, HigherDrawOrderDrawsOverLowerOne) {
  // Created first but drawn last: draw order, not creation order, decides.
  Camera* top = MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color(0, 0, 1));
  top->depth = 5;
  // Covers x 320 to 960 and y 180 to 540, which holds the middle of the window but not the point
  // 100, 100.
  top->rect = {0.25f, 0.25f, 0.5f, 0.5f};
  Camera* bottom = MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color(1, 0, 0));
  bottom->depth = -1;
  Draw();
  EXPECT_TRUE(Bluish(At(640, 360)));
  EXPECT_TRUE(Reddish(At(100, 100)));
  // Below the other camera's -1, so this one draws first and the full-screen clear then covers it.
  top->depth = -2;  // now under the full-screen one
  Draw();
  EXPECT_TRUE(Reddish(At(640, 360)));
}

TEST_F(RenderTest, LabelTextPutsPixelsInsideItsRect) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<UICanvas>();
  SceneObject* label = SceneObject::Create("Congrats", canvas);
  auto* r = label->AddComponent<UIRect>();
  r->Place({0.5f, 0.5f}, {0, 0}, {500, 120});
  auto* t = label->AddComponent<UIText>();
  t->text = "\u00a1Congrats!";
  t->fontSize = 80;
  t->color = Color::White();
  Draw();
  const UIBox b = r->screenRect();
  // Counts bright pixels over the height of the label between two x positions. The label's box has
  // its origin at the top left, as At does, so its coordinates need no flip.
  auto litIn = [&](float x0, float x1) {
    int lit = 0;
    for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.height); ++y)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) lit += At(x, y).r > 128 ? 1 : 0;
    return lit;
  };
  const int inside = litIn(b.x, b.x + b.width);
  EXPECT_GT(inside, 500);
  // Looks through the whole frame, so glyphs that spill over any side of the rectangle are caught.
  int outside = 0;
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x)
      if (!b.Contains(static_cast<float>(x), static_cast<float>(y)) && At(x, y).r > 128) ++outside;
  EXPECT_EQ(outside, 0);

  // The inverted exclamation mark renders: a lone "\u00a1" lights pixels too.
  t->text = "\u00a1";
  Draw();
  EXPECT_GT(litIn(b.x, b.x + b.width), 20);
}

TEST_F(RenderTest, HiddenPanelDrawsNothing) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<UICanvas>();
  SceneObject* panel = SceneObject::Create("Panel", canvas);
  panel->AddComponent<UIRect>()->Stretch(100, 100, 100, 100);
  panel->AddComponent<UIImage>()->color = Color(0, 1, 0);
  SceneObject* label = SceneObject::Create("Text", panel);
  label->AddComponent<UIRect>()->Stretch();
  label->AddComponent<UIText>()->text = "Paused";
  Draw();
  EXPECT_TRUE(Greenish(At(640, 360 + 100)));
  panel->SetActive(false);
  Draw();
  // Sums the colour channels of the whole frame: a single lit pixel, be it from the panel or from
  // the text under it, makes this more than 0. Alpha is left out.
  long sum = 0;
  for (std::size_t i = 0; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2];
  EXPECT_EQ(sum, 0) << "nothing but the black background";
}

TEST_F(RenderTest, ShadowDarkensTheGroundUnderACube) {
  Camera* cam = MakeCamera({0, 8, -10}, {0, 0, 2}, CameraClear::Sky);
  SceneObject* sun = SceneObject::Create("Sun");
  sun->transform().setRotation(Quat::Euler(90, 0, 0));  // straight down
  auto* light = sun->AddComponent<Light>();
  SceneObject* ground = SceneObject::Create("Ground");
  ground->AddComponent<MeshFilter>()->mesh = Mesh::Plane(40, 40);
  ground->AddComponent<MeshRenderer>()->materials = {Material::Make("grass", Color::Hex(0x7ccf5a))};
  SceneObject* cube = MakeBox({0, 2, 0}, {2, 2, 2}, Color::Hex(0xe04040), false);

  // Just above the ground plane, to stand for the ground at this spot.
  const Vec3 under{0, 0.01f, 0};
  const Vec3 open{5, 0.01f, 0};
  auto Bright = [](Rgb c) { return c.r + c.g + c.b; };
  // The cube stands over the point: project the ground point under it, seen
  // past the cube's side, so lift the cube high enough that the camera sees
  // the ground below it.
  cube->transform().setPosition({0, 3.5f, 0});
  // The scale makes the cube a slab 0.6 high, from y = 3.2 to 3.8, but leaves it 2 units wide, so
  // with the sun straight above, its shadow still covers the point.
  cube->transform().setLocalScale({1, 0.3f, 1});
  Draw();
  const int shaded = Bright(AtScreen(cam->WorldToScreenPoint(under)));
  const int lit = Bright(AtScreen(cam->WorldToScreenPoint(open)));
  EXPECT_LT(shaded, lit * 0.75) << "shaded " << shaded << " lit " << lit;

  // Three switches can take the shadow away: on the light, on the caster and in the quality
  // setting. Each is tried with the other two back on, and must bring the spot to within 5% of the
  // open ground.
  light->shadows = false;
  Draw();
  const int noShadow = Bright(AtScreen(cam->WorldToScreenPoint(under)));
  EXPECT_NEAR(noShadow, lit, lit * 0.05);
  cube->GetComponent<MeshRenderer>()->castShadows = false;
  light->shadows = true;
  Draw();
  EXPECT_NEAR(Bright(AtScreen(cam->WorldToScreenPoint(under))), lit, lit * 0.05);
  // The player's quality setting leaves them out too.
  cube->GetComponent<MeshRenderer>()->castShadows = true;
  // Light and caster both allow shadows again, so this setting alone must explain the bright
  // ground.
  RenderQuality q;
  q.shadows = false;
  RenderQuality::SetCurrent(q);
  Draw();
  EXPECT_NEAR(Bright(AtScreen(cam->WorldToScreenPoint(under))), lit, lit * 0.05);
}

TEST_F(RenderTest, ShadowPassLeavesOutCastersWhoseShadowCannotReachTheView) {
  MakeCamera({0, 8, -10}, {0, 0, 2}, CameraClear::Sky);
  SceneObject* sun = SceneObject::Create("Sun");
  // At 45 degrees a shadow on the ground is as long as its caster is tall.
  sun->transform().setRotation(Quat::Euler(45, 0, 0));  // from behind the camera, shadows fall forward
  sun->AddComponent<Light>();
  MakeBox({0, 1, 0}, {2, 2, 2}, Color::Hex(0xe04040), false);
  Draw();
  const std::int64_t inView = renderer->stats().shadowTriangles;
  EXPECT_EQ(inView, 12) << "the box in view casts";

  // Low and far behind the camera: its shadow falls further behind.
  SceneObject* behind = MakeBox({0, 0.5f, -25}, {1, 1, 1}, Color::Hex(0x4040e0), false);
  Draw();
  EXPECT_EQ(renderer->stats().shadowTriangles, inView) << "the low box behind the camera is left out";

  // As tall as its shadow is long: behind the camera, but its shadow reaches into the view.
  behind->transform().setPosition({0, 10, -16});
  behind->transform().setLocalScale({1, 20, 1});
  Draw();
  EXPECT_EQ(renderer->stats().shadowTriangles, inView + 12) << "the tall box behind the camera casts into the view";
}

TEST_F(RenderTest, PostProcessGradesTheViewAndCanBeSwitchedOff) {
  MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color(1, 0, 0));
  auto* pp = SceneObject::Create("Post")->AddComponent<PostProcess>();
  // Saturation alone is to be seen, so vignette is set to 0 and contrast to 1.
  pp->saturation = 0.f;
  pp->vignette = 0.f;
  pp->contrast = 1.f;
  Draw();
  Rgb c = At(640, 360);
  // The background is pure red; without saturation its channels become equal.
  EXPECT_NEAR(c.r, c.g, 2) << "grey once desaturated";
  pp->setEnabled(false);
  Draw();
  c = At(640, 360);
  EXPECT_TRUE(Reddish(c));
  // The player's quality setting leaves the grade out too.
  pp->setEnabled(true);
  // The component is enabled again, so the red must come back through the quality setting alone.
  RenderQuality q;
  q.postProcessing = false;
  RenderQuality::SetCurrent(q);
  Draw();
  EXPECT_TRUE(Reddish(At(640, 360)));
}

TEST_F(RenderTest, TransparentFacesBlendFarToNear) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  auto glass = [&](const Vec3& pos, Color c) {
    SceneObject* o = MakeBox(pos, {2, 2, 0.1f}, c);
    o->GetComponent<MeshRenderer>()->material()->transparent = true;
  };
  // Blending in the order of creation would put blue over red and give red 64 and blue 128, the
  // reverse of what is expected below.
  glass({0, 0, 0}, Color(1, 0, 0, 0.5f));  // the near one is made first
  glass({0, 0, 2}, Color(0, 0, 1, 0.5f));
  Draw();
  const Rgb c = At(640, 360);
  // Blue over black, then red over that: red is the stronger.
  EXPECT_NEAR(c.r, 128, 3);
  EXPECT_NEAR(c.b, 64, 3);
}

TEST_F(RenderTest, RenderScaleDrawsTheViewSmallerAndTheInterfaceSharp) {
  RenderQuality q;
  // The view is drawn at half the window's size and scaled up, while the frame read back keeps its
  // full 1280 by 720.
  q.renderScalePercent = 50;
  RenderQuality::SetCurrent(q);
  MakeCamera({0, 0, -5}, {0, 0, 0});
  MakeBox({0, 0, 0}, {2, 2, 2}, Color(0, 1, 0));
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<UICanvas>();
  SceneObject* box = SceneObject::Create("Box", canvas);
  box->AddComponent<UIRect>()->Place({0, 1}, {0, 0}, {201, 101});  // odd sizes: no half-pixel hides a blur
  box->AddComponent<UIImage>()->color = Color(1, 0, 0);
  Draw();
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(hgt, 720);
  EXPECT_FLOAT_EQ(renderer->viewScale(), 0.5f);
  EXPECT_TRUE(Greenish(At(640, 360)));
  // The interface's edge is one pixel sharp; the box's edge is spread by the scaling up.
  EXPECT_EQ(At(200, 50).r, 255);
  EXPECT_EQ(At(201, 50).r, 0);
  int blended = 0;
  // Walks from the left towards the middle, over the box's left edge; a green that is neither off
  // nor full comes from the scaling.
  for (int x = 400; x < 640; ++x) {
    const int g = At(x, 360).g;
    blended += g > 10 && g < 245 ? 1 : 0;
  }
  EXPECT_GE(blended, 1);
  // The new quality is picked up by the next frame, with no need to make the renderer again.
  RenderQuality::SetCurrent({});
  Draw();
  EXPECT_FLOAT_EQ(renderer->viewScale(), 1.f);
}

TEST_F(RenderTest, WindowTurnsSdlEventsIntoInput) {
  // The display's own events (pointer entering the window) go first.
  window_->PumpEvents(h.engine(), h.engine().input());
  h.RunFrames(1);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_v;
  SDL_PushEvent(&e);
  // SDL copies an event when it is pushed, so the same struct can be changed and pushed again.
  e.key.keysym.sym = SDLK_AC_BACK;  // the phone's back key
  SDL_PushEvent(&e);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 987654321;
  f.tfinger.x = 0.25f;
  // SDL gives finger positions as shares of the window; 0.75 of 1280 pixels is the 960 expected
  // below.
  f.tfinger.y = 0.5f;
  SDL_PushEvent(&f);
  f.tfinger.fingerId = 123;
  f.tfinger.x = 0.75f;
  SDL_PushEvent(&f);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100;
  m.button.y = 200;
  SDL_PushEvent(&m);
  ASSERT_TRUE(window_->PumpEvents(h.engine(), h.engine().input()));
  // Pumping hands the events to the input; the checks come after the frame that follows.
  h.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown("v"));
  EXPECT_TRUE(Input::GetKeyDown(kBackKey));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::pointerX(), 100.f);
  ASSERT_EQ(Input::touches().size(), 2u);
  EXPECT_EQ(Input::touches()[0].fingerId, 0) << "SDL's finger ids become small ones";
  EXPECT_EQ(Input::touches()[1].fingerId, 1);
  EXPECT_FLOAT_EQ(Input::touches()[1].x, 960.f);

  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&w);
  // Losing focus is no reason to stop, so the pump still returns true.
  ASSERT_TRUE(window_->PumpEvents(h.engine(), h.engine().input()));
  EXPECT_FALSE(h.engine().focused());
  h.RunFrames(1);
  EXPECT_FALSE(Input::GetKey("v")) << "keys held when focus went are released";
  w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&w);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  // The pump returns false once it meets the quit event. The focus event pushed ahead of it is
  // still handled, as the next line checks.
  EXPECT_FALSE(window_->PumpEvents(h.engine(), h.engine().input()));
  EXPECT_TRUE(h.engine().focused());

  // F11 toggles fullscreen.
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&k);
  window_->PumpEvents(h.engine(), h.engine().input());
  EXPECT_TRUE(window_->fullscreen());
  // The window is shared, so it must not stay fullscreen for the next test.
  window_->ToggleFullscreen();
  EXPECT_FALSE(window_->fullscreen());
  Screen::SetSize(1280, 720);  // the display may report the new size late
}

TEST_F(RenderTest, CircleMaskedPictureFromBytesDraws) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<UICanvas>();
  SceneObject* o = SceneObject::Create("Promo", canvas);
  auto* r = o->AddComponent<UIRect>();
  r->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* img = o->AddComponent<UIImage>();
  img->texture = Texture::Solid(8, 8, 0x00ff00ffu);
  img->circleMask = true;
  Draw();
  const UIBox b = r->screenRect();
  EXPECT_TRUE(Greenish(At(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2))));
  // Four pixels in from both sides is 96 from the middle each way, about 136 along the diagonal,
  // while the circle's radius is 100.
  const Rgb corner = At(static_cast<int>(b.x + 4), static_cast<int>(b.y + 4));
  EXPECT_LT(corner.g, 40) << "the corner lies outside the circle";
}

// A developer panel like the services test menu: a frame-rate label in the
// lower right and two columns of buttons.
class PanelForTest : public Component {
 public:
  // Sizes are shares of the screen. At 1280 by 720 the label's font is 43 and the buttons' 44,
  // after the fraction is cut off.
  void OnGUI() override {
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    GuiStyle fps;
    fps.fontSize = static_cast<int>(H * 0.06f);
    fps.alignment = TextAnchor::LowerRight;
    fps.textColor = Color(0, 0, 0.5f, 1);
    Gui::Label({0, 0, W, H}, "60 fps", fps);
    Gui::SetButtonFontSize(static_cast<int>(W * 0.035f));
    const char* labels[2][5] = {
        {"Request\nBanner", "Destroy\nBanner", "Request\nInterstitial", "Show\nInterstitial", "Change\nScene"},
        {"Request\nRewarded Ad", "Show\nRewarded Ad", "Login", "Show\nAchievements", "Show\nLeaderboard"}};
    // Rows start 0.175 of the height apart and are 0.15 high, which leaves a gap of 18 pixels at
    // 720. The columns cover 0.1 to 0.45 and 0.55 to 0.9 of the width, so the middle of the window
    // stays free.
    const float rows[5] = {0.05f, 0.225f, 0.4f, 0.575f, 0.75f};
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 5; ++r)
        if (Gui::Button({W * (c ? 0.55f : 0.1f), H * rows[r], W * 0.35f, H * 0.15f}, labels[c][r])) ++clicks;
    // Noted from inside OnGUI, as the test itself can look only after the frames have run.
    sawImGui = Gui::imguiFrameOpen();
  }
  int clicks = 0;
  bool sawImGui = false;
};

TEST_F(RenderTest, ImmediateModeGuiDrawsLabelsAndButtons) {
  MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClear::SolidColor, Color(1, 1, 1));
  auto* panel = SceneObject::Create("MenuTest")->AddComponent<PanelForTest>();
  Draw(2);
  EXPECT_TRUE(panel->sawImGui);
  if (const char* dir = std::getenv("TQ_TEST_SHOTS")) renderer->SaveScreenshot(std::string(dir) + "/gui.png");
  // Button face (dark) at the left column's first row, white background between the columns.
  const Rgb face = At(static_cast<int>(1280 * 0.12f), static_cast<int>(720 * 0.07f));
  EXPECT_LT(face.r, 120);
  EXPECT_TRUE(At(640, 360).r > 240);
  // Dark blue label text in the lower right corner.
  int blue = 0;
  // Counts dark blue pixels in the last 200 columns and 80 rows, where the frame-rate label is
  // aligned.
  for (int y = 640; y < 720; ++y)
    for (int x = 1080; x < 1280; ++x) {
      const Rgb c = At(x, y);
      blue += (c.b > 60 && c.r < 60 && c.g < 60) ? 1 : 0;
    }
  EXPECT_GT(blue, 50);
}

TEST_F(RenderTest, ResizedWindowRedrawsAtTheNewSizeAndScalesTheInterface) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<UICanvas>();
  SceneObject* box = SceneObject::Create("Box", canvas);
  auto* r = box->AddComponent<UIRect>();
  r->Place({0, 1}, {0, 0}, {200, 100});  // top-left corner, 200x100 units
  box->AddComponent<UIImage>()->color = Color(0, 1, 0);
  window_->PumpEvents(h.engine(), h.engine().input());
  SDL_SetWindowSize(window_->sdlWindow(), 640, 360);
  // The resize is complete once its event has arrived, so events are pumped until the screen
  // reports the new width, for 100 waits of 10 ms at most.
  for (int i = 0; i < 100 && Screen::width() != 640; ++i) {
    SDL_Delay(10);
    window_->PumpEvents(h.engine(), h.engine().input());
  }
  ASSERT_EQ(Screen::width(), 640);
  ASSERT_EQ(Screen::height(), 360);
  Draw();
  EXPECT_EQ(w, 640);
  EXPECT_EQ(hgt, 360);
  EXPECT_TRUE(Greenish(At(95, 45)));  // 200x100 units are 100x50 pixels at half size
  EXPECT_FALSE(Greenish(At(105, 55)));
  // The next tests use the same window, so its size is put back. The direct SetSize after the loop
  // holds even when the event has not come in time.
  SDL_SetWindowSize(window_->sdlWindow(), 1280, 720);
  for (int i = 0; i < 100 && Screen::width() != 1280; ++i) {
    SDL_Delay(10);
    window_->PumpEvents(h.engine(), h.engine().input());
  }
  Screen::SetSize(1280, 720);
}

class PathGizmo : public Component {
 public:
  // A line along x through the origin, which the test's camera looks at, so it crosses the middle
  // of the picture.
  void OnDrawGizmos() override { DebugDraw::Line({-3, 0, 0}, {3, 0, 0}, Color(1, 1, 0)); }
};

TEST_F(RenderTest, DebugLinesShowOnlyInDeveloperMode) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  MakeBox({0, 0, 1}, {1, 1, 1}, Color(0, 0, 1));  // the overlay is drawn over geometry
  SceneObject::Create("Path")->AddComponent<PathGizmo>();
  // Counts yellow pixels in the eleven rows from 355 to 365, around the middle row where the line
  // must lie.
  auto yellowRow = [&] {
    int n = 0;
    for (int y = 355; y < 366; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb c = At(x, y);
        n += (c.r > 200 && c.g > 200 && c.b < 80) ? 1 : 0;
      }
    return n;
  };
  Draw();
  EXPECT_EQ(yellowRow(), 0);
  h.engine().drawGizmos = true;
  Draw();
  EXPECT_GT(yellowRow(), 400);
}

TEST_F(RenderTest, SmokeAndTrailsDrawAndStopWithTheirSwitches) {
  MakeCamera({0, 3, -6}, {0, 0.5f, 0});
  SceneObject* car = SceneObject::Create("Car");
  SceneObject* exhaust = SceneObject::Create("Exhaust", car);
  exhaust->transform().setLocalPosition({0, 1.5f, 0});  // puffs above, trail on the ground
  auto* smoke = exhaust->AddComponent<ParticleSystem>();
  smoke->startColor = Color(1, 1, 1, 1);
  smoke->endColor = Color(1, 1, 1, 1);
  // Without a speed of their own, the puffs are not thrown away from the spot where they appear.
  smoke->startSpeed = 0.f;
  auto* trail = car->AddComponent<TrailRenderer>();
  trail->emitting = true;
  trail->width = 0.5f;
  trail->color = Color(1, 0, 0, 1);
  // Looks at every second pixel both ways, a quarter of the frame, so the limits below stand for
  // about four times as many real pixels.
  auto lit = [&](bool (*pred)(Rgb)) {
    int n = 0;
    for (int y = 0; y < hgt; y += 2)
      for (int x = 0; x < w; x += 2) n += pred(At(x, y)) ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 40; ++i) {  // drive along x while both are on
    // From x = -2 to 1.9 in steps of 0.1, so the trail has a length to draw.
    car->transform().setPosition({-2.f + 0.1f * static_cast<float>(i), 0, 0});
    h.RunFrames(1);
  }
  ASSERT_TRUE(renderer->ReadPixels(px, w, hgt));
  if (const char* dir = std::getenv("TQ_TEST_SHOTS")) renderer->SaveScreenshot(std::string(dir) + "/effects.png");
  EXPECT_GT(lit([](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 100) << "smoke puffs";
  EXPECT_GT(lit(Reddish), 100) << "the red trail";
  EXPECT_GT(renderer->stats().particles, 10);

  smoke->emission = false;
  trail->emitting = false;
  // 150 frames are two and a half seconds at 60 frames a second.
  Draw(150);  // longer than the puffs' life and the trail's time
  EXPECT_EQ(lit([](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 0);
  EXPECT_EQ(lit(Reddish), 0);
}

// Per pixel, the largest difference of a channel between two frames.
struct FrameDiff {
  double mean = 0.0;
  double shareOver = 0.0;  // of pixels differing by more than the tolerance
  int max = 0;
};
// A pixel counts by its worst channel, alpha left out: differences of 2, 5 and 0 make 5, which is
// over a tolerance of 3, while exactly 3 is not. Frames that are empty or of unequal size give the
// worst result, so a failed read cannot pass as a match.
FrameDiff Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance) {
  FrameDiff d;
  if (a.size() != b.size() || a.empty()) return {255.0, 1.0, 255};
  std::size_t over = 0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    int m = 0;
    for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(a[i + c] - b[i + c]));
    sum += m;
    over += m > tolerance ? 1u : 0u;
    d.max = std::max(d.max, m);
  }
  // Four bytes a pixel, so this is the number of pixels.
  const double n = static_cast<double>(a.size() / 4);
  d.mean = sum / n;
  d.shareOver = static_cast<double>(over) / n;
  return d;
}

// The race scene of the game on track 0, once the countdown shows over the track.
void BuildRaceScene(Harness& h) {
  h.engine().settings().SetInt("GDPR_UserGaveConsent", 1);
  CommandLine cli("torquella");
  AddGameOptions(cli);
  const char* argv[] = {"torquella", "--mode", "race", "--track", "0", "--car", "0"};
  // Seven arguments: the program's name and three options with their values. A failed ASSERT_TRUE
  // leaves only this function, and the calling test goes on.
  ASSERT_TRUE(cli.Parse(7, argv));
  RegisterGame(h.engine(), cli);
  h.engine().LoadSceneNow(FirstSceneName());
  // Ready once the track manager has its car and the loading overlay is gone or hidden; gives up
  // after 600 frames.
  ASSERT_TRUE(h.RunUntil(
      [] {
        const TrackManager* t = TrackManager::Instance();
        const LoadingMenu* overlay = LoadingMenu::Instance();
        return t && t->car.get() && !(overlay && overlay->sceneObject()->activeSelf());
      },
      600));
}

TEST_F(RenderTest, GradeInTheSceneShadersLooksLikeAPassOfItsOwn) {
  struct Case {
    const char* scene;
    std::function<void()> build;
  } cases[] = {
      {"renderer test scene",
       [&] {
         BuildRenderTestScene();
         h.RunFrames(45);  // smoke and trails fill in
       }},
      {"race on track 0", [&] { BuildRaceScene(h); }},
  };
  for (const Case& c : cases) {  // the race's scene load clears the test scene
    SCOPED_TRACE(c.scene);
    c.build();
    renderer->options().separatePostPass = false;
    Draw();
    // A copy is needed, since the next read overwrites the buffer.
    const std::vector<std::uint8_t> folded = px;
    renderer->options().separatePostPass = true;
    // Called directly with no time passing, not through Draw, which would run another frame and
    // let smoke and trails move on.
    renderer->Render(0.f);  // the same frame again, graded in a pass of its own
    ASSERT_TRUE(renderer->ReadPixels(px, w, hgt));
    // Rounding to 8 bits once instead of twice moves many pixels by one
    // level; the window's flipped rows put a few edge pixels on the other
    // side of an edge.
    const FrameDiff d = Compare(folded, px, 3);
    EXPECT_LT(d.mean, 1.0) << "max " << d.max;
    // Of the 921600 pixels at 1280 by 720, at most 921 may differ by more than 3 levels.
    EXPECT_LT(d.shareOver, 0.001) << "max " << d.max;
    // Back to the folded grade, so the next scene is built and drawn with the same options as the
    // first.
    renderer->options().separatePostPass = false;
  }
}

// Runs the built game as a separate process and judges it by its exit status and the PNG it
// leaves. The file is loaded back, so it must be a readable picture of the expected size, not
// merely exist.
TEST(ScreenshotTest, GameWritesAPngOfFrameNAndExits) {
  ASSERT_TRUE(XvfbDisplay::Ensure());
  TempDir dir;
  const std::string png = (dir.path() / "shot.png").string();
  const std::string cmd = std::string(TQ_GAME_BINARY) + " --render-test --frames 3 --data-dir " +
                          (dir.path() / "data").string() + " --screenshot " + png + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto t = Texture::LoadFile(png);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 1280);
  EXPECT_EQ(t->height(), 720);

  // The same options with --headless must end in a failure status.
  const std::string headless = std::string(TQ_GAME_BINARY) + " --headless --screenshot " + png + " --data-dir " +
                               (dir.path() / "data").string() + " 2>/dev/null";
  EXPECT_NE(std::system(headless.c_str()), 0) << "no window, no screenshot";
}

}  // namespace
