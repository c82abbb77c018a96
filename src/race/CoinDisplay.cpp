#include "race/CoinDisplay.h"

#include <string>

#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"

namespace tq {

void CoinDisplay::Update() {
  const DataManager* data = DataManager::Instance();
  const GlobalCash* cash = data ? data->sceneObject()->GetComponent<GlobalCash>() : nullptr;
  UIText* text = label.get();
  if (!cash || !text || cash->getCash() == shown_) return;
  shown_ = cash->getCash();
  text->text = std::to_string(shown_);
}

}  // namespace tq
