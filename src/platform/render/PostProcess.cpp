/*
 * Lists enabled effects in the order they were enabled; the front one applies, and disabling it
 * lets the next take over, or nullptr when none is left.
 */
#include "platform/render/PostProcess.h"

#include <algorithm>
#include <vector>

namespace tq {

namespace {
std::vector<PostProcess*>& ActivePostProcesses() {
  static std::vector<PostProcess*> list;
  return list;
}
}  // namespace

void PostProcess::OnEnable() { ActivePostProcesses().push_back(this); }
void PostProcess::OnDisable() { std::erase(ActivePostProcesses(), this); }
const PostProcess* PostProcess::active() {
  return ActivePostProcesses().empty() ? nullptr : ActivePostProcesses().front();
}

}  // namespace tq
