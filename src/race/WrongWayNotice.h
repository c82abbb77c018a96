#pragma once
// Tells the player who has been driving round the track the wrong way for
// more than `delay` seconds, and keeps telling until the car goes the way
// the track runs again (or stands facing that way). A crossing of either
// line the wrong way counts nothing, so without it a spun car could drive
// a whole lap with nothing on screen to say why it never ends. In a race
// and a time trial, while the race clock runs.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class WrongWayNotice : public Component {
 public:
  Ref<SceneObject> box;  // the notice, shown while it is up
  float delay = 2.f;

  bool shown() const { return shown_; }

  void Update() override;

 private:
  void Show(bool on);

  float wrongFor_ = 0.f;
  bool shown_ = false;
};

}  // namespace tq
