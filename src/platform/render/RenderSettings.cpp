#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

namespace tq {

namespace {
std::vector<RenderSettings*>& Active() {
  static std::vector<RenderSettings*> list;
  return list;
}
}  // namespace

void RenderSettings::OnEnable() { Active().push_back(this); }
void RenderSettings::OnDisable() { std::erase(Active(), this); }

const RenderSettings& RenderSettings::current() {
  static const RenderSettings defaults;
  return Active().empty() ? defaults : *Active().front();
}

}  // namespace tq
