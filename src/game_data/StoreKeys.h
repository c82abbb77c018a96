#pragma once
// Every key of the settings store the game uses, each with the value a
// missing key reads as. Indexed keys append the decimal index to a prefix
// ("CarLock" and 3 give "CarLock3").

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

struct StoreKey {
  std::string name;
  std::int32_t missing = 0;  // what the key reads as before its first write

  std::int32_t Get() const;
  void Set(std::int32_t value) const;
  // The stored value when it lies in [lo, hi]; else the default, written
  // back with a log line.
  std::int32_t GetInRange(std::int32_t lo, std::int32_t hi) const;
};

struct IndexedStoreKey {
  std::string_view prefix;
  std::int32_t missing = 0;

  StoreKey operator[](int index) const { return {std::string(prefix) + std::to_string(index), missing}; }
};

namespace store_keys {
inline const StoreKey kSavedCash{"SavedCash", 0};
inline const StoreKey kSoundOn{"SoundOn", 1};
inline constexpr IndexedStoreKey kTrackRaceLock{"TrackRaceLock", 0};
inline constexpr IndexedStoreKey kTrackTimeLock{"TrackTimeLock", 0};
inline constexpr IndexedStoreKey kCarLock{"CarLock", 0};
inline constexpr IndexedStoreKey kCarReward{"CarReward", 0};
inline const StoreKey kRated{"Rated", 0};
inline const StoreKey kDownloaded{"Downloaded", 0};
inline const StoreKey kRaceWon{"RaceWon", 0};
inline const StoreKey kRaceModeCompleted{"RaceModeCompleted", 0};
inline const StoreKey kTimeModeCompleted{"TimeModeCompleted", 0};
inline const StoreKey kUserGaveConsent{"GDPR_UserGaveConsent", 0};
// Best times per track in milliseconds; 0: no record yet.
inline constexpr IndexedStoreKey kBestTimeRace{"BestTime_race_", 0};
inline constexpr IndexedStoreKey kBestLapRace{"BestLap_race_", 0};
inline constexpr IndexedStoreKey kBestTimeTime{"BestTime_time_", 0};
// The player's choices beside the progress (DrivingButtons, KeyHints).
inline const StoreKey kDrivingButtons{"DrivingButtons", 0};  // 0 automatic, 1 always, 2 never
inline const StoreKey kKeyHintsSeen{"KeyHintsSeen", 0};
// The player's sound and display settings (GameSettings).
inline const StoreKey kMusicVolume{"MusicVolume", 100};  // percent
inline const StoreKey kFullscreen{"Fullscreen", 0};
inline const StoreKey kVsync{"VSync", 1};
// The race camera the player chose last (an index into the car's views).
inline const StoreKey kCameraView{"CameraView", 0};
// Whether a time trial shows the ghost of the track's best one.
inline const StoreKey kGhost{"Ghost", 1};
// Whose time the ghost drives, with a games server: the player's own best,
// the world's best or the next better time than the player's.
inline const StoreKey kGhostSource{"GhostSource", 0};
// Whether the race screen shows the track's map.
inline const StoreKey kMinimap{"Minimap", 1};
// The on-screen driving buttons on a touch screen (TouchOptions).
inline const StoreKey kTouchButtonSize{"TouchButtonSize", 0};  // 0 normal, 1 large, 2 largest
inline const StoreKey kTouchOpacity{"TouchOpacity", 100};      // percent
inline const StoreKey kTouchLeftHanded{"TouchLeftHanded", 0};
inline const StoreKey kTouchTilt{"TouchTilt", 0};
inline const StoreKey kTouchTiltStraight{"TouchTiltStraight", 0};  // tenths of a degree
inline const StoreKey kTouchAutoGas{"TouchAutoGas", 0};
inline const StoreKey kTouchVibration{"TouchVibration", 1};
// The driving bindings ("BindKey..." and "BindPad...", one per action and
// slot) are built by vehicle/ControlBindings.
}  // namespace store_keys

}  // namespace tq
