#include "vehicle/CarFigures.h"

#include <algorithm>

#include "vehicle/CarTemplates.h"

namespace tq {

namespace {

// From `torquella --headless --handling-report` on the templates of
// CarTemplates.cpp; measure again after changing them.
const CarFigures kMeasured[kCarCount] = {
    // top    0-15   coast  brake  turn   apex   air
    {20.45f, 1.28f, 0.26f, 0.68f, 112.65f, 904.55f, 61.47f},  {19.63f, 1.43f, 0.27f, 0.70f, 122.80f, 748.61f, 45.45f},
    {20.44f, 1.25f, 0.25f, 0.67f, 158.27f, 1042.38f, 76.48f}, {20.47f, 1.33f, 0.27f, 0.70f, 151.12f, 1104.96f, 71.60f},
    {22.74f, 1.07f, 0.25f, 0.67f, 114.63f, 786.61f, 53.28f},
};

}  // namespace

const CarFigures& MeasuredFigures(int car) { return kMeasured[car >= 0 && car < kCarCount ? car : 0]; }

CarTraits TraitsOf(int car) {
  float top = 0.f, quickest = 1e9f, turn = 0.f, jump = 0.f;
  for (const CarFigures& f : kMeasured) {
    top = std::max(top, f.topSpeed);
    quickest = std::min(quickest, f.seconds0To15);
    turn = std::max(turn, f.turnRate);
    jump = std::max(jump, f.jumpApex);
  }
  const CarFigures& f = MeasuredFigures(car);
  auto share = [](float v, float best) { return best > 0.f ? std::clamp(v / best, 0.f, 1.f) : 0.f; };
  return {share(f.topSpeed, top), f.seconds0To15 > 0.f ? share(quickest, f.seconds0To15) : 0.f, share(f.turnRate, turn),
          share(f.jumpApex, jump)};
}

}  // namespace tq
