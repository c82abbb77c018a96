/*
 * Reads and writes the player's settings through their store keys, with no copy held here. The
 * volume, fullscreen and vsync setters also pass the value on to the engine, while the ghost and
 * minimap setters just store it. At start the component applies what is stored, then watches the
 * window for changes made elsewhere.
 */
#include "game_data/GameSettings.h"

#include <algorithm>
#include <string>

#include "game_data/StoreKeys.h"
#include "platform/app/Display.h"
#include "platform/audio/MusicSource.h"
#include "platform/log/Log.h"

namespace tq {

int GameSettings::musicVolume() { return store_keys::kMusicVolume.GetInRange(0, 100); }

void GameSettings::SetMusicVolume(int percent) {
  percent = std::clamp(percent, 0, 100);
  store_keys::kMusicVolume.Set(percent);
  MusicSource::SetMusicVolume(static_cast<float>(percent) / 100.f);
}

bool GameSettings::fullscreen() { return store_keys::kFullscreen.GetInRange(0, 1) == 1; }

void GameSettings::SetFullscreen(bool on) {
  store_keys::kFullscreen.Set(on ? 1 : 0);
  Display::SetFullscreen(on);
}

bool GameSettings::vsync() { return store_keys::kVsync.GetInRange(0, 1) == 1; }

void GameSettings::SetVsync(bool on) {
  store_keys::kVsync.Set(on ? 1 : 0);
  Display::SetVsync(on);
}

bool GameSettings::ghost() { return store_keys::kGhost.GetInRange(0, 1) == 1; }

void GameSettings::SetGhost(bool on) { store_keys::kGhost.Set(on ? 1 : 0); }

GameSettings::GhostSource GameSettings::ghostSource() {
  // The range must match the enumerators, so that the cast yields a named source.
  return static_cast<GhostSource>(store_keys::kGhostSource.GetInRange(0, 2));
}

void GameSettings::SetGhostSource(GhostSource s) { store_keys::kGhostSource.Set(static_cast<int>(s)); }

bool GameSettings::minimap() { return store_keys::kMinimap.GetInRange(0, 1) == 1; }

void GameSettings::SetMinimap(bool on) { store_keys::kMinimap.Set(on ? 1 : 0); }

void GameSettings::ApplyStored() {
  MusicSource::SetMusicVolume(static_cast<float>(musicVolume()) / 100.f);
  Display::SetFullscreen(fullscreen());
  Display::SetVsync(vsync());
}

void GameSettings::Awake() {
  // A further instance that fails to claim the place stops here and applies nothing.
  if (!ClaimInstance(this, Survive::Yes)) return;
  ApplyStored();
}

void GameSettings::Update() {
  // F11 switches the window itself; the choice is kept as if made here.
  const bool now = Display::fullscreen();
  // Compared first, so the store is written on a change and not every frame. Any stored value
  // other than 1 counts as windowed.
  if (now != (store_keys::kFullscreen.Get() == 1)) store_keys::kFullscreen.Set(now ? 1 : 0);
}

}  // namespace tq
