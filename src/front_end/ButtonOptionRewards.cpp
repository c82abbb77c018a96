// ButtonOption: unlocking cars with coins, reward videos and their pop-ups.

#include <string>
#include <utility>

#include "front_end/ButtonOption.h"
#include "front_end/CarSelection.h"
#include "front_end/LockedCar.h"
#include "front_end/MenuText.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/MenuRewards.h"
#include "game_data/StoreKeys.h"
#include "game_data/TuningValues.h"
#include "platform/settings/SettingsStore.h"
#include "services/AdmobManager.h"
#include "services/FirebaseAnalyticsManager.h"

namespace tq {

namespace {

// Takes the padlock look off the centre car's own object. A missing car or LockedCar is passed
// over and the stored unlock stands without it; cars itself must not be null.
void UnlockModel(CarSelection* cars) {
  if (SceneObject* car = cars->getCarSelected())
    if (LockedCar* locked = car->GetComponent<LockedCar>()) locked->Unlock();
}

}  // namespace

// A reward count of 0 means the car cannot be earned by videos. CarSelection::CarLockOrUnlock
// makes the same test to choose between the video and coin controls, so the two have to change
// together.
bool ButtonOption::HasVideoPrice(int car) const {
  CashValues* prices = DataManager::Prices();
  return TuningValues::IsEnabled(tuning::kCarsRewardActive) && prices && prices->getCarReward(car) != 0;
}

void ButtonOption::UnlockCar() {
  CarSelection* cars = carousel();
  GlobalCash* cash = Cash();
  CashValues* prices = DataManager::Prices();
  if (!cars || !cash || !prices) return;
  const int c = cars->carSelected;
  if (cash->pay(prices->getCarValue(c))) {
    if (UIText* label = CashDisplay.get()) label->text = menutext::Balance(cash->TotalCash);
    cars->setCarUnlocked(true);
    UnlockModel(cars);
    // setCarUnlocked changes just the list in memory; this entry is what CarSelection::Start reads
    // back as unlocked.
    store_keys::kCarLock[c].Set(1);
    if (FirebaseAnalyticsManager* analytics = FirebaseAnalyticsManager::Instance())
      analytics->LogEvent("IAP", "BuyCar", std::to_string(c));
    Show(CarSelectionButton, true);
    Show(CarUnlockButton, false);
  } else if (!HasVideoPrice(c)) {
    // Reached when the coins fall short and the car has no video price; with a video price the
    // press changes nothing.
    ShowNoCoinsPopUp();
  }
}

void ButtonOption::ShowNoCoinsPopUp() {
  Show(MenuButtons, false);
  Show(noCoinsPopUp, true);
  popUpActive = PopUpType::NoCoinsPopUp;
}

void ButtonOption::HideNoCoins() {
  Show(noCoinsPopUp, false);
  Show(MenuButtons, true);
  popUpActive = PopUpType::MainMenu;
}

void ButtonOption::showRewardVideo() { RequestVideo(false); }

void ButtonOption::showRewardVideoForCoins() { RequestVideo(true); }

void ButtonOption::RequestVideo(bool forCoins) {
  if (FirebaseAnalyticsManager* analytics = FirebaseAnalyticsManager::Instance()) analytics->LogEvent("rewardMainMenu");
  Show(noCoinsPopUp, false);
  Show(MenuButtons, false);
  AdmobManager* ads = AdmobManager::Instance();
  if (ads && ads->IsRewardedVideoReady()) {
    // Before the request: a video that cannot be shown is answered at once.
    coinVideo_ = forCoins;
    ads->ShowRewardedAd();
  } else {
    Show(noRewardPopUpReady, true);
    popUpActive = PopUpType::NoRewardPopUp;
  }
}

void ButtonOption::HideNoReward() {
  Show(noRewardPopUpReady, false);
  Show(MenuButtons, true);
  popUpActive = PopUpType::MainMenu;
}

void ButtonOption::onAdRewardClosed(bool result) {
  // The flag is handed over and cleared in one step, because the routine waits before using it and
  // a later request may set it anew.
  StartRoutine(ShowRewarded(result, std::exchange(coinVideo_, false)));
}

Routine ButtonOption::ShowRewarded(bool result, bool forCoins) {
  co_await WaitForSeconds{0.5f};
  CarSelection* cars = carousel();
  // Read after the wait, so it is the car in the centre by now, which may differ from the one the
  // video was asked for.
  const int c = cars ? cars->carSelected : 0;
  // A video asked for coins pays coins, whatever car has come into the centre.
  if (cars && !forCoins && HasVideoPrice(c)) {
    Show(MenuButtons, true);
    popUpActive = PopUpType::MainMenu;
    if (!result) co_return;
    const StoreKey key = store_keys::kCarReward[c];
    key.Set(key.Get() + 1);
    const std::int32_t needed = DataManager::Prices()->getCarReward(c);
    menutext::Set(PriceCashDisplay.get(), menutext::VideoProgress(key.Get(), needed, " VIDEOS"));
    // With 3 videos needed and 2 stored, this one makes 3 and unlocks. A count already above the
    // need passes as well.
    if (key.Get() >= needed) {
      store_keys::kCarLock[c].Set(1);
      cars->setCarUnlocked(true);
      UnlockModel(cars);
      Show(WatchVideoCar, false);
      Show(CarSelectionButton, true);
      Show(CarUnlockButton, false);
    }
  } else if (result) {
    // A video asked for a car ends here too when the centre car has no video price: the player
    // gets coins instead.
    Show(rewardPopUp, true);
    Show(MenuButtons, false);
    if (GlobalCash* cash = Cash()) cash->increaseCash(kVideoRewardCoins);
    popUpActive = PopUpType::RewardPopUp;
  } else {
    Show(MenuButtons, true);
    popUpActive = PopUpType::MainMenu;
  }
}

void ButtonOption::HideRewardPopUp() {
  Show(rewardPopUp, false);
  Show(MenuButtons, true);
  popUpActive = PopUpType::MainMenu;
}

}  // namespace tq
