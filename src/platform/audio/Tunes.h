#pragma once
// Tunes: the game's own music, composed here as scores and synthesised on
// first use (each a seamless loop). "Menu" is a relaxed tune in C major,
// "Race" a driving one in A minor. The engine's hum is made the same way.

#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MusicSynth.h"

namespace tq {

class Tunes {
 public:
  static std::shared_ptr<const AudioClip> Menu();
  static std::shared_ptr<const AudioClip> Race();
  // A motor's hum, one second that loops seamlessly; played faster for a
  // faster car (see AudioMixer::SetPitch).
  static std::shared_ptr<const AudioClip> Engine();
  // By name ("Menu", "Race"); nullptr for another name.
  static std::shared_ptr<const AudioClip> Get(std::string_view name);

  static Score MenuScore();
  static Score RaceScore();
};

}  // namespace tq
