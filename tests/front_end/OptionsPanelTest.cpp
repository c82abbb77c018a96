// The Options panel and the sound, display and graphics settings behind it: each
// press takes effect at once and is kept for the next start; bad stored
// values fall back; the real window follows fullscreen and F11.

#include <gtest/gtest.h>

#include "game_data/GameSettings.h"
#include "platform/app/Display.h"
#include "platform/audio/MusicSource.h"
#include "platform/render/RenderQuality.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIText.h"
#include "support/MenuTestUtil.h"
#include "support/PadWindow.h"
#include "support/TempDir.h"

namespace tq {
namespace {

using menutest::MenuScene;

// The button needs a child named "Text" that carries a UIText. Neither lookup is checked, so a
// missing one crashes the test instead of failing an expectation.
std::string CaptionOf(UIButton* b) { return b->sceneObject()->FindChild("Text")->GetComponent<UIText>()->text; }

TEST(OptionsPanel, ChangesTakeEffectAtOnceAndAreKept) {
  // Declared outside the inner block so the folder outlives the first Harness; the second one
  // opens the same folder and finds what the first stored.
  TempDir dir;
  {
    Engine::Config c;
    c.dataDir = dir.path();
    Harness h(c);
    MenuScene scene(h);
    ASSERT_TRUE(scene.WaitMainMenu());
    scene.menu().ShowConfiguration();
    const Ref<SceneObject>& pop = scene.menu().configPopUp;
    scene.Control(pop, "OptionsButton")->Click();
    h.RunFrames(1);
    // Each press moves the volume by 10, so three take it from 100 to 70. The frame after them
    // lets the label catch up before it is read.
    for (int i = 0; i < 3; ++i) scene.Control(pop, "VolumeDown")->Click();
    h.RunFrames(1);
    EXPECT_EQ(pop->FindDescendant("Volume")->GetComponent<UIText>()->text, "70%");
    EXPECT_FLOAT_EQ(MusicSource::musicVolume(), 0.7f) << "heard at once";
    // Five presses from 70 would make 120, so this runs into the cap at 100. The single press down
    // afterwards leaves 90, a value the second start can tell from the default.
    for (int i = 0; i < 5; ++i) scene.Control(pop, "VolumeUp")->Click();
    EXPECT_EQ(GameSettings::musicVolume(), 100) << "no louder than full";
    scene.Control(pop, "VolumeDown")->Click();

    UIButton* fullscreen = scene.Control(pop, "FullscreenButton");
    fullscreen->Click();
    h.RunFrames(1);
    EXPECT_TRUE(Display::fullscreen());
    EXPECT_EQ(CaptionOf(fullscreen), "FULLSCREEN: ON");
    UIButton* vsync = scene.Control(pop, "VsyncButton");
    vsync->Click();
    h.RunFrames(1);
    EXPECT_FALSE(Display::vsync());
    EXPECT_EQ(CaptionOf(vsync), "VSYNC: OFF");
    // Graphics: the renderer draws with the new quality from the next frame.
    for (int i = 0; i < 7; ++i) scene.Control(pop, "RenderScaleDown")->Click();
    // A step is 10 points: even from 100, seven presses would reach 30 without the floor. One
    // press up from the floor of 50 then gives the 60 checked below.
    EXPECT_EQ(RenderQuality::current().renderScalePercent, RenderQuality::kMinScalePercent) << "no lower than half";
    scene.Control(pop, "RenderScaleUp")->Click();
    scene.Control(pop, "ShadowsButton")->Click();
    scene.Control(pop, "PostProcessingButton")->Click();
    scene.Control(pop, "DynamicScaleButton")->Click();
    // No frame has run since the presses, so the clicks themselves must have changed the quality.
    const RenderQuality q = RenderQuality::current();
    EXPECT_EQ(q.renderScalePercent, 60);
    EXPECT_FALSE(q.shadows);
    EXPECT_FALSE(q.postProcessing);
    EXPECT_TRUE(q.dynamicScale);
    EXPECT_EQ(CaptionOf(scene.Control(pop, "ShadowsButton")), "SHADOWS: OFF");
    EXPECT_EQ(pop->FindDescendant("RenderScale")->GetComponent<UIText>()->text, "60%");
    UIButton* ghost = scene.Control(pop, "GhostButton");
    EXPECT_EQ(CaptionOf(ghost), "TIME TRIAL GHOST: ON") << "on until switched off";
    ghost->Click();
    h.RunFrames(1);
    EXPECT_EQ(CaptionOf(ghost), "TIME TRIAL GHOST: OFF");
    scene.Control(pop, "OptionsCloseButton")->Click();
    EXPECT_TRUE(scene.menu().configPopUp->activeSelf()) << "CLOSE leaves the panel, not the pop-up";
  }
  // The next start applies them before the menu.
  Display::SetFullscreen(false);
  // Display and MusicSource keep static state that survives the first Harness. Setting them to the
  // opposite of what was stored means the checks below pass only if the values are loaded again.
  Display::SetVsync(true);
  MusicSource::SetMusicVolume(1.f);
  Engine::Config c;
  c.dataDir = dir.path();
  Harness h(c);
  SceneObject::Create("GameSettings")->AddComponent<GameSettings>();
  EXPECT_FLOAT_EQ(MusicSource::musicVolume(), 0.9f);
  EXPECT_TRUE(Display::fullscreen());
  EXPECT_FALSE(Display::vsync());
  // Read from the store rather than from current(), which could still hold the first half's
  // values.
  const RenderQuality stored = RenderQuality::Load(h.engine().settings());
  EXPECT_EQ(stored.renderScalePercent, 60);
  EXPECT_FALSE(stored.shadows);
  EXPECT_FALSE(stored.postProcessing);
  EXPECT_TRUE(stored.dynamicScale);
  EXPECT_FALSE(GameSettings::ghost());
  // Static state again, put back so that later tests in the same process do not inherit it.
  Display::SetFullscreen(false);
  Display::SetVsync(true);
  RenderQuality::SetCurrent(RenderQuality{});
}

TEST(OptionsPanel, BadStoredValuesFallBack) {
  struct Case {
    const char* key;
    int stored;
    int read;
  };
  // An out-of-range volume falls back to 100 and is not clamped to the nearer end: -5 reads as
  // 100, not 0. The switches accept only 0 and 1; anything else gives their default, off for
  // fullscreen and on for the other two.
  const Case cases[] = {{"MusicVolume", 250, 100}, {"MusicVolume", -5, 100}, {"MusicVolume", 40, 40},
                        {"Fullscreen", 7, 0},      {"VSync", -1, 1},         {"Ghost", 2, 1}};
  for (const Case& c : cases) {
    // A new Harness for each case keeps the logs apart; otherwise the warnings for 250 and -5
    // would be found when 40 expects none.
    Harness h;
    Settings::SetInt(c.key, c.stored);
    // Any key not named here is read through vsync(), so a new key in the table needs its own
    // branch.
    const int read = std::string(c.key) == "MusicVolume"  ? GameSettings::musicVolume()
                     : std::string(c.key) == "Fullscreen" ? (GameSettings::fullscreen() ? 1 : 0)
                     : std::string(c.key) == "Ghost"      ? (GameSettings::ghost() ? 1 : 0)
                                                          : (GameSettings::vsync() ? 1 : 0);
    EXPECT_EQ(read, c.read) << c.key << " = " << c.stored;
    EXPECT_EQ(h.log().Contains(LogLevel::Warning, c.key), c.read != c.stored) << c.key;
    // The getter above has to run first, as reading is what repairs the stored value. No case
    // expects -99, so a missing key fails too.
    EXPECT_EQ(Settings::GetInt(c.key, -99), c.read) << "repaired";
  }
}

// The real window switches when asked and reports back; F11 is kept as a
// choice like the panel's.
TEST(OptionsPanel, WindowFollowsFullscreenAndF11IsKept) {
  Harness h;
  padtest::PadWindow w;
  ASSERT_TRUE(w.Open(h));
  auto* settings = SceneObject::Create("GameSettings")->AddComponent<GameSettings>();
  ASSERT_NE(settings, nullptr);
  w.Frames(2);
  EXPECT_FALSE(w.window()->fullscreen());
  GameSettings::SetFullscreen(true);
  w.Frames(2);
  EXPECT_TRUE(w.window()->fullscreen());
  EXPECT_TRUE(Display::fullscreen());
  // This goes to the window directly, not through GameSettings, so the checks below cover the way
  // back from the window to Display and the store.
  w.window()->ToggleFullscreen();  // what F11 does
  w.Frames(2);
  EXPECT_FALSE(Display::fullscreen());
  EXPECT_EQ(Settings::GetInt("Fullscreen", -1), 0);
}

}  // namespace
}  // namespace tq
