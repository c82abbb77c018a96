#pragma once
// Brings the remote configuration up once per start of the app: checks the
// service's dependencies, installs the tuning defaults, fetches the remote
// values, activates them and announces the end of every fetch.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/app/KeepFirstInstance.h"
#include "platform/remote_config/RemoteConfig.h"
#include "platform/scene/Component.h"

namespace tq {

class FirebaseRemoteConfigManager : public Component, public KeepFirstInstance<FirebaseRemoteConfigManager> {
 public:
  // A parameterless callback with several subscribers; Add returns the key
  // that removes the subscriber again.
  class Callback {
   public:
    int Add(std::function<void()> f);
    void Remove(int key);
    bool empty() const { return subscribers_.empty(); }
    void operator()();

   private:
    std::vector<std::pair<int, std::function<void()>>> subscribers_;
    int nextKey_ = 1;
  };

  // The step run at the end of a fetch.
  struct FetchTask {
    bool done = false;
    TaskOutcome outcome = TaskOutcome::Faulted;
  };

  // Main-thread copy of the dependency check's answer (unavailable until it comes).
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  Callback onFetchCompleted;

  void Awake() override;
  void Start() override;
  void Update() override;

  std::shared_ptr<FetchTask> FetchDataAsync();

 protected:
  bool isFirebaseInitialized = false;

 private:
  void FetchComplete(const std::shared_ptr<FetchTask>& fetchTask);
  void DefaultsInstalled();

  // Written by the dependency check's thread, read on the main thread.
  struct Shared {
    std::atomic<DependencyStatus> status{DependencyStatus::UnavailableOther};
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace tq
