/*
 * Keeps a row of stands in numbered slots and slides the whole row by one slot at a time.
 * SetStartPosition records where the stands are as the slots, then SetCarSelected asks for right
 * slides until the wanted car is in the middle. A request is only a value in _direction; Update
 * turns it into one Slide on a later frame. Slide renumbers the stands at once and leaves the rest
 * of the move to their targets and delegates.
 */
#include "front_end/SlotSelector.h"

namespace tq {

void SlotSelector::SetStartPosition(int carID, const std::vector<Ref<MoveChairs>>& chairsList) {
  _isInitializing = true;
  _chairCars = chairsList;
  _indexPos.assign(_chairCars.size(), Vec3::zero());
  for (std::size_t k = 0; k < _chairCars.size(); ++k) {
    if (MoveChairs* chair = _chairCars[k].get()) {
      _indexPos[k] = chair->transform().position();
      chair->id = static_cast<int>(k);
    }
  }
  StartRoutine(SetCarSelected(carID));
}

Routine SlotSelector::SetCarSelected(int id) {
  MoveChairs* wanted = nullptr;
  for (const auto& c : _chairCars)
    if (c && c->_carID == id) {
      wanted = c.get();
      break;
    }
  Ref<MoveChairs> stand(wanted);
  if (!stand) {
    // No stand carries that car: nothing to line up.
    _isInitializing = false;
    co_return;
  }
  // Tested again after each wait, since the stand may be gone by then. With five stands and the
  // car in slot 0, two slides bring it to slot 2.
  while (stand && !IsSelectedCar(stand->id)) {
    _direction = DirectionSlotMove::Right;
    co_await WaitForSeconds{0.5f};
  }
  _isInitializing = false;
}

// Integer division: slot 2 is the middle of five stands and also of four.
bool SlotSelector::IsSelectedCar(int id) const { return id == static_cast<int>(_chairCars.size()) / 2; }

void SlotSelector::Update() {
  if (_direction == DirectionSlotMove::None) return;
  Slide(_direction == DirectionSlotMove::Right);
  // Cleared so that one request moves the row once; a second request made before Update replaces
  // the first.
  _direction = DirectionSlotMove::None;
}

void SlotSelector::Slide(bool right) {
  const int n = static_cast<int>(_chairCars.size());
  if (n == 0) return;
  // Sliding right with five stands, ids 0 to 3 become 1 to 4 and id 4 wraps to 0.
  const int endSlot = right ? n - 1 : 0;
  const int wrapSlot = right ? 0 : n - 1;
  SceneObject* exitPivot = (right ? _rightPivot : _leftPivot).get();
  SceneObject* entryPivot = (right ? _leftPivot : _rightPivot).get();
  const Vec3 exitPos = exitPivot ? exitPivot->transform().position() : Vec3::zero();
  const Vec3 entryPos = entryPivot ? entryPivot->transform().position() : Vec3::zero();
  Ref<SlotSelector> self(this);
  for (const auto& ref : _chairCars) {
    MoveChairs* chair = ref.get();
    if (!chair) continue;
    Ref<MoveChairs> stand(chair);
    if (chair->id == endSlot) {
      chair->id = wrapSlot;
      chair->_speed = 20.f;
      chair->_exitDir = exitPos;
      const Vec3 slotPos = _indexPos[static_cast<std::size_t>(wrapSlot)];
      // Runs after Slide has returned, so the positions are captured by value.
      chair->_exitScreenDelegate = [stand, slotPos, entryPos] {
        if (!stand) return;
        stand->TargetDir(slotPos);
        stand->transform().setPosition(entryPos);
      };
    } else {
      const int next = chair->id + (right ? 1 : -1);
      chair->TargetDir(_indexPos[static_cast<std::size_t>(next)]);
      chair->id = next;
    }
    chair->_enterScreenDelegate = [stand, self] {
      if (!stand) return;
      stand->_speed = 10.f;
      // The id is read when the delegate runs, so a stand that a later slide has moved off the
      // middle does not play.
      if (self && self->IsSelectedCar(stand->id)) stand->StartRoutine(stand->PlayCarAnimation());
    };
  }
}

}  // namespace tq
