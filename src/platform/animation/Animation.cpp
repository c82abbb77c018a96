/*
 * Plays keyframed clips on an object and its descendants. Play finds a clip by name, rewinds to 0
 * and applies the first pose at once. Update then advances the time, wraps or clamps it, and calls
 * Sample, which writes each track's enabled channels to its target's local transform.
 */
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace tq {

TransformKey AnimationClip::Sample(const AnimationTrack& track, float t) {
  const auto& k = track.keys;
  if (k.empty()) return {};
  if (t <= k.front().time) return k.front();
  if (t >= k.back().time) return k.back();
  // Finds the first key later than t. The two early returns guarantee that it exists and has a
  // predecessor, provided the keys are sorted. For keys at 0, 1 and 3 with t = 2, the pair is 1
  // and 3 and u is 0.5.
  auto hi = std::upper_bound(k.begin(), k.end(), t, [](float v, const TransformKey& key) { return v < key.time; });
  const TransformKey& b = *hi;
  const TransformKey& a = *(hi - 1);
  const float span = b.time - a.time;
  const float u = span > 0.f ? (t - a.time) / span : 1.f;
  TransformKey r;
  r.time = t;
  r.position = Lerp(a.position, b.position, u);
  r.rotation = Slerp(a.rotation, b.rotation, u);
  r.scale = Lerp(a.scale, b.scale, u);
  return r;
}

void Animation::Start() {
  // A clip started by game code before Start takes precedence over the default.
  if (playAutomatically && !playing_ && !defaultClip.empty()) Play(defaultClip);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip) {
  if (!clip) return;
  std::erase_if(clips, [&](const auto& c) { return c && c->name == clip->name; });
  clips.push_back(std::move(clip));
}

AnimationClip* Animation::GetClip(const std::string& name) const {
  for (const auto& c : clips)
    if (c && c->name == name) return c.get();
  return nullptr;
}

bool Animation::Play() { return Play(defaultClip); }

bool Animation::Play(const std::string& name) {
  AnimationClip* c = GetClip(name);
  if (!c) {
    Log::Warning("Animation on '" + sceneObject()->name() + "': no clip named '" + name + "'");
    return false;
  }
  playing_ = c;
  time_ = 0.f;
  Sample();
  return true;
}

void Animation::Stop() { playing_ = nullptr; }

void Animation::Sample() {
  if (!playing_) return;
  for (const AnimationTrack& tr : playing_->tracks) {
    SceneObject* target = tr.path.empty() ? sceneObject() : sceneObject()->FindChild(tr.path);
    // A track without a target or keys is skipped; the others still apply.
    if (!target || tr.keys.empty()) continue;
    const TransformKey k = AnimationClip::Sample(tr, time_);
    Transform& t = target->transform();
    if (tr.position) t.setLocalPosition(k.position);
    if (tr.rotation) t.setLocalRotation(k.rotation);
    if (tr.scale) t.setLocalScale(k.scale);
  }
}

void Animation::Update() {
  if (!playing_) return;
  // Clips can be swapped out from under us by game code.
  if (!GetClip(playing_->name)) {
    playing_ = nullptr;
    return;
  }
  time_ += Time::deltaTime() * speed;
  // The floor keeps fmod from dividing by zero, which would make the time NaN.
  const float len = std::max(playing_->length, 1e-4f);
  bool finished = false;
  if (playing_->loop) {
    time_ = std::fmod(time_, len);
    // fmod keeps the sign of its input, so a negative speed can give a negative time: -0.5 in a
    // clip of length 2 becomes 1.5.
    if (time_ < 0.f) time_ += len;
  } else if (time_ >= len) {
    time_ = len;
    finished = true;
  }
  // Must come before playing_ is cleared, since Sample does nothing without a clip and the final
  // pose would be missed.
  Sample();
  if (finished) playing_ = nullptr;
}

}  // namespace tq
