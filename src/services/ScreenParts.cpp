/*
 * Thin wrappers over the interface's builders: each passes its arguments on, adjusts the result
 * where needed, and keeps nothing between calls. The uibuild functions called here come from
 * platform/ui/UIBuilder.h, not from the race screens' set in UiBuild.cpp.
 */
#include "services/ScreenParts.h"

#include "platform/ui/UIBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq::screens {

SceneObject* Canvas(const std::string& name, int sortOrder, SceneObject* parent) {
  return uibuild::Canvas(name, sortOrder, parent);
}

SceneObject* FullPanel(SceneObject* parent, const std::string& name, Color color, float margin) {
  SceneObject* o = uibuild::Panel(parent, name, color);
  // A zero margin leaves the rectangle as the builder made it; 20 sets all four sides in by 20
  // units.
  if (margin != 0.f) o->GetComponent<UIRect>()->Stretch(margin, margin, margin, margin);
  return o;
}

SceneObject* Panel(SceneObject* parent, const std::string& name, Color color, Vec2 anchor, Vec2 offset, Vec2 size) {
  return uibuild::Image(parent, name, anchor, offset, size, color)->sceneObject();
}

UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 size, Color color) {
  UIText* t = uibuild::Label(parent, name, text, fontSize, anchor, offset, size, TextAnchor::MiddleCenter, color);
  t->wrap = true;
  return t;
}

UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, std::function<void()> onClick) {
  UIButton* b = uibuild::Button(parent, name, text, anchor, offset, size);
  // Invoking an empty std::function throws, so a button without an action gets no listener.
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return b;
}

}  // namespace tq::screens
