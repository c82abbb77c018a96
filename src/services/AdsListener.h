#pragma once
// What the ad manager tells its listeners: an interstitial request is over,
// a reward-video request is over (true when the reward was granted).

namespace tq {

class AdsListener {
 public:
  virtual ~AdsListener() = default;
  virtual void onAdLoadClosed() = 0;
  virtual void onAdInterstitialClosed() = 0;
  virtual void onAdRewardClosed(bool result) = 0;
};

}  // namespace tq
