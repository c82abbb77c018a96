/*
 * Assembles screen parts from the uibuild shorthands and plain scene objects, then sets what those
 * leave open: rounding, wrapping and click listeners. The builders attach the new part to the
 * given parent and return a pointer to it for further changes. The button builders take an empty
 * function to mean no action.
 */
#include "front_end/UiKit.h"

#include "platform/ui/UIBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace tq::ui {

SceneObject* Canvas(const std::string& name, int sortOrder, SceneObject* parent) {
  return uibuild::Canvas(name, sortOrder, parent);
}

SceneObject* Fill(SceneObject* parent, const std::string& name, Color color, float margin, float rounding) {
  SceneObject* o = uibuild::Panel(parent, name, color);
  // Relies on the panel having both a UIRect and a UIImage; neither lookup is checked for null.
  o->GetComponent<UIRect>()->Stretch(margin, margin, margin, margin);
  o->GetComponent<UIImage>()->rounding = rounding;
  return o;
}

SceneObject* Box(SceneObject* parent, const std::string& name, Color color, Vec2 anchor, Vec2 offset, Vec2 size,
                 float rounding) {
  UIImage* img = uibuild::Image(parent, name, anchor, offset, size, color);
  img->rounding = rounding;
  return img->sceneObject();
}

SceneObject* Group(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  return o;
}

SceneObject* Group(SceneObject* parent, const std::string& name) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Stretch();
  return o;
}

UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 box, Color color, TextAnchor align) {
  // uibuild::Label takes the alignment before the colour, the reverse of this function's order.
  return uibuild::Label(parent, name, text, fontSize, anchor, offset, box, align, color);
}

UIText* Text(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
             Vec2 offset, Vec2 box, Color color, TextAnchor align) {
  UIText* t = Label(parent, name, text, fontSize, anchor, offset, box, color, align);
  // Wrapping is the only difference from Label.
  t->wrap = true;
  return t;
}

UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, Color color, std::function<void()> onClick, float fontSize, float rounding) {
  UIButton* b = uibuild::Button(parent, name, text, anchor, offset, size, color, fontSize);
  b->sceneObject()->GetComponent<UIImage>()->rounding = rounding;
  // An empty std::function throws when called, so it is not added as a listener.
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return b;
}

UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, std::function<void()> onClick) {
  // Colour, font size and rounding are left to uibuild's defaults.
  UIButton* b = uibuild::Button(parent, name, text, anchor, offset, size);
  if (onClick) b->onClick.AddListener(std::move(onClick));
  return b;
}

UIText* CaptionOf(UIButton* button) {
  // Finds the caption by its child name, which must stay "Text". A raised button names its caption
  // "Caption", so it is not found here.
  SceneObject* t = button ? button->sceneObject()->FindChild("Text") : nullptr;
  return t ? t->GetComponent<UIText>() : nullptr;
}

SceneObject* RaisedButton(SceneObject* parent, const std::string& name, const std::string& caption, Color color,
                          Vec2 anchor, Vec2 offset, Vec2 size, std::function<void()> onClick, float fontSize) {
  constexpr float kRounding = 18.f;
  constexpr float kRimShade = 0.55f;
  SceneObject* o = SceneObject::Create(name, parent);
  o->AddComponent<UIRect>()->Place(anchor, offset, size);
  auto* rim = o->AddComponent<UIImage>();
  // Each channel is scaled and the rim made opaque: (1, 0.8, 0.2) becomes (0.55, 0.44, 0.11).
  rim->color = Color(color.r * kRimShade, color.g * kRimShade, color.b * kRimShade, 1.f);
  rim->rounding = kRounding;
  // Fill covers the whole rim at first; the Stretch after it replaces that placement and uncovers
  // a strip 6 units high.
  SceneObject* face = Fill(o, "Face", color, 0.f, kRounding);
  // The rim shows as a lip under the face.
  face->GetComponent<UIRect>()->Stretch(0.f, 6.f, 0.f, 0.f);
  auto* b = o->AddComponent<UIButton>();
  b->targetGraphic = Ref<UIGraphic>(face->GetComponent<UIImage>());
  if (onClick) b->onClick.AddListener(std::move(onClick));
  // The caption is a child of the face, so it is centred on the face and not on the rim. A 200 by
  // 80 button gets a text box of 184 by 74, the 6 matching the lip.
  Text(face, "Caption", caption, fontSize, {0.5f, 0.5f}, {0.f, 0.f}, {size.x - 16.f, size.y - 6.f});
  return o;
}

std::function<void()> Hider(SceneObject* o) {
  // Holds a Ref and not the bare pointer, because the action may run after the object is gone; it
  // then does nothing.
  Ref<SceneObject> ref(o);
  return [ref] {
    if (SceneObject* s = ref.get()) s->SetActive(false);
  };
}

void OnClick(SceneObject* o, std::function<void()> f) {
  if (!o) return;
  if (auto* b = o->GetComponent<UIButton>()) b->onClick.AddListener(std::move(f));
}

}  // namespace tq::ui
