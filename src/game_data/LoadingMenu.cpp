#include "game_data/LoadingMenu.h"

#include "platform/scene/SceneObject.h"

namespace tq {

void LoadingMenu::Awake() { ClaimInstance(this, Survive::Yes); }

void LoadingMenu::ShowLoadingMenu() { sceneObject()->SetActive(true); }

void LoadingMenu::HideLoadingMenu() { sceneObject()->SetActive(false); }

}  // namespace tq
