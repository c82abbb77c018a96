/*
 * Keeps one banner, one interstitial and two rewarded ads, and passes their outcome on to the
 * registered listeners. Start creates and loads them all, with each event bound to a handler here.
 * A request to show an interstitial or a video that cannot be met is answered at once through the
 * same listener calls, so callers need only one path. Closing an ad asks for the next load before
 * the listeners are told. videoCompleted carries the reward from the earned event to the close
 * event and is shared by both videos.
 */
#include "services/AdmobManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_data/TuningValues.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/service_hub/ServiceHub.h"

namespace tq {

namespace {

// General form, no trailing zeros: 10 -> "10", 2.5 -> "2.5": the fewest
// digits that read back as the same number, written out plainly unless the
// exponent form is shorter (as to_chars does; not every standard library
// has it for floating point).
std::string FormatAmount(double v) {
  // The plain buffer must hold the longest fixed form of a double: over 300 digits before the
  // point for the largest, or after it for the smallest.
  char sci[64], plain[384];
  int digits = 1;
  // Raises the number of significant digits until the text reads back as v. For 2.5, one digit
  // fails and two give 2.5e+00. If none up to 16 does, digits ends at 17, which is enough for any
  // finite double.
  for (; digits < 17; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    if (std::strtod(sci, nullptr) == v) break;
  }
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
  const char* e = std::strchr(sci, 'e');
  // Infinity and NaN print without an 'e', so their exponent is taken as 0.
  const int exponent = e ? std::atoi(e + 1) : 0;
  // Decimals are the digits left after the point: 2.5 has 2 - 1 - 0 = 1, while 10 (1e+01) has 1 -
  // 1 - 1 = -1, raised to 0.
  std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent), v);
  // The shorter text wins and a tie goes to the plain one: 10 stays "10", but 100000 has six
  // characters against five and becomes "1e+05".
  return std::strlen(plain) <= std::strlen(sci) ? plain : sci;
}

// Binds an ad event to a handler of the manager; nothing happens once the
// manager is gone.
template <class... A>
auto Bind(AdmobManager* m, void (AdmobManager::*handler)(A...)) {
  Ref<AdmobManager> self(m);
  return [self, handler](A... args) {
    if (AdmobManager* p = self.get()) (p->*handler)(args...);
  };
}

}  // namespace

void AdmobManager::Awake() {
  // A manager that does not get the claim stops here, and Start checks again so that it creates no
  // ads of its own.
  if (!ClaimInstance(this, Survive::Yes)) return;
  _adsListeners.clear();
}

void AdmobManager::Start() {
  if (Instance() != this) return;
  Initialize();
  rewardBasedVideo = CreateAndLoadRewardedAd(adUnitRewardId);
  rewardSecondBasedVideo = CreateAndLoadSecondRewardedAd(adUnitRewardId);
  CreateAndLoadInterstitial();
  RequestBanner();
}

void AdmobManager::OnDestroy() {
  // The ad objects go with the manager; their events then reach nobody.
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
  if (rewardBasedVideo) rewardBasedVideo->Destroy();
  if (rewardSecondBasedVideo) rewardSecondBasedVideo->Destroy();
}

void AdmobManager::Initialize() {
  // The completion callback is empty: Start goes on to create the ads without waiting for it.
  ServiceHub::Get().ads().Initialize([] {});
}

// --- Readiness and showing ----------------------------------------------------

bool AdmobManager::IsInterstitialReady() const {
  // Says nothing about frequency, which ShowInterstitial checks, so a ready interstitial may still
  // not be shown.
  return TuningValues::IsEnabled(tuning::kInterstitialEnabled) && interstitial && interstitial->IsLoaded();
}

