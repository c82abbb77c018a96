/*
 * Turns a score into samples by adding every note of every part into one mono buffer as long as
 * the score. Pitched notes take a waveform from Osc and an envelope from their part; drums use
 * fixed formulas and ignore pitch and length. The noise starts from the same seed on each render,
 * so a score gives the same clip again.
 */
#include "platform/audio/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math/MathUtil.h"

namespace tq {

namespace {

float Osc(Wave w, float phase) {
  const float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Triangle: return 4.f * std::fabs(p - 0.5f) - 1.f;
    case Wave::Square: return p < 0.5f ? 0.6f : -0.6f;
    case Wave::Saw: return (2.f * p - 1.f) * 0.7f;
    default: return 0.f;
  }
}
}  // namespace

// Returns the beat after the last entry, so phrases can be chained. From beat 0, {60, 1}, {-1, 1},
// {64, 0.5} puts notes at 0 and 2 and returns 2.5.
float ScorePart::Sequence(float beat, const std::vector<std::pair<int, float>>& seq, float velocity) {
  for (const auto& [midi, len] : seq) {
    if (midi >= 0) notes.push_back({beat, len, midi, velocity});
    beat += len;
  }
  return beat;
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880.
float MusicSynth::MidiToHz(int midi) { return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f); }

std::shared_ptr<AudioClip> MusicSynth::Render(const Score& score) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = score.name;
  const float secPerBeat = 60.f / std::max(score.bpm, 1.f);
  const float sr = static_cast<float>(AudioClip::kSampleRate);
  const auto total = static_cast<std::size_t>(score.beats * secPerBeat * sr);
  clip->samples.assign(total, 0.f);
  std::uint32_t noise = 0x12345678u;
  auto rnd = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    // The top 24 bits, scaled to -1 up to just below 1.
    return static_cast<float>(noise >> 8) / 8388608.f - 1.f;
  };

  for (const ScorePart& part : score.parts) {
    for (const ScoreNote& n : part.notes) {
      const float start = n.beat * secPerBeat;
      const bool drum = part.wave == Wave::Kick || part.wave == Wave::Snare || part.wave == Wave::Hat;
      const float hold = drum ? 0.f : n.length * secPerBeat;
      // Long enough for each drum's decay to fall to a few percent, so the cut is hard to hear.
      const float tail = drum ? (part.wave == Wave::Kick    ? 0.25f
                                 : part.wave == Wave::Snare ? 0.18f
                                                            : 0.05f)
                              : part.release;
      const auto s0 = static_cast<std::size_t>(start * sr);
      // Tails that pass the end of the score are cut, not wrapped to the start.
      const auto s1 = std::min(total, static_cast<std::size_t>((start + hold + tail) * sr));
      const float hz = MidiToHz(n.midi);
      float lp = 0.f;  // one-pole smoothing for the snare's noise
      for (std::size_t s = s0; s < s1; ++s) {
        const float t = static_cast<float>(s - s0) / sr;
        float v = 0.f;
        if (part.wave == Wave::Kick) {
          // Falling pitch gives the thump.
          const float f = 50.f + 110.f * std::exp(-t * 30.f);
          v = std::sin(kTwoPi * f * t) * std::exp(-t * 14.f);
        } else if (part.wave == Wave::Snare) {
          lp += (rnd() - lp) * 0.5f;
          v = (lp * 0.8f + 0.3f * std::sin(kTwoPi * 190.f * t)) * std::exp(-t * 22.f);
        } else if (part.wave == Wave::Hat) {
          v = rnd() * std::exp(-t * 90.f) * 0.5f;
        } else {
          float env = std::min(1.f, t / std::max(part.attack, 1e-4f));
          // Reaches zero at hold + release, just where the sample loop for this note stops.
          if (t > hold) env *= std::max(0.f, 1.f - (t - hold) / std::max(part.release, 1e-4f));
          env *= 0.8f + 0.2f * std::exp(-t * 6.f);  // a little pluck at the start
          v = Osc(part.wave, hz * t) * env;
        }
        clip->samples[s] += v * part.gain * n.velocity;
      }
    }
  }
  // Parts are summed without scaling, so loud moments can pass full range.
  for (float& x : clip->samples) x = std::clamp(x, -1.f, 1.f);
  return clip;
}

}  // namespace tq
