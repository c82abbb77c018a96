/*
 * Lists enabled lights in the order they were enabled, so disabling the sun hands its role to the
 * next one.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

namespace tq {

namespace {
std::vector<Light*>& ActiveLights() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

void Light::OnEnable() { ActiveLights().push_back(this); }
void Light::OnDisable() { std::erase(ActiveLights(), this); }
Light* Light::sun() { return ActiveLights().empty() ? nullptr : ActiveLights().front(); }

}  // namespace tq
