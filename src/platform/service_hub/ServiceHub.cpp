/*
 * Builds each service in its accessor the first time it is asked for, and keeps it until the hub
 * is destroyed or the service is replaced. Services that answer later share one queue, which
 * AfterUpdate empties once the components have run. BeginFrame advances the services that need a
 * steady tick.
 */
#include "platform/service_hub/ServiceHub.h"

#include "platform/app/Engine.h"

namespace tq {

ServiceHub::ServiceHub() : mainThread_(std::make_shared<MainThreadQueue>()), build_(BuildSettings::Embedded()) {}

ServiceHub::~ServiceHub() {
  // Services with worker threads first, then the HTTP client they use.
  remoteConfig_.reset();
  notifications_.reset();
  review_.reset();
  games_.reset();
  crash_.reset();
  analytics_.reset();
  remoteConfig_.reset();
  ads_.reset();
  http_.reset();
}

ServiceHub& ServiceHub::Get() {
  Engine& e = Engine::Current();
  // A second call finds the subsystem added by the first, so an engine keeps one hub.
  if (auto* hub = e.GetSubsystem<ServiceHub>()) return *hub;
  return *e.AddSubsystem(std::make_unique<ServiceHub>());
}

std::filesystem::path ServiceHub::DataFile(const char* name) const {
  Engine* e = Engine::CurrentOrNull();
  // Without an engine or a data directory the path is empty, and the services receive it as such.
  if (!e || e->config().dataDir.empty()) return {};
  return e->config().dataDir / name;
}

HttpClient& ServiceHub::http() {
  if (!http_) http_ = HttpClient::CreatePlatformDefault(mainThread_);
  return *http_;
}

AdNetwork& ServiceHub::ads() {
  if (!ads_) ads_ = std::make_unique<HouseAdNetwork>();
  return *ads_;
}

RemoteConfig& ServiceHub::remoteConfig() {
  // Creating this also creates the HTTP client if none is set, and it receives a reference to that
  // client. The client must therefore outlive it.
  if (!remoteConfig_)
    remoteConfig_ = std::make_unique<HttpRemoteConfig>(mainThread_, http(), build_.Get(build_keys::kRemoteConfigUrl));
  return *remoteConfig_;
}

Analytics& ServiceHub::analytics() {
  if (!analytics_) analytics_ = std::make_unique<FileAnalytics>(DataFile("analytics.jsonl"));
  return *analytics_;
}

CrashReporter& ServiceHub::crash() {
  if (!crash_) {
    Engine* e = Engine::CurrentOrNull();
    crash_ = std::make_unique<SignalCrashReporter>(e ? e->config().dataDir : std::filesystem::path{}, TQ_VERSION);
  }
  return *crash_;
}

GamesService& ServiceHub::games() {
  if (!games_) games_ = std::make_unique<LocalGamesService>(mainThread_, DataFile("games.json"));
  return *games_;
}

ReviewService& ServiceHub::review() {
  if (!review_) review_ = std::make_unique<DialogReviewService>(mainThread_);
  return *review_;
}

NotificationService& ServiceHub::notifications() {
  if (!notifications_) notifications_ = std::make_unique<FileNotificationService>(DataFile("notifications.json"));
  return *notifications_;
}

void ServiceHub::AfterUpdate(float /*deltaTime*/) {
  // After the components' per-frame work, so an answer is seen by them on
  // the next frame, never in the middle of one.
  Engine& e = Engine::Current();
  // An answer already queued skips the wait. A wait that times out still goes on to Drain, and the
  // answer is left for a later frame.
  if (e.config().headless && mainThread_->empty() && mainThread_->workInFlight() > 0)
    mainThread_->WaitForAnswers(std::chrono::duration<double>(e.config().frameTime));
  mainThread_->Drain();
}

void ServiceHub::BeginFrame() {
  const float dt = Engine::Current().clock().unscaledDeltaTime;
  // Tests the member instead of calling ads(), which would create the service just to tick it.
  if (ads_) ads_->Tick(dt);
  if (notifications_) notifications_->Tick();
}

}  // namespace tq
