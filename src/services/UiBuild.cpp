/*
 * Builds pieces of a screen as scene objects: each function creates an object under the given
 * parent, adds its components and hands back the object or the component a caller goes on to use.
 * Button is put together from Panel and Label, so a change to either also changes every button
 * made here.
 */
#include "services/UiBuild.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq::uibuild {
// Callers can leave out the inline namespace's name, but a file that also sees functions with the
// same signatures directly in uibuild would find such calls ambiguous.
inline namespace race_screens {

SceneObject* Canvas(const std::string& name, int sortOrder, SceneObject* parent) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UICanvas>()->sortOrder = sortOrder;
  return o;
}

SceneObject* FullPanel(SceneObject* parent, const std::string& name, Color color, float margin) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Stretch(margin, margin, margin, margin);
  o->AddComponent<UIImage>()->color = color;
  return o;
}

SceneObject* Panel(SceneObject* parent, const std::string& name, Color color, Vec2 anchor, Vec2 offset, Vec2 size) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  o->AddComponent<UIImage>()->color = color;
  return o;
}

UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 size, Color color) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  auto* t = o->AddComponent<UIText>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->wrap = true;
  return t;
}

UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, std::function<void()> onClick) {
  SceneObject* o = Panel(parent, name, Color(0.12f, 0.45f, 0.85f, 1.f), anchor, offset, size);
  auto* b = o->AddComponent<UIButton>();
  // This is the image Panel has just added to the same object, so Button depends on Panel adding
  // one.
  b->targetGraphic = o->GetComponent<UIImage>();
  if (onClick) b->onClick.AddListener(std::move(onClick));
  // The text is a child centred on the button and given its full size: a 200 by 60 button gets a
  // 200 by 60 label, wrapping at 200.
  Label(o, "Text", text, 30.f, {0.5f, 0.5f}, {0.f, 0.f}, size);
  return b;
}

}  // namespace race_screens
}  // namespace tq::uibuild
