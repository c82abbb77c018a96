/*
 * Polls the cash balance every frame but rewrites the label only when the amount differs from the
 * last one shown.
 */
#include "race/CoinDisplay.h"

#include <string>

#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"

namespace tq {

void CoinDisplay::Update() {
  const GlobalCash* cash = DataManager::Cash();
  UIText* text = label.get();
  // shown_ starts at -1, so a first balance of 0 is written too.
  if (!cash || !text || cash->getCash() == shown_) return;
  shown_ = cash->getCash();
  text->text = std::to_string(shown_);
}

}  // namespace tq
