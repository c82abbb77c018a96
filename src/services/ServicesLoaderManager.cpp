/*
 * Waits for the remote configuration's announcement or for the timeout, whichever comes first,
 * then leaves the scene. Both routes go through remoteConfigFetch, which queues LeaveLoader and
 * drops the subscription; Update runs the queued work, so the scene load never starts inside the
 * announcement itself. Setting leaving_ stops the timer and keeps a second call from queueing
 * LeaveLoader again.
 */
#include "services/ServicesLoaderManager.h"

#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "services/FirebaseRemoteConfigManager.h"
#include "services/NotificationManager.h"

namespace tq {

void ServicesLoaderManager::Start() {
  _callbacks = std::make_unique<std::deque<std::function<void()>>>();
  if (auto* config = FirebaseRemoteConfigManager::Instance()) {
    // The listener checks a Ref rather than capturing this, so an announcement that outlives the
    // component finds null and does nothing.
    Ref<ServicesLoaderManager> self(this);
    subscription_ = config->onFetchCompleted.Add([self] {
      if (auto* m = self.get()) m->remoteConfigFetch();
    });
  } else {
    Log::Warning("ServicesLoader: no remote configuration manager; continuing with the defaults");
  }
}

void ServicesLoaderManager::remoteConfigFetch() {
  if (_callbacks && !leaving_) {
    leaving_ = true;
    _callbacks->push_back([this] { LeaveLoader(); });
  }
  if (auto* config = FirebaseRemoteConfigManager::Instance()) config->onFetchCompleted.Remove(subscription_);
  subscription_ = 0;
}

void ServicesLoaderManager::Update() {
  if (!leaving_) {
    // No announcement in time (a dependency check or fetch that never
    // answers): go on rather than keep the player here for ever.
    waited_ += Time::unscaledDeltaTime();
    if (waited_ >= kAnnouncementTimeout) {
      Log::Warning("No remote configuration after 15 seconds; continuing with the values in use");
      remoteConfigFetch();
    }
  }
  if (_callbacks && !_callbacks->empty()) {
    // Taken off the queue before it runs, so the function stays alive even if its own call changes
    // the queue.
    auto work = std::move(_callbacks->front());
    _callbacks->pop_front();
    work();
  }
}

void ServicesLoaderManager::LeaveLoader() {
  if (auto* notifications = NotificationManager::Instance()) notifications->CreateNotifaction();
  if (SceneObject* ads = _admobManager.get()) ads->SetActive(true);
  Engine::Current().LoadScene("Menu");
}

void ServicesLoaderManager::OnDestroy() {
  // Zero means there is nothing to remove: no subscription was made, or remoteConfigFetch has
  // already dropped it.
  if (subscription_ == 0) return;
  if (auto* config = FirebaseRemoteConfigManager::Instance()) config->onFetchCompleted.Remove(subscription_);
  subscription_ = 0;
}

}  // namespace tq
