#include "platform/render/PostProcess.h"

#include <algorithm>
#include <vector>

namespace tq {

namespace {
std::vector<PostProcess*>& Active() {
  static std::vector<PostProcess*> list;
  return list;
}
}  // namespace

void PostProcess::OnEnable() { Active().push_back(this); }
void PostProcess::OnDisable() { std::erase(Active(), this); }
const PostProcess* PostProcess::active() { return Active().empty() ? nullptr : Active().front(); }

}  // namespace tq
