#pragma once
// MusicSource: plays its clip through the mixer, looping by default. With
// playOnAwake it starts when enabled; hiding or destroying its object stops
// it. Play restarts the clip from the beginning; Stop silences it. A source
// may name how to make its clip instead (a synthesised tune): it is made
// only with an audio device to hear it (see AudioMixer). Every
// music source plays at its own volume times the music volume, which the
// player sets.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/scene/Component.h"

namespace tq {

class MusicSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  AudioMixer::ClipMaker clipMaker;  // when `clip` is empty
  bool loop = true;
  bool playOnAwake = true;
  float volume = 0.6f;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Play();
  void Stop();
  bool isPlaying() const;
  void SetVolume(float v);

  // 0..1, for every music source at once, playing or not.
  static void SetMusicVolume(float v);
  static float musicVolume();

 private:
  static std::vector<MusicSource*>& Live();
  AudioMixer::VoiceId voice_ = 0;
};

}  // namespace tq