// Each call counts, even with no ad loaded. With a frequency of 3, calls 3, 6 and 9 are due.
void AdmobManager::ShowInterstitial() {
  ++cantAds;
  if (interstitial && interstitial->IsLoaded()) {
    const std::int32_t f = TuningValues::GetInt(tuning::kAdsFrequency);
    // A frequency of 0 never shows one; a negative one acts as its magnitude.
    const bool due = f != 0 && cantAds % f == 0;
    if (due && TuningValues::IsEnabled(tuning::kInterstitialEnabled)) {
      interstitial->Show();
      return;
    }
  }
  // With nothing shown, the listeners hear at once, still inside this call, that the interstitial
  // closed. StartRace waits for exactly that to begin its countdown.
  onAdInterstitialClosedResult();
}

bool AdmobManager::IsRewardedVideoReady() const {
  if (!TuningValues::IsEnabled(tuning::kRewardEnabled)) return false;
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) return true;
  return rewardSecondBasedVideo && rewardSecondBasedVideo->IsLoaded();
}

// The first video is preferred and the second is the reserve. With rewards turned off or neither
// loaded, the listeners are told false right away.
void AdmobManager::ShowRewardedAd() {
  if (IsRewardedVideoReady() && TuningValues::IsEnabled(tuning::kRewardEnabled)) {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
      rewardBasedVideo->Show();
      return;
    }
    if (rewardSecondBasedVideo && rewardSecondBasedVideo->IsLoaded()) {
      rewardSecondBasedVideo->Show();
      return;
    }
  }
  onAdRewardClosedResult(false);
}

void AdmobManager::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdmobManager::HideBanner() {
  if (bannerView) bannerView->Hide();
}

// --- Ad objects ----------------------------------------------------------------

void AdmobManager::RequestBanner() {
  if (bannerView) bannerView->Destroy();
  bannerView = ServiceHub::Get().ads().CreateBanner(adUnitBannerId, AdPosition::Top);
  AdEvents& e = bannerView->events;
  // Handlers are bound before LoadAd, so an event raised during the load already finds them.
  e.onAdLoaded = Bind(this, &AdmobManager::HandleAdLoaded);
  e.onAdFailedToLoad = Bind(this, &AdmobManager::HandleAdFailedToLoad);
  e.onAdOpening = Bind(this, &AdmobManager::HandleAdOpened);
  e.onAdClosed = Bind(this, &AdmobManager::HandleAdClosed);
  // Hidden before the load, so the banner is not on view until ShowBanner is called.
  bannerView->Hide();
  bannerView->LoadAd(CreateAdRequest());
}

void AdmobManager::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
}

void AdmobManager::DestroyInterstitial() {
  if (interstitial) interstitial->Destroy();
}

void AdmobManager::CreateAndLoadInterstitial() {
  // Replaces any earlier interstitial; the new object then serves for many shows, since a close
  // only loads it again.
  if (interstitial) interstitial->Destroy();
  interstitial = ServiceHub::Get().ads().CreateInterstitial(adUnitInterstitialId);
  AdEvents& e = interstitial->events;
  e.onAdLoaded = Bind(this, &AdmobManager::HandleInterstitialLoaded);
  e.onAdFailedToLoad = Bind(this, &AdmobManager::HandleInterstitialFailedToLoad);
  e.onAdOpening = Bind(this, &AdmobManager::HandleInterstitialOpened);
  e.onAdClosed = Bind(this, &AdmobManager::HandleInterstitialClosed);
  // A show that fails counts as closed, so no caller waits for ever.
  e.onAdFailedToShow = Bind(this, &AdmobManager::HandleInterstitialFailedToShow);
  RequestInterstitialAd();
}

// Loads into the existing object, whose handlers stay bound. Used for the first load and again
// after each close.
void AdmobManager::RequestInterstitialAd() {
  if (interstitial) interstitial->LoadAd(CreateAdRequest());
}

