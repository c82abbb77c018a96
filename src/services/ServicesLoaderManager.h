#pragma once
// Holds the player in "ServicesLoader" until the first fetch of the remote
// configuration has been announced, then refreshes the reminder, starts the
// ad manager and loads "Menu".

#include <deque>
#include <functional>
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class ServicesLoaderManager : public Component {
 public:
  Ref<SceneObject> _admobManager;  // the inactive object carrying the ad manager

  // Longest wait for the announcement (seconds); then the game goes on with
  // the values in use, at least the defaults.
  static constexpr float kAnnouncementTimeout = 15.f;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void remoteConfigFetch();

 private:
  void LeaveLoader();

  std::unique_ptr<std::deque<std::function<void()>>> _callbacks;
  int subscription_ = 0;
  bool leaving_ = false;
  float waited_ = 0.f;
};

}  // namespace tq
