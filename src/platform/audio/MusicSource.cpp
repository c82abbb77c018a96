#include "platform/audio/MusicSource.h"

namespace tq {

void MusicSource::OnEnable() {
  if (playOnAwake) Play();
}

void MusicSource::OnDisable() { Stop(); }
void MusicSource::OnDestroy() { Stop(); }

void MusicSource::Play() {
  Stop();
  voice_ = AudioMixer::Instance().Play(clip, volume, loop);
}

void MusicSource::Stop() {
  if (voice_) AudioMixer::Instance().Stop(voice_);
  voice_ = 0;
}

bool MusicSource::isPlaying() const { return voice_ != 0 && AudioMixer::Instance().IsPlaying(voice_); }

void MusicSource::SetVolume(float v) {
  volume = v;
  if (voice_) AudioMixer::Instance().SetVolume(voice_, v);
}

}  // namespace tq
