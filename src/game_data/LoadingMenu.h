#pragma once
// The loading overlay: a full-screen object kept across scene loads, shown
// while a scene loads or the race is rebuilt, hidden by whoever finishes.

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class LoadingMenu : public Component, public KeepFirstInstance<LoadingMenu> {
 public:
  void Awake() override;
  void ShowLoadingMenu();
  void HideLoadingMenu();
};

}  // namespace tq
