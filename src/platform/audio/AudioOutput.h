#pragma once
// The audio device that pulls the AudioMixer, as the back end linked into
// the program opens it: SDL's device on the desktop, Web Audio in the
// browser. Without one the game runs silent.

#include <memory>

namespace tq {

class AudioMixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // nullptr (and a log line) when there is no device. Defined by the back end.
  static std::unique_ptr<AudioOutput> Open(AudioMixer& mixer);
  virtual const char* driverName() const = 0;
};

}  // namespace tq
