/*
 * Builds the canvas at sort order 100, above the menu highlight's 95, and returns the LoadingMenu
 * attached to it.
 */
#include "front_end/LoadingOverlay.h"

#include "front_end/UiKit.h"
#include "game_data/LoadingMenu.h"

namespace tq {

LoadingMenu* BuildLoadingOverlay() {
  SceneObject* overlay = ui::Canvas("LoadingMenu", 100);
  ui::Fill(overlay, "Background", ui::kLoadingBack);
  ui::Label(overlay, "Text", "Loading...", 64.f, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 120.f});
  return overlay->AddComponent<LoadingMenu>();
}

}  // namespace tq
