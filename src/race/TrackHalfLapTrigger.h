#pragma once
// The half-lap line: the player must pass it between two counted crossings
// of the finish line. The flag is class-wide and outlives rebuilds and
// scene loads; every path that starts a race clears it.

#include "platform/scene/Component.h"

namespace tq {

class TrackHalfLapTrigger : public Component {
 public:
  static inline bool halfLap = false;

  static bool isHalfLapDone() { return halfLap; }
  static void lapComplete() { halfLap = false; }

  void OnTriggerEnter(Collider* other) override;

 private:
  Routine Entered(SceneObject* entering);
};

}  // namespace tq
