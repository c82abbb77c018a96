#pragma once
// The finish line: counts the player's laps (a crossing counts only after
// the half-lap line was passed) and every crossing of the two opponents,
// told apart by tag; ends the race or the time trial.

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class TrackLapTrigger : public Component {
 public:
  Ref<SceneObject> rivalCar1;
  Ref<SceneObject> rivalCar2;
  std::int32_t playerLapCount = 1;
  std::int32_t rc1LapCount = -1;
  std::int32_t rc2LapCount = -1;
  std::vector<std::int32_t> rcLapCount;
  Ref<SceneObject> lapCountDisplay;
  Ref<SceneObject> TimeModeManager;
  Ref<SceneObject> RaceModeManager;

  void setOponents(SceneObject* op1, SceneObject* op2);
  std::vector<std::int32_t> getOponentLapCount();
  void restartOponentLapCount();

  void OnTriggerEnter(Collider* other) override;

 private:
  Routine Entered(SceneObject* entering);
};

}  // namespace tq