// Returns the ad with its load already asked for; Start stores it in the member that the bound
// handlers reload.
std::shared_ptr<RewardedAd> AdmobManager::CreateAndLoadRewardedAd(const std::string& id) {
  auto ad = ServiceHub::Get().ads().CreateRewarded(id);
  AdEvents& e = ad->events;
  e.onAdLoaded = Bind(this, &AdmobManager::HandleRewardBasedVideoLoaded);
  e.onAdFailedToLoad = Bind(this, &AdmobManager::HandleRewardBasedVideoFailedToLoad);
  e.onAdOpening = Bind(this, &AdmobManager::HandleRewardBasedVideoOpened);
  e.onAdFailedToShow = Bind(this, &AdmobManager::HandleRewardBasedVideoFailedToShow);
  e.onUserEarnedReward = Bind(this, &AdmobManager::HandleRewardBasedVideoRewarded);
  e.onAdClosed = Bind(this, &AdmobManager::HandleRewardBasedVideoClosed);
  ad->LoadAd(CreateAdRequest());
  return ad;
}

// Same steps as for the first video but with the second set of handlers, so that a close reloads
// the video that was closed.
std::shared_ptr<RewardedAd> AdmobManager::CreateAndLoadSecondRewardedAd(const std::string& id) {
  auto ad = ServiceHub::Get().ads().CreateRewarded(id);
  AdEvents& e = ad->events;
  e.onAdLoaded = Bind(this, &AdmobManager::HandleRewardSecondBasedVideoLoaded);
  e.onAdFailedToLoad = Bind(this, &AdmobManager::HandleRewardSecondBasedVideoFailedToLoad);
  e.onAdOpening = Bind(this, &AdmobManager::HandleRewardSecondBasedVideoOpened);
  e.onAdFailedToShow = Bind(this, &AdmobManager::HandleRewardSecondBasedVideoFailedToShow);
  e.onUserEarnedReward = Bind(this, &AdmobManager::HandleRewardSecondBasedVideoRewarded);
  e.onAdClosed = Bind(this, &AdmobManager::HandleRewardSecondBasedVideoClosed);
  ad->LoadAd(CreateAdRequest());
  return ad;
}

// Called when the first video closes, to load the next one into the same object.
void AdmobManager::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->LoadAd(CreateAdRequest());
}

void AdmobManager::RequestRewardSecondBasedVideo() {
  if (rewardSecondBasedVideo) rewardSecondBasedVideo->LoadAd(CreateAdRequest());
}

// --- Listeners ---------------------------------------------------------------------

void AdmobManager::AddListener(AdsListener* aListener) { _adsListeners.push_back(aListener); }

// Takes out the first match only, so a listener added twice stays registered once; an unknown one
// changes nothing. The list holds plain pointers and does not own them, so a listener must be
// removed before it is destroyed, as StartRace does in OnDestroy.
void AdmobManager::RemoveListener(AdsListener* aListener) {
  for (auto it = _adsListeners.begin(); it != _adsListeners.end(); ++it)
    if (*it == aListener) {
      _adsListeners.erase(it);
      return;
    }
}

void AdmobManager::RemoveAllListener() { _adsListeners.clear(); }

// Indexed walks: a listener that removes itself while told does not break
// the walk.
void AdmobManager::onAdLoadClosedResult() {
  for (std::size_t i = 0; i < _adsListeners.size(); ++i) _adsListeners[i]->onAdLoadClosed();
}

// Reached from a real close, from a failed show and from ShowInterstitial when it shows nothing;
// listeners cannot tell these apart.
void AdmobManager::onAdInterstitialClosedResult() {
  for (std::size_t i = 0; i < _adsListeners.size(); ++i) _adsListeners[i]->onAdInterstitialClosed();
}

void AdmobManager::onAdRewardClosedResult(bool result) {
  for (std::size_t i = 0; i < _adsListeners.size(); ++i) _adsListeners[i]->onAdRewardClosed(result);
  // Cleared only after the listeners were told, so a reward earned with one video does not count
  // for the next.
  videoCompleted = false;
}

// --- Event handlers --------------------------------------------------------------------

void AdmobManager::HandleAdLoaded() { Log::Info("AdmobManager - HandleAdLoaded event received"); }
void AdmobManager::HandleAdFailedToLoad(const std::string&) {
  Log::Info("AdmobManager - HandleFailedToReceiveAd event received with message: ");
}
void AdmobManager::HandleAdOpened() { Log::Info("AdmobManager - HandleAdOpened event received"); }
void AdmobManager::HandleAdClosed() { Log::Info("AdmobManager - HandleAdClosed event received"); }

