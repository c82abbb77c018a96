#pragma once
// A gamepad that exists only inside this process (SDL's virtual joysticks),
// for tests and tools: it reaches the game through the same controller
// events as a real pad. With the standard layout SDL maps it as a game
// controller by itself; without it, it is a plain joystick of raw buttons
// and axes that only a mapping (for example the player's mapping file) makes
// a pad.

#include <atomic>
#include <string>

#include "platform/input/PadCode.h"

struct _SDL_Joystick;

namespace tq {

class VirtualPad {
 public:
  struct Options {
    std::string name = "Virtual Pad";
    bool rumble = true;
    bool standardLayout = true;
    int rawButtons = 16;  // without the standard layout
    int rawAxes = 6;
    // USB identifiers; SDL matches mapping lines by them (a device without
    // them is matched by name only, which mapping files cannot express).
    unsigned short vendor = 0x1209;
    unsigned short product = 0x7071;
  };

  explicit VirtualPad(const Options& options);
  VirtualPad() : VirtualPad(Options{}) {}
  ~VirtualPad();  // unplugs it
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  // Takes effect at the window's next event pump.
  void SetButton(PadButton button, bool down);
  // Value in PadAxis's range.
  void SetAxis(PadAxis axis, float value);
  void SetRawButton(int index, bool down);
  void SetRawAxis(int index, float value);  // -1..1
  // Unplugs it now (the destructor does nothing more).
  void Unplug();
  // SDL's identifier of the device, as mapping files name it.
  std::string guid() const { return guid_; }

  int rumbleCount() const { return rumbles_.load(); }
  float lastRumbleLow() const { return lastLow_.load(); }
  float lastRumbleHigh() const { return lastHigh_.load(); }

 private:
  static int Rumble(void* self, unsigned short low, unsigned short high);

  int deviceIndex_ = -1;
  _SDL_Joystick* joystick_ = nullptr;
  bool standard_ = true;
  std::string name_;
  std::string guid_;
  std::atomic<int> rumbles_{0};
  std::atomic<float> lastLow_{0.f}, lastHigh_{0.f};
};

}  // namespace tq
