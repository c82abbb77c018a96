#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

namespace tq {

namespace {
std::vector<Light*>& Active() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

void Light::OnEnable() { Active().push_back(this); }
void Light::OnDisable() { std::erase(Active(), this); }
Light* Light::sun() { return Active().empty() ? nullptr : Active().front(); }

}  // namespace tq