void AdmobManager::HandleInterstitialLoaded() { Log::Info("AdmobManager - HandleInterstitialLoaded event received"); }
void AdmobManager::HandleInterstitialFailedToLoad(const std::string&) {
  Log::Info("AdmobManager - HandleInterstitialFailedToLoad event received with message: ");
}
void AdmobManager::HandleInterstitialOpened() { Log::Info("AdmobManager - HandleInterstitialOpened event received"); }
void AdmobManager::HandleInterstitialFailedToShow(const std::string&) {
  Log::Info("AdmobManager - HandleInterstitialFailedToShow event received");
  onAdInterstitialClosedResult();
}
void AdmobManager::HandleInterstitialClosed() {
  Log::Info("AdmobManager - HandleInterstitialClosed event received");
  // The shown ad is used up, so the next load is asked for before the listeners run.
  RequestInterstitialAd();
  onAdInterstitialClosedResult();
}

void AdmobManager::HandleRewardBasedVideoLoaded() {
  Log::Info("AdmobManager - HandleRewardBasedVideoLoaded event received");
}
void AdmobManager::HandleRewardBasedVideoFailedToLoad(const std::string&) {
  Log::Info("AdmobManager - HandleRewardBasedVideoFailedToLoad event received with message: ");
}
void AdmobManager::HandleRewardBasedVideoOpened() {
  Log::Info("AdmobManager - HandleRewardBasedVideoOpened event received");
}
void AdmobManager::HandleRewardBasedVideoFailedToShow(const std::string&) {
  // A video that cannot be shown ends the request without a reward.
  onAdRewardClosedResult(false);
}
// Only notes that the reward was earned; the listeners hear of it when the video closes. This
// relies on the earned event coming before the close event.
void AdmobManager::HandleRewardBasedVideoRewarded(const AdReward& reward) {
  Log::Info("AdmobManager - HandleRewardBasedVideoRewarded event received for " + FormatAmount(reward.amount) + " " +
            reward.type);
  videoCompleted = true;
}
void AdmobManager::HandleRewardBasedVideoClosed() {
  Log::Info("AdmobManager - HandleRewardBasedVideoClosed event received");
  RequestRewardBasedVideo();
  // A video closed before its reward was earned leaves the flag false, and the listeners get that
  // as the result.
  onAdRewardClosedResult(videoCompleted);
}

void AdmobManager::HandleRewardSecondBasedVideoLoaded() {
  Log::Info("AdmobManager - HandleRewardSecondBasedVideoLoaded event received");
}
void AdmobManager::HandleRewardSecondBasedVideoFailedToLoad(const std::string&) {
  Log::Info("AdmobManager - HandleRewardSecondBasedVideoFailedToLoad event received with message: ");
}
void AdmobManager::HandleRewardSecondBasedVideoOpened() {
  Log::Info("AdmobManager - HandleRewardSecondBasedVideoOpened event received");
}
// Ends the request without a reward, as for the first video.
void AdmobManager::HandleRewardSecondBasedVideoFailedToShow(const std::string&) {
  Log::Info("AdmobManager - HandleRewardSecondBasedVideoFailedToShow event received");
  onAdRewardClosedResult(false);
}
void AdmobManager::HandleRewardSecondBasedVideoRewarded(const AdReward& reward) {
  Log::Info("AdmobManager - HandleRewardBasedVideoRewarded event received for " + FormatAmount(reward.amount) + " " +
            reward.type);
  // The same flag as the first video's, so the closing handler and onAdRewardClosedResult treat
  // both alike.
  videoCompleted = true;
}
// Reloads the second video only, then reports through the shared listener call, which does not say
// which video was played.
void AdmobManager::HandleRewardSecondBasedVideoClosed() {
  Log::Info("AdmobManager - HandleRewardSecondBasedVideoClosed event received");
  RequestRewardSecondBasedVideo();
  onAdRewardClosedResult(videoCompleted);
}

}  // namespace tq
