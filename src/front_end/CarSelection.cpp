/*
 * Steps through a ring of cars and keeps the control under the centre car in line with its lock.
 * Start takes the last chosen car and the stored locks and places the slots; an allowed step then
 * changes carSelected, refreshes the controls and gives the slot selector a direction.
 * unlockedCarList is a copy in memory of the stored locks, so code that unlocks a car has to write
 * both. selectCar passes the choice on through DataManager, and does so for unlocked cars only.
 */
#include "front_end/CarSelection.h"

#include <string>

#include "front_end/MenuText.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GameCounts.h"
#include "game_data/StoreKeys.h"
#include "game_data/TuningValues.h"
#include "platform/settings/SettingsStore.h"
#include "platform/time/Time.h"

namespace tq {

void CarSelection::Start() {
  if (DataManager* data = DataManager::Instance()) carSelected = data->actualCar;
  // Written before the locks are read below, so the first car is open even in an empty store.
  store_keys::kCarLock[0].Set(1);
  if (unlockedCarList.size() < std::size_t{kCarCount}) unlockedCarList.resize(kCarCount, false);
  for (int i = 0; i < kCarCount; ++i) unlockedCarList[static_cast<std::size_t>(i)] = store_keys::kCarLock[i].Get() == 1;
  _selector = Ref<SlotSelector>(sceneObject()->GetComponent<SlotSelector>());
  if (SlotSelector* s = _selector.get()) s->SetStartPosition(carSelected, chairList);
  // The car last raced may be one still locked (a start from the command
  // line): it is offered for unlocking, not for the race.
  CarLockOrUnlock();
}

void CarSelection::Update() { _time += Time::deltaTime(); }

bool CarSelection::StepAllowed() const {
  // _time grows in Update and restarts at each step. With the cooldown at 0.15 s, a press 0.1 s
  // after the last step is dropped, not queued.
  if (_time < _cooldownSetCar) return false;
  const SlotSelector* s = _selector.get();
  return !(s && s->IsInitializing());
}

void CarSelection::CarAtRight() {
  if (!StepAllowed()) return;
  _time = 0.f;
  // Wraps from 0 to 4, otherwise 3 becomes 2. The 4 is the last car's number written out, so it
  // has to follow a change of kCarCount.
  carSelected = carSelected == 0 ? 4 : carSelected - 1;
  CarLockOrUnlock();
  if (SlotSelector* s = _selector.get()) s->_direction = SlotSelector::DirectionSlotMove::Right;
}

void CarSelection::CarAtLeft() {
  if (!StepAllowed()) return;
  _time = 0.f;
  carSelected = carSelected == 4 ? 0 : carSelected + 1;
  CarLockOrUnlock();
  if (SlotSelector* s = _selector.get()) s->_direction = SlotSelector::DirectionSlotMove::Left;
}

void CarSelection::CarLockOrUnlock() {
  const int c = carSelected;
  if (getCarUnlocked()) {
    Show(CarSelectionButton, true);
    Show(WatchVideoButton, false);
    Show(CarUnlockButton, false);
    return;
  }
  Show(CarSelectionButton, false);
  Show(WatchVideoButton, false);
  CashValues* prices = DataManager::Prices();
  const std::int32_t needed = prices ? prices->getCarReward(c) : 0;
  const bool byVideos = TuningValues::IsEnabled(tuning::kCarsRewardActive) && needed != 0;
  if (byVideos) {
    Show(CarUnlockButton, false);
    Show(WatchVideoButton, true);
    menutext::Set(PriceCashDisplay.get(), menutext::VideoProgress(store_keys::kCarReward[c].Get(), needed, " Videos"));
  } else {
    Show(CarUnlockButton, true);
    menutext::Set(PriceCashDisplayUnlock.get(), menutext::Price(prices ? prices->getCarValue(c) : 0));
  }
}

void CarSelection::selectCar() {
  if (!getCarUnlocked()) return;
  if (DataManager* data = DataManager::Instance()) data->actualCar = carSelected;
}

SceneObject* CarSelection::getCar(int car) const {
  if (car < 0 || car >= static_cast<int>(chairList.size())) return nullptr;
  MoveChairs* chair = chairList[static_cast<std::size_t>(car)].get();
  return chair ? chair->CarObject() : nullptr;
}

SceneObject* CarSelection::getCarSelected() const { return getCar(carSelected); }

bool CarSelection::getCarUnlocked() const {
  const auto i = static_cast<std::size_t>(carSelected);
  return carSelected >= 0 && i < unlockedCarList.size() && unlockedCarList[i];
}

// Passing true marks the centre car as unlocked. Neither the store nor the controls are touched
// here.
void CarSelection::setCarUnlocked(bool locked) {
  const auto i = static_cast<std::size_t>(carSelected);
  if (carSelected >= 0 && i < unlockedCarList.size()) unlockedCarList[i] = locked;
}

}  // namespace tq
