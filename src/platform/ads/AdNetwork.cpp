/*
 * Simulates an ad service in memory, with timers in place of real ads. Each ad object shares
 * ownership of one AdSlot, while Core refers to slots weakly, so a slot ends with its ad object.
 * LoadAd and Show change state at once, but handlers run later: Emit queues them and Tick drains
 * the queue. A full-screen ad goes from Idle through Loading and Loaded to Showing, then back to
 * Idle on Close. All ads share one Screen, so a second full-screen ad is refused while one is
 * open. Without regular Tick calls, no load finishes and no handler runs.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>

namespace tq {

namespace {
enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdState { Idle, Loading, Loaded, Failed, Showing };
}  // namespace

// The function-local static keeps the returned reference valid after the call; its kind stays
// None, which callers read as no ad on show.
const AdScreen& AdNetwork::screen() const {
  static const AdScreen kNothing;
  return kNothing;
}

struct AdSlot {
  AdKind kind;
  std::string id;
  AdState state = AdState::Idle;
  float timer = 0.f;
  bool visible = false;
  bool destroyed = false;
  AdEvents* events = nullptr;  // of the ad object; cleared when it goes
};

struct HouseAdNetwork::Core {
  Options options;
  // Expired entries stay here until the next Tick erases them, so a reader has to check each
  // lock().
  std::vector<std::weak_ptr<AdSlot>> slots;
  std::vector<std::function<void()>> queue;  // events for the next Tick
  Screen screen;
  std::weak_ptr<AdSlot> onShow;
  std::function<void()> initDone;
  bool initPending = false;
  int showCount = 0;

  // Queues one handler call; it is skipped if the ad object is gone by then.
  template <class F>
  void Emit(const std::shared_ptr<AdSlot>& slot, F call) {
    // The weak capture keeps a pending event from prolonging the slot's life.
    std::weak_ptr<AdSlot> weak = slot;
    queue.push_back([weak, call] {
      if (auto s = weak.lock())
        if (s->events) call(*s->events);
    });
  }

  // Loading again restarts the delay, even for a Loaded ad, which then cannot be shown until the
  // new load ends. While Showing the call is ignored: otherwise Close would later overwrite the
  // new Loading state with Idle and lose that load.
  void Load(const std::shared_ptr<AdSlot>& s) {
    if (s->destroyed || s->state == AdState::Showing) return;
    s->state = AdState::Loading;
    s->timer = options.loadDelaySeconds;
  }

  // The first failing check supplies the message. A refused show changes neither the slot nor the
  // screen, so a Loaded ad turned away because another is open can be shown later without a new
  // load.
  void Show(const std::shared_ptr<AdSlot>& s) {
    auto failShow = [&](const std::string& why) {
      Emit(s, [why](AdEvents& e) {
        if (e.onAdFailedToShow) e.onAdFailedToShow(why);
      });
    };
    if (s->destroyed) return failShow("the ad was destroyed");
    if (s->state != AdState::Loaded) return failShow("the ad is not loaded");
    if (screen.kind != ScreenKind::None) return failShow("another ad is on show");
    if (options.failShows) return failShow("the ad could not be shown");
    s->state = AdState::Showing;
    screen.kind = s->kind == AdKind::Rewarded ? ScreenKind::RewardVideo : ScreenKind::Interstitial;
    screen.adUnitId = s->id;
    screen.countdown = s->kind == AdKind::Rewarded ? options.rewardVideoSeconds : 0.f;
    screen.rewarded = false;
    onShow = s;
    ++showCount;
    Emit(s, [](AdEvents& e) {
      if (e.onAdOpening) e.onAdOpening();
    });
  }

  void Close() {
    if (screen.kind == ScreenKind::None) return;
    // Wiping the screen also drops the countdown. A 5-second video closed after 3 seconds
    // therefore never reaches the reward step in Tick.
    screen = Screen{};
    if (auto s = onShow.lock()) {
      s->state = AdState::Idle;  // shown once: load again for the next show
      Emit(s, [](AdEvents& e) {
        if (e.onAdClosed) e.onAdClosed();
      });
    }
    onShow.reset();
  }

  void Tick(float dt) {
    if (initPending) {
      initPending = false;
      if (initDone) queue.push_back(std::move(initDone));
      // A moved-from std::function has an unspecified value, so it is emptied explicitly.
      initDone = nullptr;
    }
    std::erase_if(slots, [](const std::weak_ptr<AdSlot>& w) { return w.expired(); });
    for (auto& w : slots) {
      auto s = w.lock();
      if (!s || s->state != AdState::Loading) continue;
      // With a delay of 0.5 and a dt of 0.2 the timer goes 0.3, 0.1, -0.1, so the load ends on the
      // third Tick. A delay of 0 ends on the next one.
      s->timer -= dt;
      if (s->timer > 0.f) continue;
      if (options.failLoads) {
        s->state = AdState::Failed;
        Emit(s, [](AdEvents& e) {
          if (e.onAdFailedToLoad) e.onAdFailedToLoad("No fill");
        });
      } else {
        s->state = AdState::Loaded;
        Emit(s, [](AdEvents& e) {
          if (e.onAdLoaded) e.onAdLoaded();
        });
      }
    }
    // The rewarded flag stops the countdown step after it has fired, so one showing queues one
    // reward. The screen stays open until it is closed or its ad is destroyed.
    if (screen.kind == ScreenKind::RewardVideo && !screen.rewarded) {
      screen.countdown = std::max(0.f, screen.countdown - dt);
      if (screen.countdown <= 0.f) {
        screen.rewarded = true;
        if (auto s = onShow.lock()) {
          const AdReward r = options.reward;
          Emit(s, [r](AdEvents& e) {
            if (e.onUserEarnedReward) e.onUserEarnedReward(r);
          });
        }
      }
    }
    // The ad on show was destroyed: its screen goes without events.
    if (screen.kind != ScreenKind::None && onShow.expired()) screen = Screen{};
    // Handlers may call LoadAd or Show, which can push to the queue. Moving it out first keeps the
    // loop's vector unchanged, and events raised by handlers wait for the next Tick.
    auto batch = std::move(queue);
    queue.clear();
    for (auto& f : batch) f();
  }
};

namespace {

// Points the slot at this object's own events for exactly as long as the object lives, so a queued
// call cannot reach handlers that are gone. Sharing core_ keeps Core alive for ads that outlast
// their network, though nothing calls Tick by then.
template <class Base>
class HouseAd : public Base {
 public:
  HouseAd(std::shared_ptr<HouseAdNetwork::Core> core, std::shared_ptr<AdSlot> slot)
      : core_(std::move(core)), slot_(std::move(slot)) {
    slot_->events = &this->events;
  }
  ~HouseAd() override {
    slot_->events = nullptr;
    DestroySlot();
  }

 protected:
  // Does its work once, so an explicit Destroy followed by the destructor has no second effect. If
  // this ad is on show its screen is cleared too, without an onAdClosed event.
  void DestroySlot() {
    if (slot_->destroyed) return;
    slot_->destroyed = true;
    slot_->visible = false;
    if (core_->onShow.lock() == slot_) {
      core_->screen = HouseAdNetwork::Screen{};
      core_->onShow.reset();
    }
  }
  std::shared_ptr<HouseAdNetwork::Core> core_;
  std::shared_ptr<AdSlot> slot_;
};

class HouseBanner : public HouseAd<BannerAd> {
 public:
  using HouseAd::HouseAd;
  void LoadAd(const AdRequest&) override { core_->Load(slot_); }
  void Show() override {
    if (!slot_->destroyed) slot_->visible = true;
  }
  void Hide() override { slot_->visible = false; }
  void Destroy() override { DestroySlot(); }
  bool visible() const override { return slot_->visible && !slot_->destroyed; }
  bool loaded() const override { return slot_->state == AdState::Loaded; }
  bool destroyed() const override { return slot_->destroyed; }
  const std::string& adUnitId() const override { return slot_->id; }
};

class HouseInterstitial : public HouseAd<InterstitialAd> {
 public:
  using HouseAd::HouseAd;
  void LoadAd(const AdRequest&) override { core_->Load(slot_); }
  // Destroying an ad leaves its state as it was, possibly Loaded, so the flag must be checked as
  // well.
  bool IsLoaded() const override { return !slot_->destroyed && slot_->state == AdState::Loaded; }
  void Show() override { core_->Show(slot_); }
  void Destroy() override { DestroySlot(); }
};

class HouseRewarded : public HouseAd<RewardedAd> {
 public:
  using HouseAd::HouseAd;
  void LoadAd(const AdRequest&) override { core_->Load(slot_); }
  bool IsLoaded() const override { return !slot_->destroyed && slot_->state == AdState::Loaded; }
  void Show() override { core_->Show(slot_); }
  void Destroy() override { DestroySlot(); }
};

}  // namespace

HouseAdNetwork::HouseAdNetwork() : core_(std::make_shared<Core>()) {}
HouseAdNetwork::~HouseAdNetwork() = default;

// The callback waits for the next Tick instead of running inside this call. A second call before
// then replaces the first callback.
void HouseAdNetwork::Initialize(std::function<void()> onDone) {
  core_->initDone = std::move(onDone);
  core_->initPending = true;
}

std::shared_ptr<BannerAd> HouseAdNetwork::CreateBanner(const std::string& adUnitId, AdPosition /*position*/) {
  auto slot = std::make_shared<AdSlot>(AdSlot{AdKind::Banner, adUnitId});
  core_->slots.push_back(slot);
  return std::make_shared<HouseBanner>(core_, slot);
}

