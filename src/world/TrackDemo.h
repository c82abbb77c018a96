#pragma once
// The track demo ("TrackDemo" scene, --demo): builds one track with the
// player's car under the autopilot and two opponents driving, and logs each
// lap. Shows a track off, and measures it, without the menus or the race
// flow.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class SceneObject;

class TrackDemo : public Component {
 public:
  int track = 0;
  int car = 0;
  bool opponents = true;

  void Start() override;
  void Update() override;

  int laps() const { return laps_; }

 private:
  Ref<SceneObject> vehicle_;
  double lapStart_ = 0.0;
  float lastFinish_ = 1e9f, lastHalf_ = 1e9f;
  bool sawHalf_ = false;
  int laps_ = 0;
};

}  // namespace tq
