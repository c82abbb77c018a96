#pragma once
// The finish line: counts the laps of the player and of the two opponents
// (told apart by tag). A crossing counts only when it goes the way the
// track runs and follows the car's own crossing of the half-lap line, so
// a car put back behind the line, or one driving round the wrong way,
// counts nothing. Ends the race or the time trial.

#include <cstdint>
#include <string>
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
  // An opponent's half-lap flag: set at the start (the grid lies behind
  // the line, at the end of lap 0), by the half-lap line, cleared by a
  // counted crossing.
  bool rc1HalfLap = true;
  bool rc2HalfLap = true;
  Ref<SceneObject> lapCountDisplay;
  Ref<SceneObject> TimeModeManager;
  Ref<SceneObject> RaceModeManager;

  void setOponents(SceneObject* op1, SceneObject* op2);
  std::vector<std::int32_t> getOponentLapCount();
  void restartOponentLapCount();
  // The half-lap line's news of an opponent (by tag) crossing it.
  void RivalHalfLap(const std::string& tag, bool forward);

  void OnTriggerEnter(Collider* other) override;

 private:
  Routine Entered(SceneObject* entering);
};

}  // namespace tq
