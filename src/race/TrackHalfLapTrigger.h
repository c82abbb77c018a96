#pragma once
// The half-lap line: a car must pass it, the way the track runs, between
// two counted crossings of the finish line. The player's flag is
// class-wide and outlives rebuilds and scene loads; every path that starts
// a race clears it. The opponents' flags live with their counts on the lap
// trigger.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tq {

class TrackLapTrigger;
class Transform;

class TrackHalfLapTrigger : public Component {
 public:
  static inline bool halfLap = false;
  Ref<TrackLapTrigger> lapTrigger;

  static bool isHalfLapDone() { return halfLap; }
  static void lapComplete() { halfLap = false; }

  void OnTriggerEnter(Collider* other) override;

 private:
  Routine Entered(SceneObject* entering);
};

// Whether a car part entering a line's volume moves across it the way the
// track runs (the line's forward axis). A part with no body to tell by, or
// one standing nearly still, counts as going forward.
bool CrossesForward(const SceneObject& part, const Transform& line);

}  // namespace tq
