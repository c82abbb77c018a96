#include "vehicle/CarFigures.h"

#include <algorithm>

#include "vehicle/CarTemplates.h"

namespace tq {

namespace {

// From `torquella --headless --handling-report` on the templates of
// CarTemplates.cpp; measure again after changing them.
// clang-format off
const CarFigures kMeasured[kCarCount] = {
    // top    0-15   coast  brake  turn    apex   air    median lap  reverse
    {16.64f, 3.60f, 0.57f, 1.10f, 141.33f, 1.42f, 0.92f, 75.1f, 5.81f},
    {19.25f, 3.03f, 0.64f, 1.37f, 120.38f, 1.88f, 0.90f, 66.5f, 6.69f},
    {19.96f, 2.05f, 0.53f, 0.97f, 179.80f, 1.27f, 0.93f, 63.8f, 6.97f},
    {21.15f, 1.93f, 0.55f, 1.00f, 166.96f, 1.69f, 0.95f, 60.8f, 7.38f},
    {24.27f, 1.47f, 0.53f, 0.93f, 156.69f, 1.20f, 0.93f, 53.8f, 8.47f},
};
// clang-format on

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
