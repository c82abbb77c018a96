#pragma once
// The geometry of the car table's row: the slot positions (taken from where
// the scene puts the stands), the two pivots beyond its ends, and the slide
// of every stand by one slot, wrapping round past the pivots.

#include <vector>

#include "front_end/MoveChairs.h"
#include "platform/math/Vec3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class SlotSelector : public Component {
 public:
  enum class DirectionSlotMove { None, Left, Right };

  Ref<SceneObject> _leftPivot;
  Ref<SceneObject> _rightPivot;
  std::vector<Vec3> _indexPos;
  std::vector<Ref<MoveChairs>> _chairCars;
  // A slide asked for the next frame.
  DirectionSlotMove _direction = DirectionSlotMove::None;

  void Update() override;

  bool IsInitializing() const { return _isInitializing; }
  void SetStartPosition(int carID, const std::vector<Ref<MoveChairs>>& chairsList);
  Routine SetCarSelected(int id);
  bool IsSelectedCar(int id) const;
  void MoveToPosition(DirectionSlotMove moveDir) { _direction = moveDir; }

 private:
  void Slide(bool right);
  bool _isInitializing = false;
};

}  // namespace tq
