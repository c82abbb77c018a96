#pragma once
// AudioMixer: the process's one mixer. Music sources add voices; the audio
// device (SDL's callback thread, see platform/window) pulls mixed stereo
// frames with Mix. Without a device nothing pulls and voices stay where they
// are, so headless runs cost nothing. Thread-safe: voices change on the main
// thread while the device mixes on its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tq {

class AudioMixer {
 public:
  using VoiceId = std::uint32_t;

  static AudioMixer& Instance();

  VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
  // A sound made (synthesised) only once it can be heard: without an audio
  // device the voice plays silently, counts as playing, and `make` waits
  // until a device is attached. Synthesised sounds go through here or test
  // outputAttached() first, so headless runs synthesise nothing.
  using ClipMaker = std::function<std::shared_ptr<const AudioClip>()>;
  VoiceId Play(ClipMaker make, float volume, bool loop);
  void Stop(VoiceId id);
  void SetVolume(VoiceId id, float volume);
  // Playback rate: 2 plays an octave higher (and twice as fast), 0.5 an
  // octave lower; held to 0.125..8.
  void SetPitch(VoiceId id, float rate);
  // False once stopped, or when a one-shot voice reached its end.
  bool IsPlaying(VoiceId id) const;
  int voiceCount() const;

  void SetMasterVolume(float v);
  float masterVolume() const;

  // An audio device pulls from the mixer (set by the device's code). Sounds
  // worth synthesising only to be heard need not be made without one; once
  // a device comes, the silent voices' sounds are made.
  void SetOutputAttached(bool on);
  bool outputAttached() const;

  // Writes `frames` interleaved stereo frames (silence when nothing plays).
  void Mix(float* out, int frames);

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const AudioClip> clip;
    double pos = 0.0;  // in samples; between two at a pitch other than 1
    float volume = 1.f;
    bool loop = true;
    double rate = 1.0;
    ClipMaker make;  // while `clip` is empty: made once a device is attached
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  float master_ = 1.f;
  bool output_ = false;
};

}  // namespace tq
