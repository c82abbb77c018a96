#include "game_data/LoadingMenu.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIFocusScope.h"

namespace tq {

void LoadingMenu::Awake() {
  if (!ClaimInstance(this, Survive::Yes)) return;
  // While the overlay covers a load, nothing beneath it takes the menu keys.
  if (!sceneObject()->GetComponent<UIFocusScope>()) sceneObject()->AddComponent<UIFocusScope>()->keepsBack = true;
}

void LoadingMenu::ShowLoadingMenu() { sceneObject()->SetActive(true); }

void LoadingMenu::HideLoadingMenu() { sceneObject()->SetActive(false); }

}  // namespace tq
