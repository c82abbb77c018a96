/*
 * Ties a component's enable, disable and destroy hooks to one mixer voice. Sources that hold a
 * voice are listed in Live, so a new music volume reaches them at once; the others pick it up in
 * Play.
 */
#include "platform/audio/MusicSource.h"

#include "platform/math/MathUtil.h"

namespace tq {

namespace {
float g_musicVolume = 1.f;
}  // namespace

std::vector<MusicSource*>& MusicSource::Live() {
  static std::vector<MusicSource*> live;
  return live;
}

void MusicSource::SetMusicVolume(float v) {
  g_musicVolume = Clamp01(v);
  for (MusicSource* m : Live())
    if (m->voice_) AudioMixer::Instance().SetVolume(m->voice_, m->volume * g_musicVolume);
}

float MusicSource::musicVolume() { return g_musicVolume; }

void MusicSource::OnEnable() {
  if (playOnAwake) Play();
}

void MusicSource::OnDisable() { Stop(); }
void MusicSource::OnDestroy() { Stop(); }

void MusicSource::Play() {
  // Without this a second Play would leave the old voice sounding and list the source twice.
  Stop();
  AudioMixer& mixer = AudioMixer::Instance();
  voice_ = clip ? mixer.Play(clip, volume * g_musicVolume, loop) : mixer.Play(clipMaker, volume * g_musicVolume, loop);
  if (voice_) Live().push_back(this);
}

void MusicSource::Stop() {
  if (voice_) AudioMixer::Instance().Stop(voice_);
  voice_ = 0;
  // Live holds plain pointers, so a source must leave it before it is destroyed.
  std::erase(Live(), this);
}

bool MusicSource::isPlaying() const { return voice_ != 0 && AudioMixer::Instance().IsPlaying(voice_); }

void MusicSource::SetVolume(float v) {
  volume = v;
  if (voice_) AudioMixer::Instance().SetVolume(voice_, v * g_musicVolume);
}

}  // namespace tq
