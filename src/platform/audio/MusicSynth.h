#pragma once
// MusicSynth: renders a small score (parts of notes on simple waveforms and
// drum voices) into an AudioClip. The game's music is composed as scores in
// code (see Tunes) rather than shipped as files.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tq {

enum class Wave { Sine, Triangle, Square, Saw, Kick, Snare, Hat };

struct ScoreNote {
  float beat = 0.f;    // start
  float length = 1.f;  // beats
  int midi = 60;       // pitch (drums ignore it)
  float velocity = 1.f;
};

struct ScorePart {
  Wave wave = Wave::Sine;
  float gain = 0.2f;
  float attack = 0.01f;   // seconds
  float release = 0.08f;  // seconds
  float pan = 0.f;        // kept for the score's readability; the clip is mono
  std::vector<ScoreNote> notes;
  // Appends notes one after another from `beat`: {midi, beats}; midi < 0 is a rest.
  float Sequence(float beat, const std::vector<std::pair<int, float>>& seq, float velocity = 1.f);
};

struct Score {
  std::string name;
  float bpm = 120.f;
  float beats = 16.f;  // loop length
  std::vector<ScorePart> parts;
};

class MusicSynth {
 public:
  static std::shared_ptr<AudioClip> Render(const Score& score);
  static float MidiToHz(int midi);
};

}  // namespace tq