std::shared_ptr<InterstitialAd> HouseAdNetwork::CreateInterstitial(const std::string& adUnitId) {
  auto slot = std::make_shared<AdSlot>(AdSlot{AdKind::Interstitial, adUnitId});
  core_->slots.push_back(slot);
  return std::make_shared<HouseInterstitial>(core_, slot);
}

std::shared_ptr<RewardedAd> HouseAdNetwork::CreateRewarded(const std::string& adUnitId) {
  auto slot = std::make_shared<AdSlot>(AdSlot{AdKind::Rewarded, adUnitId});
  core_->slots.push_back(slot);
  return std::make_shared<HouseRewarded>(core_, slot);
}

void HouseAdNetwork::Tick(float dt) { core_->Tick(dt); }

const HouseAdNetwork::Screen& HouseAdNetwork::screen() const { return core_->screen; }
void HouseAdNetwork::PressClose() { core_->Close(); }
HouseAdNetwork::Options& HouseAdNetwork::options() { return core_->options; }
int HouseAdNetwork::showCount() const { return core_->showCount; }

bool HouseAdNetwork::bannerVisible() const {
  for (const auto& w : core_->slots)
    if (auto s = w.lock())
      if (s->kind == AdKind::Banner && s->visible && !s->destroyed) return true;
  return false;
}

}  // namespace tq
