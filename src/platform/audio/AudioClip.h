#pragma once
// AudioClip: mono 32-bit float samples at a fixed rate, kept in memory.

#include <string>
#include <vector>

namespace tq {

struct AudioClip {
  static constexpr int kSampleRate = 44100;
  std::string name;
  std::vector<float> samples;  // -1..1
  float lengthSeconds() const { return static_cast<float>(samples.size()) / static_cast<float>(kSampleRate); }
};

}  // namespace tq
