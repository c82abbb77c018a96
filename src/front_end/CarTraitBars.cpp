/*
 * Redraws the four bars only when the centre car changes; shownCar_ starts at -1, so the first
 * valid car is drawn too.
 */
#include "front_end/CarTraitBars.h"

#include "front_end/CarSelection.h"
#include "vehicle/CarFigures.h"

namespace tq {

void CarTraitBars::LateUpdate() {
  const CarSelection* c = cars.get();
  if (!c || c->carSelected == shownCar_) return;
  shownCar_ = c->carSelected;
  const CarTraits t = TraitsOf(shownCar_);
  const float shares[kBars] = {t.topSpeed, t.acceleration, t.handling, t.jump};
  for (int i = 0; i < kBars; ++i)
    if (UIRect* fill = fills[static_cast<std::size_t>(i)].get()) {
      // The share becomes the right anchor: 0.8 ends the fill at 80% of its track, with zero size
      // and offset keeping it there.
      fill->anchorMax.x = shares[i];
      fill->sizeDelta = {0.f, 0.f};
      fill->anchoredPosition = {0.f, 0.f};
    }
}

float CarTraitBars::shown(int bar) const {
  if (bar < 0 || bar >= kBars) return 0.f;
  const UIRect* fill = fills[static_cast<std::size_t>(bar)].get();
  return fill ? fill->anchorMax.x : 0.f;
}

}  // namespace tq
