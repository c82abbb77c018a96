#pragma once
// The car's engine, heard through the game's mixer: a synthesised hum whose
// pitch rises with the car's speed (and a little with the throttle), louder
// when fast, silent while the sound switch is off or the game is paused.
// Without an audio device nothing is synthesised or played.
//
// Sits on a player car's vehicle object, next to Vehicle.

#include "platform/audio/AudioMixer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class Vehicle;

class EngineSound : public Component {
 public:
  float topSpeed = 25.f;  // m/s at which the pitch reaches topPitch
  float idlePitch = 0.55f;
  float topPitch = 1.9f;
  float volume = 0.22f;

  bool playing() const { return voice_ != 0; }
  float pitch() const { return pitch_; }
  float currentVolume() const { return level_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Silence();

  Ref<Vehicle> vehicle_;
  AudioMixer::VoiceId voice_ = 0;
  float pitch_ = 0.f;
  float level_ = 0.f;
};

}  // namespace tq
