// ButtonOption: the rate and new-game prompts and the thanks on return.

#include <algorithm>
#include <memory>

#include "front_end/ButtonOption.h"
#include "front_end/MenuText.h"
#include "front_end/UiKit.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "game_data/MenuRewards.h"
#include "game_data/StoreKeys.h"
#include "game_data/TuningValues.h"
#include "platform/app/Application.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIRect.h"

namespace tq {

namespace {

constexpr const char* kStorePage = "store_page_url";
constexpr const char* kNewGamePage = "new_game_store_url";

// An empty setting: the build has no such page.
bool HasPage(const char* key) { return !ServiceHub::Get().build().Get(key).empty(); }

// The page test comes first, so OpenURL is never called with an empty address. False means that no
// page is set or that opening it failed; OpenStore relies on this.
bool OpenPage(const char* key) { return HasPage(key) && Application::OpenURL(ServiceHub::Get().build().Get(key)); }

// A tuning value of 1 selects the review flow, and any other value the store page.
bool RatesInReview() { return TuningValues::GetInt(tuning::kTypeRate) == 1; }

// The review flow's answers, filled in by its callbacks (kept out of the
// routine's own frame).
struct ReviewAnswer {
  // Both the callback and the waiting routine hold this through a shared pointer. If the routine
  // goes away first, a late callback still writes to live memory.
  bool done = false;
  ReviewErrorCode code = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewInfo> info;
};

std::shared_ptr<ReviewAnswer> RequestReview() {
  auto answer = std::make_shared<ReviewAnswer>();
  ServiceHub::Get().review().RequestReviewFlow([answer](ReviewErrorCode code, std::shared_ptr<ReviewInfo> info) {
    answer->code = code;
    answer->info = std::move(info);
    // Set last, so a routine that sees done also finds the code and info filled in.
    answer->done = true;
  });
  return answer;
}

// Takes over the info obtained by RequestReview, so that request has to finish first. This
// callback reports just a code, and info stays empty in its answer.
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
  // A prompt whose one action cannot work is not shown at all.
  if (!data || data->ShowedRate() || store_keys::kRated.Get() != 0 || !RatingAvailable()) return false;
  return data->GetRacesWonsInSession() >= TuningValues::GetInt(tuning::kFrequencyRaceRate);
}

bool ButtonOption::IsDownloadNewGameReady() const {
  DataManager* data = DataManager::Instance();
  if (!data || data->ShowedNewGame() || data->GetRacesWonsInSession() < 1 || !HasPage(kNewGamePage)) return false;
  if (store_keys::kDownloaded.Get() != 0) return false;
  if (!TuningValues::IsEnabled(tuning::kCrosspromoNewgameEnabled)) return false;
  return store_keys::kRaceWon.Get() >= TuningValues::GetInt(tuning::kCrosspromoNewgameFrequency);
}

void ButtonOption::OfferPage(const Ref<SceneObject>& control, bool available) const {
  SceneObject* o = control.get();
  UIButton* b = o ? o->GetComponent<UIButton>() : nullptr;
  if (!b || available) return;
  b->interactable = false;
  // The caption stays; a second line under it says why it does nothing.
  if (o->FindDescendant("Unavailable")) return;
  SceneObject* caption = o->FindDescendant("Caption");
  SceneObject* face = caption ? caption->parent() : o;
  const Vec2 box = o->GetComponent<UIRect>()->sizeDelta;
  if (caption) caption->GetComponent<UIRect>()->Place({0.5f, 0.5f}, {0.f, box.y * 0.16f}, {box.x - 16.f, box.y * 0.5f});
  ui::Label(face, "Unavailable", "PAGE NOT AVAILABLE", std::min(20.f, box.y * 0.26f), {0.5f, 0.5f},
            {0.f, -box.y * 0.24f}, {box.x - 16.f, box.y * 0.36f});
}

bool ButtonOption::RatingAvailable() const { return RatesInReview() || HasPage(kStorePage); }

void ButtonOption::ShowRatePopUp() {
  popUpActive = PopUpType::RatePopUp;
  OfferPage(rateControl, RatingAvailable());
  Show(ratePopUp, true);
  // Marked as shown when it opens, whatever the player then does, so IsRateReady turns false for
  // as long as DataManager keeps the mark.
  if (DataManager* data = DataManager::Instance()) data->SetShowedRate(true);
  if (TuningValues::IsEnabled(tuning::kRateReward)) Show(textReward, true);
}

void ButtonOption::ShowNewGamePopUp() {
  popUpActive = PopUpType::NewGamePopUp;
  if (DataManager* data = DataManager::Instance()) data->SetNewGame(true);
  OfferPage(newGameControl, HasPage(kNewGamePage));
  Show(newGamePopUp, true);
}

void ButtonOption::OpenStore() {
  if (RatesInReview()) {
    // Tells requireRate that the prompt started it, so it should give the thanks at its end. It
    // also keeps OnApplicationFocus from giving them too soon.
    rateByReview_ = true;
    StartRoutine(requireRate());
  } else if (!OpenPage(kStorePage)) {
    return;  // no page was opened: nothing was followed
  }
  alreadyRated = true;
  store_keys::kRated.Set(1);
}

// Opens the same page or review flow as OpenStore but sets neither alreadyRated nor kRated, so on
// its own it leads to no thanks and no coins.
void ButtonOption::Rate() {
  if (!RatesInReview()) OpenPage(kStorePage);
  else StartRoutine(requireRate());
}

Routine ButtonOption::requireRate() {
  // The request and the launch run one after the other, each polled once a frame until its
  // callback has answered. A failed request skips the launch, and the thanks below do not depend
  // on either code.
  const std::shared_ptr<ReviewAnswer> request = RequestReview();
  while (!request->done) co_await NextFrame{};
  if (request->code == ReviewErrorCode::NoError) {
    const std::shared_ptr<ReviewAnswer> launch = LaunchReview(request->info);
    while (!launch->done) co_await NextFrame{};
  }
  // The review flow is drawn in the game, so the window keeps its focus:
  // its end is the player's return from rating.
  if (rateByReview_ && alreadyRated) ThankForRating();
}

void ButtonOption::OpenNewGameURL() {
  if (!HasPage(kNewGamePage)) return;
  // The coins come once, however often the page is opened.
  const bool first = store_keys::kDownloaded.Get() == 0 && !alreadyDownloaded;
  alreadyDownloaded = true;
  store_keys::kDownloaded.Set(1);
  if (first)
    if (GlobalCash* cash = Cash()) cash->increaseCash(kNewGameRewardCoins);
  OpenPage(kNewGamePage);
}

void ButtonOption::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) return;
  // A return from the store page, whatever the player opened or closed
  // before leaving; a focus change without a rating is no return.
  if (alreadyRated && !rateByReview_) ThankForRating();
  else if (alreadyDownloaded && popUpActive == PopUpType::NewGamePopUp) ThankForNewGame();
}

