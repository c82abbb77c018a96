#pragma once
// SdlAudioOutput: opens SDL's audio device and feeds it from the AudioMixer
// on SDL's audio thread. With SDL_AUDIODRIVER=dummy (CI) or no device the
// game still runs: Open logs a line and returns nullptr.

#include <memory>

#include "platform/audio/AudioOutput.h"

namespace tq {

class SdlAudioOutput : public AudioOutput {
 public:
  static std::unique_ptr<SdlAudioOutput> Open(AudioMixer& mixer);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  const char* driverName() const override;

 private:
  SdlAudioOutput() = default;
  static void Callback(void* user, unsigned char* stream, int len);
  AudioMixer* mixer_ = nullptr;
  unsigned device_ = 0;
};

}  // namespace tq
