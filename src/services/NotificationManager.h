#pragma once
// Keeps one reminder scheduled: a local notification two days after the
// player last started the game.

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class NotificationManager : public Component, public KeepFirstInstance<NotificationManager> {
 public:
  void Start() override;
  void CreateNotifaction();

 private:
  void SendNotification();
};

}  // namespace tq
