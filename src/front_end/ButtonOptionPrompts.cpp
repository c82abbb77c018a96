// ButtonOption: the rate and new-game prompts and the thanks on return.

#include <memory>

#include "front_end/ButtonOption.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/StoreKeys.h"
#include "game_data/TuningValues.h"
#include "platform/app/Application.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

namespace {

void OpenGamePage() { Application::OpenURL(ServiceHub::Get().build().Get("store_page_url")); }

// The review flow's answers, filled in by its callbacks (kept out of the
// routine's own frame).
struct ReviewAnswer {
  bool done = false;
  ReviewErrorCode code = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewInfo> info;
};

std::shared_ptr<ReviewAnswer> RequestReview() {
  auto answer = std::make_shared<ReviewAnswer>();
  ServiceHub::Get().review().RequestReviewFlow([answer](ReviewErrorCode code, std::shared_ptr<ReviewInfo> info) {
    answer->code = code;
    answer->info = std::move(info);
    answer->done = true;
  });
  return answer;
}

std::shared_ptr<ReviewAnswer> LaunchReview(std::shared_ptr<ReviewInfo> info) {
  auto answer = std::make_shared<ReviewAnswer>();
  ServiceHub::Get().review().LaunchReviewFlow(std::move(info), [answer](ReviewErrorCode code) {
    answer->code = code;
    answer->done = true;
  });
  return answer;
}

}  // namespace

bool ButtonOption::IsRateReady() const {
  DataManager* data = DataManager::Instance();
  if (!data || data->ShowedRate() || store_keys::kRated.Get() != 0) return false;
  return data->GetRacesWonsInSession() >= TuningValues::GetInt(tuning::kFrequencyRaceRate);
}

bool ButtonOption::IsDownloadNewGameReady() const {
  DataManager* data = DataManager::Instance();
  if (!data || data->ShowedNewGame() || data->GetRacesWonsInSession() < 1) return false;
  if (store_keys::kDownloaded.Get() != 0) return false;
  if (!TuningValues::IsEnabled(tuning::kCrosspromoNewgameEnabled)) return false;
  return store_keys::kRaceWon.Get() >= TuningValues::GetInt(tuning::kCrosspromoNewgameFrequency);
}

void ButtonOption::ShowRatePopUp() {
  popUpActive = PopUpType::RatePopUp;
  Show(ratePopUp, true);
  if (DataManager* data = DataManager::Instance()) data->SetShowedRate(true);
  if (TuningValues::IsEnabled(tuning::kRateReward)) Show(textReward, true);
}

void ButtonOption::ShowNewGamePopUp() {
  popUpActive = PopUpType::NewGamePopUp;
  if (DataManager* data = DataManager::Instance()) data->SetNewGame(true);
  Show(newGamePopUp, true);
}

void ButtonOption::OpenStore() {
  if (TuningValues::GetInt(tuning::kTypeRate) == 1) StartRoutine(requireRate());
  else OpenGamePage();
  alreadyRated = true;
  store_keys::kRated.Set(1);
}

void ButtonOption::Rate() {
  if (TuningValues::GetInt(tuning::kTypeRate) != 1) OpenGamePage();
  else StartRoutine(requireRate());
}

Routine ButtonOption::requireRate() {
  const std::shared_ptr<ReviewAnswer> request = RequestReview();
  while (!request->done) co_await NextFrame{};
  if (request->code != ReviewErrorCode::NoError) co_return;
  const std::shared_ptr<ReviewAnswer> launch = LaunchReview(request->info);
  while (!launch->done) co_await NextFrame{};
}

void ButtonOption::OpenNewGameURL() {
  alreadyDownloaded = true;
  store_keys::kDownloaded.Set(1);
  if (GlobalCash* cash = Cash()) cash->increaseCash(1000);
  Application::OpenURL(ServiceHub::Get().build().Get("new_game_store_url"));
}

void ButtonOption::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) return;
  if (alreadyRated) {
    alreadyRated = false;
    popUpActive = PopUpType::ThanksRate;
    Show(ratePopUp, false);
    Show(tanksRewardedPopUp, true);
    if (TuningValues::IsEnabled(tuning::kRateReward)) {
      if (GlobalCash* cash = Cash()) cash->increaseCash(300);
      Show(textThanksReward, true);
    }
  } else if (alreadyDownloaded) {
    alreadyDownloaded = false;
    Show(newGamePopUp, false);
    popUpActive = PopUpType::ThanksRate;
    Show(tanksRewardedPopUp, true);
    Show(textThanksReward, true);
  }
}

void ButtonOption::HideRatePopUp() {
  popUpActive = PopUpType::MainMenu;
  Show(ratePopUp, false);
  Show(MenuButtons, true);
}

void ButtonOption::HideNewGamePopUp() {
  popUpActive = PopUpType::MainMenu;
  Show(newGamePopUp, false);
  Show(MenuButtons, true);
}

void ButtonOption::HideRewardedRatePopUp() {
  popUpActive = PopUpType::MainMenu;
  Show(tanksRewardedPopUp, false);
  Show(MenuButtons, true);
}

}  // namespace tq
