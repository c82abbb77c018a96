// ButtonOption: the rate and new-game prompts and the thanks on return.

#include <memory>

#include "front_end/ButtonOption.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/TuningValues.h"
#include "platform/app/Application.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"

namespace tq {

namespace {

void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}

void OpenGamePage() { Application::OpenURL(ServiceHub::Get().build().Get("store_page_url")); }

}  // namespace

bool ButtonOption::IsRateReady() const {
  DataManager* data = DataManager::Instance();
  if (!data || data->ShowedRate() || Settings::GetInt("Rated", 0) != 0) return false;
  return data->GetRacesWonsInSession() >= TuningValues::GetInt("frequency_race_rate");
}

bool ButtonOption::IsDownloadNewGameReady() const {
  DataManager* data = DataManager::Instance();
  if (!data || data->ShowedNewGame() || data->GetRacesWonsInSession() < 1) return false;
  if (Settings::GetInt("Downloaded", 0) != 0) return false;
  if (TuningValues::GetInt("crosspromo_newgame_enabled") != 1) return false;
  return Settings::GetInt("RaceWon", 0) >= TuningValues::GetInt("crosspromo_newgame_frequency");
}

void ButtonOption::ShowRatePopUp() {
  popUpActive = PopUpType::RatePopUp;
  Show(ratePopUp, true);
  if (DataManager* data = DataManager::Instance()) data->SetShowedRate(true);
  if (TuningValues::GetInt("rate_reward") == 1) Show(textReward, true);
}

void ButtonOption::ShowNewGamePopUp() {
  popUpActive = PopUpType::NewGamePopUp;
  if (DataManager* data = DataManager::Instance()) data->SetNewGame(true);
  Show(newGamePopUp, true);
}

void ButtonOption::OpenStore() {
  if (TuningValues::GetInt("type_rate") == 1)
    StartRoutine(requireRate());
  else
    OpenGamePage();
  alreadyRated = true;
  Settings::SetInt("Rated", 1);
}

void ButtonOption::Rate() {
  if (TuningValues::GetInt("type_rate") != 1)
    OpenGamePage();
  else
    StartRoutine(requireRate());
}

Routine ButtonOption::requireRate() {
  struct Answer {
    bool done = false;
    ReviewErrorCode code = ReviewErrorCode::NoError;
    std::shared_ptr<ReviewInfo> info;
  };
  auto request = std::make_shared<Answer>();
  ReviewService& review = ServiceHub::Get().review();
  review.RequestReviewFlow([request](ReviewErrorCode code, std::shared_ptr<ReviewInfo> info) {
    request->code = code;
    request->info = std::move(info);
    request->done = true;
  });
  co_await WaitUntil{[request] { return request->done; }};
  if (request->code != ReviewErrorCode::NoError) co_return;
  auto launch = std::make_shared<bool>(false);
  ServiceHub::Get().review().LaunchReviewFlow(request->info, [launch](ReviewErrorCode) { *launch = true; });
  co_await WaitUntil{[launch] { return *launch; }};
}

void ButtonOption::OpenNewGameURL() {
  alreadyDownloaded = true;
  Settings::SetInt("Downloaded", 1);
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
    if (TuningValues::GetInt("rate_reward") == 1) {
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
