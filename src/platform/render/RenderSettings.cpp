/*
 * Keeps the enabled RenderSettings in the order they were enabled and gives out the front one, so
 * a second one applies only once the first is disabled.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

namespace tq {

namespace {
std::vector<RenderSettings*>& ActiveRenderSettings() {
  static std::vector<RenderSettings*> list;
  return list;
}
}  // namespace

void RenderSettings::OnEnable() { ActiveRenderSettings().push_back(this); }
void RenderSettings::OnDisable() { std::erase(ActiveRenderSettings(), this); }

const RenderSettings& RenderSettings::current() {
  static const RenderSettings defaults;
  return ActiveRenderSettings().empty() ? defaults : *ActiveRenderSettings().front();
}

}  // namespace tq
