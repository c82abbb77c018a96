/*
 * Attaches a virtual joystick to SDL, opens it and writes button and axis values into it, which
 * SDL turns into events when it next updates. A null joystick_ means not plugged in, and the
 * setters then do nothing. Rumble travels back through a static callback that stores the strengths
 * in atomics for the getters to read.
 */
#include "platform/window/VirtualPad.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log/Log.h"

namespace tq {

namespace {
// Symmetric and cut towards zero: -1 gives -32767, not -32768, and 0.5 gives 16383.
Sint16 VirtualAxisValue(float v) { return static_cast<Sint16>(std::clamp(v, -1.f, 1.f) * 32767.f); }
}  // namespace

VirtualPad::VirtualPad(const Options& o) : standard_(o.standardLayout), name_(o.name) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Virtual pad: no joystick layer: ") + SDL_GetError());
    return;
  }
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = o.standardLayout ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
  d.naxes = static_cast<Uint16>(o.standardLayout ? SDL_CONTROLLER_AXIS_MAX : o.rawAxes);
  d.nbuttons = static_cast<Uint16>(o.standardLayout ? SDL_CONTROLLER_BUTTON_MAX : o.rawButtons);
  d.vendor_id = o.vendor;
  d.product_id = o.product;
  d.name = name_.c_str();
  // SDL hands this pointer back to Rumble, so the object must stay at one address while attached;
  // copying is deleted for that reason too.
  d.userdata = this;
  if (o.rumble) d.Rumble = &VirtualPad::Rumble;
  deviceIndex_ = SDL_JoystickAttachVirtualEx(&d);
  // The subsystem start is undone here because Unplug returns early while joystick_ is null.
  if (deviceIndex_ < 0) {
    Log::Error(std::string("Virtual pad could not be attached: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    return;
  }
  joystick_ = SDL_JoystickOpen(deviceIndex_);
  char guid[64] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex_), guid, sizeof guid);
  guid_ = guid;
  // Triggers rest at the bottom of their range.
  if (joystick_ && standard_) {
    // An axis starts at 0, the middle of its range, which the controller mapping would read as a
    // half-pulled trigger.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
  }
}

VirtualPad::~VirtualPad() { Unplug(); }

// The instance id is read before the close, as the handle is gone afterwards. Clearing joystick_
// turns a second call into a no-op, so the destructor does not quit the subsystems twice.
void VirtualPad::Unplug() {
  if (!joystick_) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  // Device indices move as devices come and go: find ours again.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void VirtualPad::SetButton(PadButton button, bool down) { SetRawButton(static_cast<int>(button), down); }

// The inverse of the conversion made when controller events are read. A stick pushed up, 1, is
// sent as -32767 and arrives as 1 again. Triggers stretch from 0..1 over the whole axis: 0 gives
// -32767, 0.5 gives 0 and 1 gives 32767.
void VirtualPad::SetAxis(PadAxis axis, float value) {
  if (!joystick_) return;
  Sint16 raw = 0;
  switch (axis) {
    case PadAxis::LeftY:
    case PadAxis::RightY: raw = VirtualAxisValue(-value); break;
    case PadAxis::LeftTrigger:
    case PadAxis::RightTrigger: raw = VirtualAxisValue(std::clamp(value, 0.f, 1.f) * 2.f - 1.f); break;
    default: raw = VirtualAxisValue(value); break;
  }
  SDL_JoystickSetVirtualAxis(joystick_, static_cast<int>(axis), raw);
}

void VirtualPad::SetRawButton(int index, bool down) {
  if (joystick_) SDL_JoystickSetVirtualButton(joystick_, index, down ? 1 : 0);
}

void VirtualPad::SetRawAxis(int index, float value) {
  if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, index, VirtualAxisValue(value));
}

// The count is raised after both strengths are stored, so a reader that sees the new count also
// sees strengths at least that recent. Returning 0 tells SDL the rumble succeeded.
int VirtualPad::Rumble(void* self, unsigned short low, unsigned short high) {
  auto* pad = static_cast<VirtualPad*>(self);
  pad->lastLow_.store(static_cast<float>(low) / 65535.f);
  pad->lastHigh_.store(static_cast<float>(high) / 65535.f);
  pad->rumbles_.fetch_add(1);
  return 0;
}

}  // namespace tq
