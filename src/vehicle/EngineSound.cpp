/*
 * Each frame turns the ball's speed and the driver's throttle into the pitch and volume of a
 * single mixer voice. Update starts that voice once an output is attached and keeps its id until
 * Silence stops it.
 */
#include "vehicle/EngineSound.h"

#include "game_data/StoreKeys.h"
#include "platform/audio/Tunes.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "vehicle/Vehicle.h"

namespace tq {

void EngineSound::Start() {
  vehicle_ = sceneObject()->GetComponent<Vehicle>();
  pitch_ = idlePitch;
}

void EngineSound::Update() {
  AudioMixer& mixer = AudioMixer::Instance();
  if (!voice_) {
    // No device pulls the mixer: nothing would be heard, so nothing is made.
    if (!vehicle_ || !mixer.outputAttached()) return;
    voice_ = mixer.Play(Tunes::Engine(), 0.f, true);
  }
  const Vehicle* v = vehicle_.get();
  const Rigidbody* ball = v ? v->sphere.get() : nullptr;
  if (!ball) return;
  const float dt = Time::unscaledDeltaTime();
  // At topSpeed 25, a ball at 12.5 m/s gives a share of 0.5 and so a target pitch of 0.55 + 1.35 *
  // 0.5 = 1.225, plus up to 0.1 for throttle.
  const float share = Clamp01(ball->velocity().magnitude() / (topSpeed > 1.f ? topSpeed : 1.f));
  const float throttle = v->acceleration > 0.f ? Clamp01(v->speedTarget() / v->acceleration) : 0.f;
  pitch_ = Lerp(pitch_, idlePitch + (topPitch - idlePitch) * share + 0.1f * throttle, 6.f * dt);
  // Pausing or switching sound off only drops the volume to zero; the voice is kept, and its pitch
  // goes on easing on unscaled time.
  const bool on = store_keys::kSoundOn.Get() == 1 && Time::timeScale() > 0.f;
  level_ = on ? volume * (0.55f + 0.45f * share) : 0.f;
  mixer.SetPitch(voice_, pitch_);
  mixer.SetVolume(voice_, level_);
}

// Clearing the id makes a second call harmless and lets a later Update start a new voice.
void EngineSound::Silence() {
  if (voice_) AudioMixer::Instance().Stop(voice_);
  voice_ = 0;
  level_ = 0.f;
}

void EngineSound::OnDisable() { Silence(); }
void EngineSound::OnDestroy() { Silence(); }

}  // namespace tq
