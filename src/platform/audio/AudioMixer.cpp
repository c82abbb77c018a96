/*
 * Keeps the playing voices in one list under a mutex and sums them into stereo frames. Play adds a
 * voice and returns an id by which later calls find it; an id that is no longer in the list is
 * ignored. Mix advances each voice that has its sound and drops one-shot voices that have ended. A
 * voice added with only a maker waits, silent, until SetOutputAttached fills in its clip.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tq {

AudioMixer& AudioMixer::Instance() {
  static AudioMixer m;
  return m;
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  // 0 means no voice, as ids start at 1. Refusing empty clips also keeps Mix from wrapping a
  // position by a length of zero.
  if (!clip || clip->samples.empty()) return 0;
  std::lock_guard lock(mutex_);
  const VoiceId id = next_++;
  voices_.push_back({id, std::move(clip), 0.0, std::clamp(volume, 0.f, 1.f), loop, 1.0, nullptr});
  return id;
}

AudioMixer::VoiceId AudioMixer::Play(ClipMaker make, float volume, bool loop) {
  if (!make) return 0;
  // outputAttached and the other Play each take the mutex, which is not recursive, so this must
  // come before the lock below.
  if (outputAttached()) return Play(make(), volume, loop);
  std::lock_guard lock(mutex_);
  const VoiceId id = next_++;
  voices_.push_back({id, nullptr, 0.0, std::clamp(volume, 0.f, 1.f), loop, 1.0, std::move(make)});
  return id;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.id == id) v.volume = std::clamp(volume, 0.f, 1.f);
}

void AudioMixer::SetPitch(VoiceId id, float rate) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.id == id) v.rate = std::clamp(static_cast<double>(rate), 0.125, 8.0);
}

void AudioMixer::SetOutputAttached(bool on) {
  std::vector<std::pair<VoiceId, ClipMaker>> pending;
  {
    std::lock_guard lock(mutex_);
    output_ = on;
    if (on)
      for (const Voice& v : voices_)
        if (!v.clip && v.make) pending.emplace_back(v.id, v.make);
  }
  // Made outside the lock: synthesis takes a while and the device mixes meanwhile.
  for (auto& [id, make] : pending) {
    std::shared_ptr<const AudioClip> clip = make();
    std::lock_guard lock(mutex_);
    // The voice may have been stopped during synthesis, so it is looked up again by id. An empty
    // result leaves it silent.
    for (Voice& v : voices_)
      if (v.id == id && !v.clip) v.clip = clip && !clip->samples.empty() ? clip : nullptr;
  }
}

bool AudioMixer::outputAttached() const {
  std::lock_guard lock(mutex_);
  return output_;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

int AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

void AudioMixer::SetMasterVolume(float v) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(v, 0.f, 1.f);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (!v.clip) continue;  // silent until its sound is made
    const auto& s = v.clip->samples;
    const double n = static_cast<double>(s.size());
    const float g = v.volume * master_;
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= n) {
        if (!v.loop) break;
        // Keeps the overshoot: with 100 samples at rate 2, position 99.5 steps to 101.5 and wraps
        // to 1.5, not to 0.
        v.pos = std::fmod(v.pos, n);
      }
      const auto at = static_cast<std::size_t>(v.pos);
      const float frac = static_cast<float>(v.pos - static_cast<double>(at));
      // After the last sample a loop blends towards its first, while a one-shot holds its last
      // value.
      const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : s[at]);
      const float x = (s[at] + (next - s[at]) * frac) * g;
      v.pos += v.rate;
      out[2 * i] += x;
      out[2 * i + 1] += x;
    }
  }
  // Voices still waiting for a clip are kept, even one-shots.
  std::erase_if(voices_, [](const Voice& v) {
    return !v.loop && v.clip && v.pos >= static_cast<double>(v.clip->samples.size());
  });
  // Soft limit: several voices must not wrap around.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace tq
