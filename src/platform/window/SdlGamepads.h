#pragma once
// Gamepads through SDL's game-controller layer: its built-in mapping
// database, plus the player's own mappings from a file in SDL's
// gamecontrollerdb.txt format when one exists. Pads may come and go at any
// time; each becomes a PadState on InputState, and rumble requests go to the
// pads that have motors.

#include <filesystem>
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace tq {

class InputState;

class SdlGamepads {
 public:
  // `userMappings` may be empty or name a missing file (nothing is read).
  explicit SdlGamepads(const std::filesystem::path& userMappings);
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Queues what a controller event means; false for other events.
  bool Handle(const SDL_Event& e, InputState& input);
  // Opens pads that are present but not open yet (those connected before
  // the controller layer started report no event of their own).
  void Sync(InputState& input);
  void SendRumble(InputState& input);
  int openCount() const { return static_cast<int>(open_.size()); }

 private:
  void Open(int deviceIndex, InputState& input);
  void Close(int instanceId, InputState& input);

  bool ready_ = false;
  std::map<int, _SDL_GameController*> open_;  // by SDL's instance id
};

}  // namespace tq
