/*
 * Writes two scores as note lists and has MusicSynth render them, while the engine hum is computed
 * sample by sample. Both scores are 16 bars of four beats over a four-bar chord round; the
 * accompaniment is generated bar by bar, the lead comes from written phrases, and Drums adds its
 * parts last. Each clip is built on the first request and then shared by all callers, so the first
 * call bears the cost of synthesis.
 */
#include "platform/audio/Tunes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "platform/math/MathUtil.h"

namespace tq {

namespace {

// MIDI note numbers: the whole scale, though the tunes leave some out.
[[maybe_unused]] constexpr int C3 = 48, D3 = 50, E3 = 52, F3 = 53, G3 = 55, A3 = 57;
[[maybe_unused]] constexpr int C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71;
[[maybe_unused]] constexpr int C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81;
[[maybe_unused]] constexpr int A2 = 45, F2 = 41, G2 = 43, C2 = 36, E2 = 40;
// Any negative number is a rest, but only to ScorePart::Sequence; notes pushed directly into a
// part are not checked.
constexpr int R = -1;

ScorePart MakePart(Wave w, float gain, float attack = 0.01f, float release = 0.08f) {
  ScorePart p;
  p.wave = w;
  p.gain = gain;
  p.attack = attack;
  p.release = release;
  return p;
}

struct Chord {
  int root;
  int third;
  int fifth;
};

// Appends three drum parts covering `bars` bars of four beats, so `bars` times 4 should match the
// score's length: Render drops hits past the end. The notes' zero length and pitch are
// placeholders, as Render ignores both for drums.
void Drums(Score& s, float bars, bool driving) {
  ScorePart kick = MakePart(Wave::Kick, driving ? 0.72f : 0.55f);
  ScorePart snare = MakePart(Wave::Snare, driving ? 0.45f : 0.25f);
  ScorePart hat = MakePart(Wave::Hat, driving ? 0.35f : 0.2f);
  for (int b = 0; b < static_cast<int>(bars); ++b) {
    const float o = static_cast<float>(b) * 4.f;
    if (driving) {
      for (int i = 0; i < 4; ++i) kick.notes.push_back({o + static_cast<float>(i), 0.f, 0, 1.f});
      snare.notes.push_back({o + 1.f, 0.f, 0, 1.f});
      snare.notes.push_back({o + 3.f, 0.f, 0, 1.f});
      // An extra, softer hit closes every fourth bar: b = 3, 7, 11 and 15.
      if (b % 4 == 3) snare.notes.push_back({o + 3.5f, 0.f, 0, 0.7f});
      // Eight hits a bar, half a beat apart, with the off-beats (odd i) louder.
      for (int i = 0; i < 8; ++i) hat.notes.push_back({o + 0.5f * static_cast<float>(i), 0.f, 0, i % 2 ? 1.f : 0.5f});
    } else {
      kick.notes.push_back({o, 0.f, 0, 1.f});
      kick.notes.push_back({o + 2.5f, 0.f, 0, 0.7f});
      snare.notes.push_back({o + 3.f, 0.f, 0, 0.6f});
      for (int i = 0; i < 4; ++i) hat.notes.push_back({o + static_cast<float>(i) + 0.5f, 0.f, 0, 0.8f});
    }
  }
  s.parts.push_back(kick);
  s.parts.push_back(snare);
  s.parts.push_back(hat);
}

}  // namespace

Score Tunes::MenuScore() {
  Score s;
  s.name = "Menu";
  s.bpm = 104.f;
  s.beats = 64.f;  // 16 bars
  // One chord a bar, repeated four times over the tune. 59 - 12 is 47, four semitones above G2, a
  // note that has no constant above.
  const Chord prog[4] = {{C3, E3, G3}, {A2, C3, E3}, {F2, A2, C3}, {G2, 59 - 12, D3}};

  // The slow attack and release make the chords overlap: at 104 bpm a 3.8-beat note with its 0.4 s
  // release lasts about 2.6 s, while a bar takes about 2.3 s.
  ScorePart pad = MakePart(Wave::Triangle, 0.08f, 0.3f, 0.4f);
  ScorePart arp = MakePart(Wave::Sine, 0.12f, 0.005f, 0.15f);
  ScorePart bass = MakePart(Wave::Triangle, 0.3f, 0.01f, 0.1f);
  for (int bar = 0; bar < 16; ++bar) {
    const Chord c = prog[bar % 4];
    const float o = static_cast<float>(bar) * 4.f;
    for (int n : {c.root + 12, c.third + 12, c.fifth + 12}) pad.notes.push_back({o, 3.8f, n, 1.f});
    // Runs up the chord and back in eighth notes. For the first chord (48, 52, 55) that is 72, 76,
    // 79, 84, 79, 76, 72, 76.
    const int up[8] = {c.root + 24,  c.third + 24, c.fifth + 24, c.root + 36,
                       c.fifth + 24, c.third + 24, c.root + 24,  c.third + 24};
    for (int i = 0; i < 8; ++i)
      arp.notes.push_back({o + 0.5f * static_cast<float>(i), 0.45f, up[i], i % 2 ? 0.7f : 1.f});
    // The lengths add up to the bar's four beats. The two offsets on the fifth cancel out, so the
    // first bar plays 48, 48, 55, 60.
    bass.Sequence(o, {{c.root, 1.5f}, {c.root, 0.5f}, {c.fifth - 12 + 12, 1.f}, {c.root + 12, 1.f}});
  }

  ScorePart lead = MakePart(Wave::Square, 0.07f, 0.02f, 0.2f);
  // Two eight-bar phrases: a question, then an answer that lands home.
  const std::vector<std::pair<int, float>> phraseA = {{E5, 1},    {G5, 1},    {E5, 0.5f}, {D5, 0.5f}, {C5, 1},  // C
                                                      {C5, 1},    {E5, 1},    {A4, 2},                          // Am
                                                      {A4, 0.5f}, {C5, 0.5f}, {F5, 1},    {E5, 1},    {C5, 1},  // F
                                                      {D5, 1.5f}, {B4, 0.5f}, {G4, 2},                          // G
                                                      {E5, 1},    {G5, 1},    {A5, 0.5f}, {G5, 0.5f}, {E5, 1},  // C
                                                      {C5, 1},    {E5, 1},    {D5, 1},    {C5, 1},              // Am
                                                      {F5, 1},    {E5, 0.5f}, {D5, 0.5f}, {C5, 1},    {A4, 1},  // F
                                                      {B4, 1},    {D5, 1},    {G5, 2}};                         // G
  // Each row fills one bar of four beats and follows the chord named beside it. A changed length
  // must be made up within the row, or everything after it slides off the chords.
  const std::vector<std::pair<int, float>> phraseB = {{G5, 1.5f}, {E5, 0.5f}, {C5, 1}, {E5, 1},                 // C
                                                      {A5, 1.5f}, {G5, 0.5f}, {E5, 2},                          // Am
                                                      {F5, 1},    {A5, 1},    {G5, 1}, {F5, 1},                 // F
                                                      {E5, 1},    {D5, 1},    {B4, 1}, {R, 1},                  // G
                                                      {C5, 1},    {E5, 1},    {G5, 1}, {E5, 1},                 // C
                                                      {A4, 1},    {C5, 1},    {E5, 2},                          // Am
                                                      {F4, 1},    {A4, 1},    {C5, 1}, {D5, 1},                 // F
                                                      {C5, 3},    {R, 1}};  // G, resolving into the loop
  // Each phrase lasts 32 beats, so b is 32 here and the second phrase ends on beat 64, the length
  // of the score.
  float b = lead.Sequence(0.f, phraseA);
  lead.Sequence(b, phraseB);

  s.parts = {pad, arp, bass, lead};
  // Must follow the assignment above, which would otherwise throw away the drum parts.
  Drums(s, 16.f, false);
  return s;
}

Score Tunes::RaceScore() {
  Score s;
  s.name = "Race";
  s.bpm = 150.f;
  s.beats = 64.f;  // 16 bars
  // One root a bar: 45, 41, 48, 43. C2 is raised an octave to stay close to its neighbours.
  const int roots[4] = {A2, F2, C2 + 12, G2};

  ScorePart bass = MakePart(Wave::Saw, 0.22f, 0.003f, 0.04f);
  ScorePart stab = MakePart(Wave::Square, 0.06f, 0.005f, 0.06f);
  for (int bar = 0; bar < 16; ++bar) {
    const int r = roots[bar % 4];
    const float o = static_cast<float>(bar) * 4.f;
    for (int i = 0; i < 8; ++i)
      bass.notes.push_back({o + 0.5f * static_cast<float>(i), 0.4f, i % 2 ? r + 12 : r, i % 2 ? 0.8f : 1.f});
    const bool minor = bar % 4 == 0;
    // Only the first chord of the round is minor, with a third of 3 semitones instead of 4. For
    // root 45, third is 60 and fifth is 64, and the stabs below play 69, 72, 76.
    const int third = r + 12 + (minor ? 3 : 4), fifth = r + 19;
    // Three stabs fall on off-beats; the last comes a quarter beat early, at 3.25.
    for (float off : {0.5f, 1.5f, 2.5f, 3.25f})
      for (int n : {r + 24, third + 12, fifth + 12}) stab.notes.push_back({o + off, 0.25f, n, 0.8f});
  }

  ScorePart lead = MakePart(Wave::Square, 0.09f, 0.005f, 0.08f);
  const std::vector<std::pair<int, float>> riff = {
      {A4, 0.5f},  {C5, 0.5f},  {E5, 0.5f}, {A5, 0.5f}, {G5, 0.5f}, {E5, 0.5f}, {D5, 0.5f}, {E5, 0.5f},       // Am
      {F5, 0.5f},  {E5, 0.5f},  {C5, 0.5f}, {A4, 0.5f}, {C5, 1},    {R, 1},                                   // F
      {G5, 0.5f},  {E5, 0.5f},  {C5, 0.5f}, {E5, 0.5f}, {G5, 1},    {A5, 0.5f}, {G5, 0.5f},                   // C
      {D5, 0.75f}, {D5, 0.75f}, {E5, 0.5f}, {D5, 0.5f}, {B4, 0.5f}, {G4, 1}};                                 // G
  const std::vector<std::pair<int, float>> climb = {{E5, 1},    {E5, 0.5f}, {D5, 0.5f}, {E5, 1},    {A5, 1},  // Am
                                                    {F5, 1},    {A5, 0.5f}, {F5, 0.5f}, {C5, 2},              // F
                                                    {E5, 1},    {G5, 0.5f}, {E5, 0.5f}, {C5, 1},    {E5, 1},  // C
                                                    {D5, 0.5f}, {E5, 0.5f}, {G5, 0.5f}, {B4, 0.5f}, {D5, 1},
                                                    {E5, 1}};  // G
  // Four phrases of 16 beats each: b goes 16, 32, 48, and the last riff ends on beat 64.
  float b = 0.f;
  b = lead.Sequence(b, riff);
  b = lead.Sequence(b, riff);
  b = lead.Sequence(b, climb);
  lead.Sequence(b, riff);

  s.parts = {bass, stab, lead};
  Drums(s, 16.f, true);
  return s;
}

namespace {
// Builds the clip while holding the lock, so a second caller waits and gets the same clip instead
// of rendering it again. Each tune passes its own slot and mutex, so rendering one does not hold
// up another. The slot keeps its reference, so the clip stays in memory after its players let go.
template <class F>
std::shared_ptr<const AudioClip> Cached(std::shared_ptr<const AudioClip>& slot, std::mutex& m, F make) {
  std::lock_guard lock(m);
  if (!slot) slot = MusicSynth::Render(make());
  return slot;
}
}  // namespace

std::shared_ptr<const AudioClip> Tunes::Menu() {
  static std::shared_ptr<const AudioClip> clip;
  static std::mutex m;
  return Cached(clip, m, &Tunes::MenuScore);
}

std::shared_ptr<const AudioClip> Tunes::Race() {
  static std::shared_ptr<const AudioClip> clip;
  static std::mutex m;
  return Cached(clip, m, &Tunes::RaceScore);
}

namespace {
std::shared_ptr<const AudioClip> MakeEngineHum() {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "Engine";
  const int n = AudioClip::kSampleRate;  // one second: every frequency below is a whole number of hertz
  clip->samples.resize(static_cast<std::size_t>(n));
  constexpr float kFundamental = 55.f, kFiring = 110.f;
  std::uint32_t seed = 0x2545f491u;
  float rumble = 0.f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float phase = kTwoPi * kFundamental * t;
    // A buzzy tone (the first harmonics of a saw), pulsing with the firing.
    const float tone = (std::sin(phase) + 0.5f * std::sin(2.f * phase) + 0.33f * std::sin(3.f * phase) +
                        0.25f * std::sin(4.f * phase)) /
                       2.08f;
    // Swings between 0.5 and 1 twice per cycle of the 55 Hz tone, so both parts complete whole
    // cycles within the second.
    const float pulse = 0.75f + 0.25f * std::sin(kTwoPi * kFiring * t);
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / 8388608.f - 1.f;
    // Moves 8% of the way to the new noise value each sample, which leaves a low rumble and
    // removes the hiss.
    rumble += 0.08f * (noise - rumble);
    // The tone is divided by the sum of its weights, so the peak cannot pass 0.45 * 1.6 = 0.72;
    // the clamp is only a guard.
    clip->samples[static_cast<std::size_t>(i)] = std::clamp(0.45f * (tone * pulse + 0.6f * rumble), -1.f, 1.f);
  }
  return clip;
}
}  // namespace

// Does its own locking because Cached renders a Score, and the hum has none.
std::shared_ptr<const AudioClip> Tunes::Engine() {
  static std::shared_ptr<const AudioClip> clip;
  static std::mutex m;
  std::lock_guard lock(m);
  if (!clip) clip = MakeEngineHum();
  return clip;
}

// Matching is exact and case-sensitive. The hum is not reachable here: "Engine" gives nullptr.
std::shared_ptr<const AudioClip> Tunes::Get(std::string_view name) {
  if (name == "Menu") return Menu();
  if (name == "Race") return Race();
  return nullptr;
}

}  // namespace tq
