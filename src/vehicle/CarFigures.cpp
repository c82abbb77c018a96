#include "vehicle/CarFigures.h"

#include <algorithm>

#include "vehicle/CarTemplates.h"

namespace tq {

namespace {

// From `torquella --headless --handling-report` on the templates of
// CarTemplates.cpp; measure again after changing them.
// clang-format off
const CarFigures kMeasured[kCarCount] = {
    // top    0-15   coast  brake  turn    apex   air    median lap
    {16.64f, 3.65f, 0.58f, 1.13f, 139.62f, 1.42f, 0.93f, 75.1f},
    {19.25f, 3.05f, 0.65f, 1.40f, 119.77f, 1.87f, 0.88f, 66.5f},
    {19.96f, 2.08f, 0.55f, 1.00f, 178.10f, 1.28f, 0.93f, 63.8f},
    {21.15f, 1.95f, 0.56f, 1.02f, 169.95f, 1.71f, 0.98f, 60.8f},
    {24.27f, 1.50f, 0.55f, 0.97f, 154.44f, 1.19f, 0.93f, 53.8f},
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
