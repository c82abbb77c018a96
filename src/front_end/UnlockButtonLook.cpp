/*
 * Compares the coin balance with the selected car's price each frame and tints the face and
 * caption to match. While the selection, the balance or the prices are missing, the last look and
 * affordable() stay as they were.
 */
#include "front_end/UnlockButtonLook.h"

#include "front_end/CarSelection.h"
#include "game_data/CashValues.h"
#include "game_data/DataManager.h"
#include "game_data/GlobalCash.h"

namespace tq {

void UnlockButtonLook::LateUpdate() {
  const CarSelection* c = cars.get();
  const GlobalCash* cash = DataManager::Cash();
  const CashValues* prices = DataManager::Prices();
  if (!c || !cash || !prices) return;
  // Coins equal to the price are enough.
  affordable_ = cash->TotalCash >= prices->getCarValue(c->carSelected);
  if (UIImage* img = face.get()) img->color = affordable_ ? affordableColor : tooDearColor;
  if (UIText* t = caption.get()) t->color.a = affordable_ ? 1.f : 0.55f;
}

}  // namespace tq
