#pragma once
// The outside services of the app behind their interfaces: HTTP, ads,
// remote configuration, analytics, crash reporting, games service, in-app
// review, local notifications, and the settings of the build. A subsystem
// of the engine: after the components' per-frame work it runs what worker
// threads handed to the main thread; at the start of every frame it lets the
// services advance (ad loading, countdowns, due notifications).
//
// Each service is created on first use with its desktop implementation,
// files in the engine's data directory; tests put a double in first.

#include <memory>

#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Subsystem.h"
#include "platform/build_settings/BuildSettings.h"
#include "platform/crash/CrashReporter.h"
#include "platform/games/GamesService.h"
#include "platform/net/HttpClient.h"
#include "platform/notifications/NotificationService.h"
#include "platform/remote_config/RemoteConfig.h"
#include "platform/review/ReviewService.h"
#include "platform/service_hub/MainThreadQueue.h"

namespace tq {

class ServiceHub : public Subsystem {
 public:
  ServiceHub();
  ~ServiceHub() override;

  // The hub of the current engine (added to it on first use).
  static ServiceHub& Get();

  const std::shared_ptr<MainThreadQueue>& mainThread() const { return mainThread_; }
  BuildSettings& build() { return build_; }

  HttpClient& http();
  AdNetwork& ads();
  RemoteConfig& remoteConfig();
  Analytics& analytics();
  CrashReporter& crash();
  GamesService& games();
  ReviewService& review();
  NotificationService& notifications();

  // Replacements (before first use of a service that depends on them:
  // the remote configuration uses the HTTP client).
  template <class T>
  T* SetHttp(std::unique_ptr<T> s) {
    return Put(http_, std::move(s));
  }
  template <class T>
  T* SetAds(std::unique_ptr<T> s) {
    return Put(ads_, std::move(s));
  }
  template <class T>
  T* SetRemoteConfig(std::unique_ptr<T> s) {
    return Put(remoteConfig_, std::move(s));
  }
  template <class T>
  T* SetAnalytics(std::unique_ptr<T> s) {
    return Put(analytics_, std::move(s));
  }
  template <class T>
  T* SetCrash(std::unique_ptr<T> s) {
    return Put(crash_, std::move(s));
  }
  template <class T>
  T* SetGames(std::unique_ptr<T> s) {
    return Put(games_, std::move(s));
  }
  template <class T>
  T* SetReview(std::unique_ptr<T> s) {
    return Put(review_, std::move(s));
  }
  template <class T>
  T* SetNotifications(std::unique_ptr<T> s) {
    return Put(notifications_, std::move(s));
  }

  void BeginFrame() override;
  void AfterUpdate(float deltaTime) override;

 private:
  template <class Slot, class T>
  static T* Put(Slot& slot, std::unique_ptr<T> s) {
    T* raw = s.get();
    slot = std::move(s);
    return raw;
  }
  std::filesystem::path DataFile(const char* name) const;

  std::shared_ptr<MainThreadQueue> mainThread_;
  BuildSettings build_;
  // Declared in dependency order: the remote configuration goes before HTTP.
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<AdNetwork> ads_;
  std::unique_ptr<RemoteConfig> remoteConfig_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<CrashReporter> crash_;
  std::unique_ptr<GamesService> games_;
  std::unique_ptr<ReviewService> review_;
  std::unique_ptr<NotificationService> notifications_;
};

}  // namespace tq
