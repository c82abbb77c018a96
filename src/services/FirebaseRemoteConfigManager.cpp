/*
 * Start asks for the dependency check; when the services are available, the defaults are
 * installed, DefaultsInstalled requests a fetch, and FetchComplete activates fetched values and
 * calls the onFetchCompleted subscribers. When they are not, the subscribers are called from the
 * main-thread queue without a fetch. Callbacks hold the manager through a Ref and test it first,
 * since it may be gone by the time they run.
 */
#include "services/FirebaseRemoteConfigManager.h"

#include <algorithm>

#include "game_data/TuningValues.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/service_hub/ServiceHub.h"

namespace tq {

// Keys count upwards and are not reused, so an old key cannot remove a later subscriber.
int FirebaseRemoteConfigManager::Callback::Add(std::function<void()> f) {
  const int key = nextKey_++;
  subscribers_.emplace_back(key, std::move(f));
  return key;
}

void FirebaseRemoteConfigManager::Callback::Remove(int key) {
  std::erase_if(subscribers_, [key](const auto& s) { return s.first == key; });
}

void FirebaseRemoteConfigManager::Callback::operator()() {
  // Subscribers may remove themselves while called.
  const auto copy = subscribers_;
  // Walking the copy means a subscriber removed during this round is still called once more if its
  // turn has not come, and one added now waits for the next round.
  for (const auto& s : copy) s.second();
}

void FirebaseRemoteConfigManager::Awake() { ClaimInstance(this, Survive::Yes); }

void FirebaseRemoteConfigManager::Start() {
  // Only the claimed instance runs the setup, so a duplicate does not start a second check and
  // fetch.
  if (Instance() != this) return;
  ServiceHub& hub = ServiceHub::Get();
  RemoteConfig& config = hub.remoteConfig();
  // Held weakly, so a late answer does not keep the queue alive; if it is already gone, nothing is
  // posted.
  std::weak_ptr<MainThreadQueue> queue = hub.mainThread();
  // The callback owns a share of this state, so it can store the status even after the manager has
  // been destroyed.
  auto shared = shared_;
  Ref<FirebaseRemoteConfigManager> self(this);
  // The answer may come on a worker thread: only store, log and hand the
  // defaults over; everything after that continues on the main thread.
  config.CheckAndFixDependencies([shared, queue, self, &config](DependencyStatus status) {
    shared->status.store(status);
    if (status != DependencyStatus::Available) {
      Log::Error(std::string("Could not resolve all Firebase dependencies: ") + ToString(status));
      // Without the service the game still goes on, on the built-in defaults.
      if (auto q = queue.lock())
        q->Post([self] {
          if (auto* m = self.get()) {
            Log::Info("Continuing with the built-in tuning defaults");
            if (!m->onFetchCompleted.empty()) m->onFetchCompleted();
          }
        });
      return;
    }
    config.SetDefaults(TuningValues::DefaultsMap(), [self] {
      if (auto* m = self.get()) m->DefaultsInstalled();
    });
  });
}

// Copies the status stored by the callback into the plain field once a frame, so the field can lag
// behind the answer by up to a frame.
void FirebaseRemoteConfigManager::Update() { dependencyStatus = shared_->status.load(); }

void FirebaseRemoteConfigManager::DefaultsInstalled() {
  Log::Info("RemoteConfig configured and ready!");
  FetchDataAsync();
  // Means that the defaults are in and a fetch has been requested, not that remote values have
  // arrived. It stays unset when the dependency check fails.
  isFirebaseInitialized = true;
}

// The returned task is filled in later: done and outcome are set before FetchComplete runs, even
// if the manager is gone by then. The callback shares ownership, so a caller may drop the result.
std::shared_ptr<FirebaseRemoteConfigManager::FetchTask> FirebaseRemoteConfigManager::FetchDataAsync() {
  Log::Info("Fetching data...");
  auto task = std::make_shared<FetchTask>();
  Ref<FirebaseRemoteConfigManager> self(this);
  ServiceHub::Get().remoteConfig().Fetch(0.0, [self, task](TaskOutcome outcome) {
    task->done = true;
    task->outcome = outcome;
    if (auto* m = self.get()) m->FetchComplete(task);
  });
  return task;
}

// The task's outcome is only logged. What happens next depends on the service's own record of its
// last fetch, and only Success there leads to activation.
void FirebaseRemoteConfigManager::FetchComplete(const std::shared_ptr<FetchTask>& fetchTask) {
  switch (fetchTask->outcome) {
    case TaskOutcome::Canceled: Log::Info("Fetch canceled."); break;
    case TaskOutcome::Faulted: Log::Info("Fetch encountered an error."); break;
    case TaskOutcome::Completed: Log::Info("Fetch completed successfully!"); break;
  }
  RemoteConfig& config = ServiceHub::Get().remoteConfig();
  const ConfigInfo info = config.Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Pending: Log::Info("Latest Fetch call still pending."); break;
    case LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case FetchFailureReason::Throttled:
          Log::Info("Fetch throttled until " + FormatDateTime(info.throttledEndTime));
          break;
        case FetchFailureReason::Error: Log::Info("Fetch failed for unknown reason"); break;
        case FetchFailureReason::Invalid: break;
      }
      break;
    case LastFetchStatus::Success: {
      const auto fetchTime = info.fetchTime;
      // The time is captured by value because info is a local that may be gone when the activation
      // answers.
      config.Activate([fetchTime](bool) {
        Log::Info("Remote data loaded and ready (last fetch time " + FormatDateTime(fetchTime) + ").");
      });
      break;
    }
  }
  // Reached after canceled and failed fetches too, so whoever waits for this signal can go on. It
  // says that the attempt is over, not that new values came in.
  if (!onFetchCompleted.empty()) onFetchCompleted();
}

}  // namespace tq
