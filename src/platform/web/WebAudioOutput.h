#pragma once
// WebAudioOutput: the game's mixer played through Web Audio. The browser
// asks for a block of samples on the page's thread (the program's only
// one) and sound starts with the player's first touch, click or key, as
// browsers require.

#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace tq {

class WebAudioOutput : public AudioOutput {
 public:
  // Samples per block the browser asks for: about 46 ms, short enough to
  // follow the game, long enough not to run dry between frames.
  static constexpr int kBlockFrames = 2048;

  static std::unique_ptr<WebAudioOutput> Open(AudioMixer& mixer);
  ~WebAudioOutput() override;
  WebAudioOutput(const WebAudioOutput&) = delete;
  WebAudioOutput& operator=(const WebAudioOutput&) = delete;

  const char* driverName() const override { return "Web Audio"; }

  // `frames` interleaved stereo frames from the mixer, for the browser.
  float* Fill(int frames);

 private:
  WebAudioOutput() = default;
  AudioMixer* mixer_ = nullptr;
  std::vector<float> block_;
};

}  // namespace tq
