/*
 * Runs the options sheet while it is open: a button press changes one setting, then the captions
 * are rewritten. Sound, display, ghost and map captions are read back from GameSettings, Display
 * and DrivingButtons, while the graphics captions come from quality_, a copy loaded in OnEnable
 * and replaced through SetQuality. Opening and closing also move the shared count behind
 * SettingsPanelOpen, so OnEnable and OnDisable must stay paired.
 */
#include "front_end/OptionsPanel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "front_end/SettingsPanels.h"
#include "game_data/DrivingButtons.h"
#include "game_data/GameSettings.h"
#include "platform/app/Display.h"
#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "services/WorldLeaderboard.h"

namespace tq {

void OptionsPanel::OnEnable() {
  SettingsPanelShown(true);
  // Loaded before Refresh, which prints the graphics rows from this copy.
  quality_ = RenderQuality::Load(Engine::Current().settings());
  if (SceneObject* b = touchButton.get()) b->SetActive(Input::touchScreenDevice());
  Refresh();
}

void OptionsPanel::OnDisable() {
  SettingsPanelShown(false);
  Settings::Save();
}

void OptionsPanel::Update() {
  if (Input::GetNavDown(NavAction::Back)) {
    sceneObject()->SetActive(false);
    return;
  }
  if (SceneObject* b = touchButton.get()) b->SetActive(Input::touchScreenDevice());
  // F11 and a display that refuses vsync change what is true behind the panel.
  Refresh();
}

void OptionsPanel::Refresh() {
  if (UIText* t = volumeLabel.get()) t->text = std::to_string(GameSettings::musicVolume()) + "%";
  if (UIText* t = fullscreenLabel.get()) t->text = Display::fullscreen() ? "FULLSCREEN: ON" : "FULLSCREEN: OFF";
  if (UIText* t = vsyncLabel.get()) {
    const bool asked = GameSettings::vsync();
    // What the display does comes first, the stored wish second: vsync asked for but not running
    // reads "OFF (NOT AVAILABLE)", not a plain "OFF".
    t->text = Display::vsync() ? "VSYNC: ON" : asked ? "VSYNC: OFF (NOT AVAILABLE)" : "VSYNC: OFF";
  }
  const auto onOff = [](const std::string& what, bool on) { return what + (on ? ": ON" : ": OFF"); };
  if (UIText* t = scaleLabel.get()) t->text = std::to_string(quality_.renderScalePercent) + "%";
  if (UIText* t = shadowsLabel.get()) t->text = onOff("SHADOWS", quality_.shadows);
  if (UIText* t = postLabel.get()) t->text = onOff("POST-PROCESSING", quality_.postProcessing);
  if (UIText* t = dynamicLabel.get()) t->text = onOff("DYNAMIC RESOLUTION", quality_.dynamicScale);
  if (UIText* t = drivingButtonsLabel.get()) {
    std::string caption = DrivingButtons::Caption(DrivingButtons::Get());
    // toupper is undefined for a negative char, hence the step through unsigned char.
    for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    t->text = caption;
  }
  if (UIText* t = ghostLabel.get()) {
    using Source = GameSettings::GhostSource;
    const Source s = GameSettings::ghostSource();
    if (!GameSettings::ghost()) t->text = "TIME TRIAL GHOST: OFF";
    else if (WorldLeaderboard::ServerUrl().empty()) t->text = "TIME TRIAL GHOST: ON";
    else
      t->text = s == Source::WorldBest    ? "GHOST: WORLD BEST"
                : s == Source::NextBetter ? "GHOST: NEXT BETTER TIME"
                                          : "GHOST: YOUR BEST";
  }
  if (UIText* t = minimapLabel.get()) t->text = onOff("TRACK MAP", GameSettings::minimap());
}

void OptionsPanel::VolumeDown() {
  GameSettings::SetMusicVolume(GameSettings::musicVolume() - GameSettings::kVolumeStep);
  Refresh();
}

void OptionsPanel::VolumeUp() {
  GameSettings::SetMusicVolume(GameSettings::musicVolume() + GameSettings::kVolumeStep);
  Refresh();
}

void OptionsPanel::ToggleFullscreen() {
  // Flips what the display shows now, not the stored setting, so a press after F11 still does the
  // opposite of what is seen.
  GameSettings::SetFullscreen(!Display::fullscreen());
  Refresh();
}

// The shared end of the five graphics controls. They edit a copy of quality_ and pass it here,
// which keeps the panel's copy, the current quality and the stored one equal.
void OptionsPanel::SetQuality(const RenderQuality& q) {
  quality_ = q;
  RenderQuality::SetCurrent(q);
  q.Save(Engine::Current().settings());
  Refresh();
}

void OptionsPanel::ScaleDown() {
  RenderQuality q = quality_;
  // With a step of 10, 100 becomes 90; a result below the minimum is raised to it, so further
  // presses change nothing.
  q.renderScalePercent = std::max(RenderQuality::kMinScalePercent, q.renderScalePercent - kScaleStep);
  SetQuality(q);
}

void OptionsPanel::ScaleUp() {
  RenderQuality q = quality_;
  q.renderScalePercent = std::min(RenderQuality::kMaxScalePercent, q.renderScalePercent + kScaleStep);
  SetQuality(q);
}

void OptionsPanel::ToggleShadows() {
  RenderQuality q = quality_;
  q.shadows = !q.shadows;
  SetQuality(q);
}

void OptionsPanel::TogglePostProcessing() {
  RenderQuality q = quality_;
  q.postProcessing = !q.postProcessing;
  SetQuality(q);
}

void OptionsPanel::ToggleDynamicScale() {
  RenderQuality q = quality_;
  q.dynamicScale = !q.dynamicScale;
  SetQuality(q);
}

void OptionsPanel::NextDrivingButtons() {
  DrivingButtons::Set(DrivingButtons::Next(DrivingButtons::Get()));
  Refresh();
}

void OptionsPanel::ToggleGhost() {
  // With a games server: your best, the world's, the next better one, off.
  using Source = GameSettings::GhostSource;
  const Source s = GameSettings::ghostSource();
  // With a server the presses go off, own best, world best, next better, off. Without one they
  // just switch on and off. Switching on resets the source to own best, so the cycle starts at its
  // first step.
  if (!GameSettings::ghost()) {
    GameSettings::SetGhost(true);
    GameSettings::SetGhostSource(Source::OwnBest);
  } else if (WorldLeaderboard::ServerUrl().empty() || s == Source::NextBetter) {
    GameSettings::SetGhost(false);
  } else {
    GameSettings::SetGhostSource(s == Source::OwnBest ? Source::WorldBest : Source::NextBetter);
  }
  Refresh();
}

void OptionsPanel::ToggleMinimap() {
  GameSettings::SetMinimap(!GameSettings::minimap());
  Refresh();
}

void OptionsPanel::ToggleVsync() {
  // Flips the wish, unlike ToggleFullscreen: where vsync is refused, a press withdraws the request
  // and the label drops its "(NOT AVAILABLE)".
  GameSettings::SetVsync(!GameSettings::vsync());
  Refresh();
}

}  // namespace tq
