/*
 * Assembles ready-made interface objects from scene objects and components. Each function creates
 * the object under its parent, places or stretches its UIRect where it adds one, then fills in the
 * visible component. Canvas and Panel return the scene object, to be used as a parent for more;
 * the others return the component, so the caller can go on adjusting it.
 */
#include "platform/ui/UIBuilder.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq::uibuild {

SceneObject* Canvas(const std::string& name, int sortOrder, SceneObject* parent) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UICanvas>()->sortOrder = sortOrder;
  return o;
}

SceneObject* Panel(SceneObject* parent, const std::string& name, Color color) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Stretch();
  auto* img = o->AddComponent<UIImage>();
  img->color = color;
  // Decided once, from the starting colour: changing the image's alpha later does not change
  // whether it takes presses.
  img->raycastTarget = color.a > 0.f;
  return o;
}

UIImage* Image(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  auto* img = o->AddComponent<UIImage>();
  img->color = color;
  return img;
}

UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 size, TextAnchor alignment, Color color) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  auto* t = o->AddComponent<UIText>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = color;
  return t;
}

UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, Color color, float fontSize) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  auto* img = o->AddComponent<UIImage>();
  img->color = color;
  // A fifth of the shorter side, in canvas units: 18 for a 320x90 button.
  img->rounding = std::min(size.x, size.y) * 0.2f;
  auto* b = o->AddComponent<UIButton>();
  b->targetGraphic = img;
  // The caption is a child so that it draws after, and so over, the button's image. A press that
  // hits the caption still reaches the button, because the event system climbs from the hit object
  // to its parents in search of a handler.
  SceneObject* label = SceneObject::Create("Text", o);
  label->AddComponent<UIRect>()->Stretch();
  auto* t = label->AddComponent<UIText>();
  t->text = text;
  t->fontSize = fontSize;
  b->labelGraphic = t;
  return b;
}

}  // namespace tq::uibuild
