#pragma once
// The advertising service: banner, interstitial and rewarded-video ad
// objects with load, show, hide, destroy and their events. Every event is
// delivered on the main thread (from the service hub's frame hook).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tq {

struct AdRequest {};  // no targeting, keywords or extras

struct AdReward {
  double amount = 0.0;
  std::string type;
};

enum class AdPosition { Top, Bottom };

// Handlers are set by the owner of the ad object; unset ones are skipped.
struct AdEvents {
  std::function<void()> onAdLoaded;
  std::function<void(const std::string& message)> onAdFailedToLoad;
  std::function<void()> onAdOpening;
  std::function<void(const std::string& message)> onAdFailedToShow;
  std::function<void(const AdReward&)> onUserEarnedReward;
  std::function<void()> onAdClosed;
};

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  AdEvents events;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual bool visible() const = 0;
  virtual bool loaded() const = 0;
  virtual bool destroyed() const = 0;
  virtual const std::string& adUnitId() const = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  AdEvents events;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  AdEvents events;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

// A full-screen ad that the game itself has to draw (networks without an
// ad view of their own).
enum class AdScreenKind { None, Interstitial, RewardVideo };
struct AdScreen {
  AdScreenKind kind = AdScreenKind::None;
  std::string adUnitId;
  float countdown = 0.f;  // reward video: seconds left to watch
  bool rewarded = false;  // reward video: watched to the end
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void Initialize(std::function<void()> onDone) = 0;
  virtual std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) = 0;
  // Main thread, once per frame; `dt` in wall seconds (ads run while paused).
  virtual void Tick(float /*dt*/) {}

  // What the game draws for a network that leaves drawing to it: the
  // full-screen ad on show and the banner strip, and the ad's close button.
  // A network with views of its own has nothing on show here.
  virtual const AdScreen& screen() const;
  virtual bool bannerVisible() const { return false; }
  virtual void PressClose() {}
  // From now on no ad is available (every load fails), as on a network with
  // nothing to fill the slot; for previews of that case. Networks that
  // cannot pretend ignore it.
  virtual void SetNoFill(bool /*noFill*/) {}
};

// The desktop network: "house ads" that the game draws itself. Ads load
// after a short delay; an interstitial shows until its close button is
// pressed; a reward video counts down and grants its reward only when the
// countdown has run out, closing early grants nothing; the banner is a strip
// at the top. Failures and slow loads can be switched on (tests).
class HouseAdNetwork : public AdNetwork {
 public:
  using ScreenKind = AdScreenKind;
  using Screen = AdScreen;

  HouseAdNetwork();
  ~HouseAdNetwork() override;

  void Initialize(std::function<void()> onDone) override;
  std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) override;
  void Tick(float dt) override;

  const Screen& screen() const override;
  bool bannerVisible() const override;
  // No-op when no full-screen ad is on show.
  void PressClose() override;
  void SetNoFill(bool noFill) override { options().failLoads = noFill; }

  // Switches (tests): load delay, video length, failures, the reward.
  struct Options {
    float loadDelaySeconds = 0.5f;
    float rewardVideoSeconds = 5.f;
    bool failLoads = false;
    bool failShows = false;
    AdReward reward{10.0, "coins"};
  };
  Options& options();
  int showCount() const;  // full-screen ads opened

  struct Core;  // state shared with the ad objects it made

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace tq
