#pragma once
// The car carousel: which car is in the centre, which cars are unlocked, the
// two step controls and the control shown for the centre car (select, watch
// videos with the progress, or unlock for coins with the price).

#include <cstdint>
#include <vector>

#include "front_end/MoveChairs.h"
#include "front_end/SlotSelector.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class CarSelection : public Component {
 public:
  std::int32_t carSelected = 3;
  std::vector<Ref<MoveChairs>> chairList;  // entry i carries car i
  std::vector<bool> unlockedCarList = std::vector<bool>(5, false);
  Ref<SceneObject> CarSelectionButton;
  Ref<SceneObject> CarUnlockButton;
  Ref<SceneObject> PriceCashDisplay;        // videos watched / needed
  Ref<SceneObject> PriceCashDisplayUnlock;  // coin price
  Ref<SceneObject> WatchVideoButton;
  float _cooldownSetCar = 0.15f;

  void Start() override;
  void Update() override;

  void CarAtRight();
  void CarAtLeft();
  void CarLockOrUnlock();
  void selectCar();
  SceneObject* getCarSelected() const;
  SceneObject* getCar(int car) const;
  std::int32_t getCarSelectedValue() const { return carSelected; }
  bool getCarUnlocked() const;
  void setCarUnlocked(bool locked);

  SlotSelector* selector() const { return _selector.get(); }
  float timeSinceStep() const { return _time; }

 private:
  bool StepAllowed() const;

  Ref<SlotSelector> _selector;
  float _time = 0.f;
};

}  // namespace tq
