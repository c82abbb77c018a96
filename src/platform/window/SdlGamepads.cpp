/*
 * Carries gamepad traffic between SDL and InputState, with pads named by SDL's instance id.
 * Starting the controller subsystem comes first, then the player's mapping file is read. Sync and
 * Handle both bring pads in through Open, which fills open_; button, axis and rumble traffic
 * passes only for pads in that map, until Close takes them out.
 */
#include "platform/window/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "platform/files/PlayerFiles.h"
#include "platform/input/Input.h"
#include "platform/input/PadMappingFile.h"
#include "platform/log/Log.h"

namespace tq {

namespace {

// Scales to -1..1. The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
// A stick pulled fully down, raw 32767 on a Y axis, gives -1.
float SdlPadAxisValue(int axis, Sint16 raw) {
  const float v = std::max(-1.f, static_cast<float>(raw) / 32767.f);
  // SDL's sticks point down for positive y; ours point up.
  if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) return -v;
  return v;
}

void LoadUserMappings(const std::filesystem::path& file) {
  if (file.empty()) return;
  // Bounded, and regular files only: a FIFO or a device under the name must not hold up the start.
  const FileText read = ReadFileBounded(file, PadMappingFile::kMaxBytes);
  // Having no mapping file is normal, so it passes without a log line.
  if (read.status == ReadStatus::Missing) return;
  if (read.status != ReadStatus::Ok) {
    Log::Warning("Gamepad mappings " + file.string() + " not read (" +
                 (read.status == ReadStatus::TooLarge
                      ? "larger than " + std::to_string(PadMappingFile::kMaxBytes) + " bytes"
                      : read.error) +
                 "); the built-in mappings are used");
    return;
  }
  const PadMappingFile::Selection taken = PadMappingFile::Select(read.text);
  if (taken.left > 0)
    Log::Warning("Gamepad mappings " + file.string() + ": only the first " + std::to_string(taken.mappings) +
                 " mappings are read, " + std::to_string(taken.left) + " more are left out");
  // SDL reads straight from taken.text without copying, so taken must outlive the stream. The 1
  // makes SDL close the stream itself; a stream that could not be made counts as a failed read.
  SDL_RWops* rw = SDL_RWFromConstMem(taken.text.data(), static_cast<int>(taken.text.size()));
  const int added = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
  if (added < 0) {
    Log::Warning("Gamepad mappings " + file.string() + " could not be read (" + SDL_GetError() +
                 "); the built-in mappings are used");
    return;
  }
  Log::Info("Gamepad mappings: " + std::to_string(added) + " read from " + file.string());
}

}  // namespace

SdlGamepads::SdlGamepads(const std::filesystem::path& userMappings) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("No gamepads: ") + SDL_GetError());
    return;
  }
  // Set only after SDL has started: Open, Sync and the destructor's shutdown depend on it.
  ready_ = true;
  LoadUserMappings(userMappings);
}

SdlGamepads::~SdlGamepads() {
  // Pads are closed while the subsystem is still running, before the quit below.
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
  open_.clear();
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Open(int deviceIndex, InputState& input) {
  if (!ready_ || !SDL_IsGameController(deviceIndex)) return;
  // The device index shifts as pads come and go; the instance id stays with one connection, so it
  // is the key.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // Sync and an added event can both report the same pad; the second report ends here.
  if (id < 0 || open_.count(id)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Warning(std::string("Gamepad could not be opened: ") + SDL_GetError());
    return;
  }
  open_[id] = pad;
  // The device's own name: pads of one model share a mapping and its name.
  const char* name = SDL_JoystickName(SDL_GameControllerGetJoystick(pad));
  const bool rumble = SDL_GameControllerHasRumble(pad) == SDL_TRUE;
  Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed") + (rumble ? " (rumble)" : ""));
  input.QueuePadConnected(id, name ? name : "Gamepad", rumble);
}

void SdlGamepads::Close(int instanceId, InputState& input) {
  auto it = open_.find(instanceId);
  if (it == open_.end()) return;
  // Read before the close, since the name belongs to the open joystick.
  const char* name = SDL_JoystickName(SDL_GameControllerGetJoystick(it->second));
  Log::Info(std::string("Gamepad disconnected: ") + (name ? name : "unnamed"));
  SDL_GameControllerClose(it->second);
  open_.erase(it);
  input.QueuePadDisconnected(instanceId);
}

void SdlGamepads::Sync(InputState& input) {
  if (!ready_) return;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) Open(i, input);
}

bool SdlGamepads::Handle(const SDL_Event& e, InputState& input) {
  switch (e.type) {
    // For an added pad, which is a device index; for a removed one it is the instance id.
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which, input); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which, input); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // The bound keeps the cast inside PadButton; buttons SDL numbers beyond it are dropped but
      // still count as handled.
      if (e.cbutton.button < static_cast<int>(PadButton::Count) && open_.count(e.cbutton.which))
        input.QueuePadButton(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                             e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < static_cast<int>(PadAxis::Count) && open_.count(e.caxis.which))
        input.QueuePadAxis(e.caxis.which, static_cast<PadAxis>(e.caxis.axis),
                           SdlPadAxisValue(e.caxis.axis, e.caxis.value));
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      // A mapping for a pad that was not a game controller before arrives
      // as an addition; for an open one the new layout applies at once.
      return true;
    default: return false;
  }
}

void SdlGamepads::SendRumble(InputState& input) {
  for (const RumbleRequest& r : input.TakeRumbleRequests()) {
    auto it = open_.find(r.padId);
    if (it == open_.end()) continue;
    // Strength 0..1 becomes SDL's 0..65535, so 0.5 gives 32768. Time is capped at ten seconds:
    // 0.25 s gives 250 ms.
    const auto strength = [](float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.f, 1.f) * 65535.f)); };
    const auto ms = static_cast<Uint32>(std::lround(std::clamp(r.seconds, 0.f, 10.f) * 1000.f));
    SDL_GameControllerRumble(it->second, strength(r.low), strength(r.high), ms);
  }
}

}  // namespace tq
