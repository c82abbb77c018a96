/*
 * Tracks which scopes are enabled and works out which buttons each one offers the highlight.
 * Enabling appends to a shared list and disabling removes, so its order is the order of showing,
 * which UIFocusNavigator::TopScope uses to break ties. Controls is rebuilt on every call, so
 * changes to buttons show up at once.
 */
#include "platform/ui/UIFocusScope.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace tq {

std::vector<UIFocusScope*>& UIFocusScope::Registry() {
  static std::vector<UIFocusScope*> list;
  return list;
}

const std::vector<UIFocusScope*>& UIFocusScope::shown() { return Registry(); }

void UIFocusScope::OnEnable() { Registry().push_back(this); }

void UIFocusScope::OnDisable() {
  std::erase(Registry(), this);
  // A scope shown again starts from Preferred() rather than its old highlight.
  remembered_ = {};
}

std::vector<UIButton*> UIFocusScope::Controls() const {
  std::vector<UIButton*> out;
  for (UIButton* b : sceneObject()->GetComponentsInChildren<UIButton>(false))
    if (b->AcceptsPointer() && b->sceneObject()->GetComponentInParent<UIFocusScope>() == this &&
        b->sceneObject()->GetComponent<UIRect>())
      out.push_back(b);
  // Reading order: rows from the top, then left to right.
  std::stable_sort(out.begin(), out.end(), [](UIButton* a, UIButton* b) {
    const UIBox ra = a->sceneObject()->GetComponent<UIRect>()->rect();
    const UIBox rb = b->sceneObject()->GetComponent<UIRect>()->rect();
    const float ya = ra.y + ra.height * 0.5f, yb = rb.y + rb.height * 0.5f;
    if (std::fabs(ya - yb) > 30.f) return ya > yb;
    return ra.x < rb.x;
  });
  return out;
}

UIButton* UIFocusScope::Preferred() const {
  const std::vector<UIButton*> list = Controls();
  // Each candidate must be in the current controls, so a disabled or foreign button falls through
  // to the next choice: the callback, firstFocus, then the first in reading order.
  auto listed = [&](UIButton* b) { return b && std::find(list.begin(), list.end(), b) != list.end(); };
  if (preferredFocus)
    if (UIButton* b = preferredFocus(); listed(b)) return b;
  if (listed(firstFocus.get())) return firstFocus.get();
  return list.empty() ? nullptr : list.front();
}

}  // namespace tq
