/*
 * Holds the state and entry points of the ad component: a shared handle for each ad slot, the unit
 * ids, the listener list and a completion flag. Callers use the public methods to create, request,
 * show, hide or destroy ads. The private Handle methods are split by slot and by event, with load
 * and show failures carrying a message, and three private result methods mirror the three
 * callbacks of AdsListener.
 */
#pragma once
// The one component that talks to the advertising service: one banner, one
// interstitial and two reward-video slots. Decides whether an interstitial or
// a reward video may be shown and tells every listener when it is over.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"
#include "services/AdsListener.h"

namespace tq {

// The class passes itself to KeepFirstInstance as the template argument, so the instance
// bookkeeping belongs to this type alone.
class AdmobManager : public Component, public KeepFirstInstance<AdmobManager> {
 public:
  std::int32_t cantAds = 0;
  // The four slots are shared pointers and start out null. Whoever copies one keeps that ad object
  // alive even after the slot is reset or given a new ad.
  std::shared_ptr<BannerAd> bannerView;
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<RewardedAd> rewardBasedVideo;
  std::shared_ptr<RewardedAd> rewardSecondBasedVideo;
  // Settings of the build (set by the scene).
  std::string adUnitRewardId;
  std::string adUnitBannerId;
  std::string adUnitInterstitialId;
  std::string appId;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool IsInterstitialReady() const;
  void ShowInterstitial();
  bool IsRewardedVideoReady() const;
  void ShowRewardedAd();
  void ShowBanner();
  void HideBanner();
  void RequestBanner();
  void DestroyBanner();
  void DestroyInterstitial();
  void CreateAndLoadInterstitial();
  void RequestInterstitialAd();
  // Unlike the Request methods, the two reward creators take the unit id as an argument and return
  // the ad. There is one reward id field for two reward slots, so the id is not tied to a slot
  // here.
  std::shared_ptr<RewardedAd> CreateAndLoadRewardedAd(const std::string& id);
  std::shared_ptr<RewardedAd> CreateAndLoadSecondRewardedAd(const std::string& id);
  void RequestRewardBasedVideo();
  void RequestRewardSecondBasedVideo();
  void AddListener(AdsListener* aListener);
  void RemoveListener(AdsListener* aListener);
  void RemoveAllListener();

  // Returns the list itself, not a copy. Adding or removing a listener while a caller iterates
  // over it can invalidate that caller's iterators.
  const std::vector<AdsListener*>& listeners() const { return _adsListeners; }
  bool isVideoCompleted() const { return videoCompleted; }

 private:
  void Initialize();
  AdRequest CreateAdRequest() const { return AdRequest{}; }
  void onAdLoadClosedResult();
  void onAdInterstitialClosedResult();
  void onAdRewardClosedResult(bool result);

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialFailedToShow(const std::string& message);
  void HandleInterstitialClosed();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoFailedToShow(const std::string& message);
  void HandleRewardBasedVideoRewarded(const AdReward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardSecondBasedVideoLoaded();
  void HandleRewardSecondBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardSecondBasedVideoOpened();
  void HandleRewardSecondBasedVideoFailedToShow(const std::string& message);
  void HandleRewardSecondBasedVideoRewarded(const AdReward& reward);
  void HandleRewardSecondBasedVideoClosed();

  // Raw pointers keep no listener alive, so an entry is usable only as long as its listener
  // exists. A listener has to be taken out before it is destroyed.
  std::vector<AdsListener*> _adsListeners;
  // One flag serves both reward slots, so it cannot tell which of the two videos it refers to.
  bool videoCompleted = false;
};

}  // namespace tq