void ButtonOption::ThankForRating() {
  alreadyRated = false;
  rateByReview_ = false;
  // Thanked over the prompt or the main menu; over any other screen the
  // coins are paid all the same, without a pop-up in its way.
  const bool thanks = popUpActive == PopUpType::RatePopUp || popUpActive == PopUpType::MainMenu;
  if (thanks) {
    popUpActive = PopUpType::ThanksRate;
    Show(ratePopUp, false);
    Show(MenuButtons, false);
    Show(tanksRewardedPopUp, true);
  }
  if (TuningValues::IsEnabled(tuning::kRateReward)) {
    if (GlobalCash* cash = Cash()) cash->increaseCash(kRatingRewardCoins);
    if (thanks) Show(textThanksReward, true);
  }
}

void ButtonOption::ThankForNewGame() {
  // No coins are added here, because OpenNewGameURL paid them when the page was opened. The thanks
  // pop-up and its state are shared with rating, so HideRewardedRatePopUp closes both.
  alreadyDownloaded = false;
  Show(newGamePopUp, false);
  popUpActive = PopUpType::ThanksRate;
  Show(tanksRewardedPopUp, true);
  Show(textThanksReward, true);
}

void ButtonOption::HideRatePopUp() {
  popUpActive = PopUpType::MainMenu;
  Show(ratePopUp, false);
  // The main buttons were held back while the prompt was up, so closing it has to show them or the
  // menu would stay empty.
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
