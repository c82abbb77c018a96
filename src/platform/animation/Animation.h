#pragma once
// Animation: plays AnimationClips on its object by name, like a legacy
// animation player. `defaultClip` plays on Start when playAutomatically is
// set (idle loops such as "CarIdleAnim"). Play(name) starts a clip from its
// beginning and returns false for an unknown name; a looping clip wraps, a
// one-shot clip holds its last pose and stops. Time is the scaled frame time,
// so a pause (time scale 0) freezes it. Runs in Update, with or without a
// window.

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Component.h"

namespace tq {

class Animation : public Component {
 public:
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::string defaultClip;
  bool playAutomatically = true;
  float speed = 1.f;

  void Start() override;
  void Update() override;

  void AddClip(std::shared_ptr<AnimationClip> clip);
  AnimationClip* GetClip(const std::string& name) const;
  bool Play();  // the default clip
  bool Play(const std::string& name);
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(const std::string& name) const { return playing_ && playing_->name == name; }
  float time() const { return time_; }
  // Applies the playing clip at its current time (Play does it at once).
  void Sample();

 private:
  AnimationClip* playing_ = nullptr;
  float time_ = 0.f;
};

}  // namespace tq
