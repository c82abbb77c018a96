#pragma once
// The player's sound and display settings: music volume, fullscreen and
// vsync, and whether time trials show the ghost, kept in the settings store. The component (one, from the first
// scene on) applies what is stored when the game starts and keeps the
// store in step with F11; the setters apply a change at once and keep it.
// A stored value out of range falls back to its default with a log line.

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class GameSettings : public Component, public KeepFirstInstance<GameSettings> {
 public:
  static constexpr int kVolumeStep = 10;  // percent per press

  static int musicVolume();  // percent, 0..100
  static void SetMusicVolume(int percent);
  static bool fullscreen();
  static void SetFullscreen(bool on);
  static bool vsync();
  static void SetVsync(bool on);
  static bool ghost();
  static void SetGhost(bool on);
  enum class GhostSource { OwnBest = 0, WorldBest = 1, NextBetter = 2 };
  static GhostSource ghostSource();
  static void SetGhostSource(GhostSource s);
  static bool minimap();
  static void SetMinimap(bool on);
  // Applies every stored setting.
  static void ApplyStored();

  void Awake() override;
  void Update() override;
};

}  // namespace tq
