#pragma once
// Builders for the game's screens: the menu, the race screens, the settings
// sheets and the services' pop-ups all make their panels, texts and buttons
// with these (over the engine's uibuild shorthands), in the colours of
// front_end/Palette.h. Sizes and offsets are canvas units (see UIRect).

#include <functional>
#include <string>

#include "front_end/Palette.h"
#include "platform/math/Color.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

class UIButton;
class UIImage;
class UIText;

namespace ui {

// The corner rounding of flat buttons.
constexpr float kButtonRounding = 14.f;

SceneObject* Canvas(const std::string& name, int sortOrder, SceneObject* parent = nullptr);
// Fills its parent, inset by `margin`; takes presses unless fully transparent.
SceneObject* Fill(SceneObject* parent, const std::string& name, Color color, float margin = 0.f, float rounding = 0.f);
// A box of `size` at `anchor` of the parent, moved by `offset`.
SceneObject* Box(SceneObject* parent, const std::string& name, Color color, Vec2 anchor, Vec2 offset, Vec2 size,
                 float rounding = 0.f);
// An empty rect that places what is put in it; without a place it fills
// its parent.
SceneObject* Group(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
SceneObject* Group(SceneObject* parent, const std::string& name);
// One line of text.
UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 box, Color color = kText, TextAnchor align = TextAnchor::MiddleCenter);
// Text that wraps at the width of its box.
UIText* Text(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
             Vec2 offset, Vec2 box, Color color = kText, TextAnchor align = TextAnchor::MiddleCenter);

// A flat button of one colour with its caption (child "Text").
UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, Color color, std::function<void()> onClick, float fontSize = 30.f,
                 float rounding = kButtonRounding);
// The same in the engine's plain look (the services' screens).
UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, std::function<void()> onClick);
// The caption of a flat button.
UIText* CaptionOf(UIButton* button);
// The menu's raised button: a darker rim under its face ("Face", caption
// "Face/Caption"). Returns the button's object.
SceneObject* RaisedButton(SceneObject* parent, const std::string& name, const std::string& caption, Color color,
                          Vec2 anchor, Vec2 offset, Vec2 size, std::function<void()> onClick, float fontSize = 30.f);

// A control's action: an operation of a component, skipped once the
// component is gone.
template <class T>
std::function<void()> Call(const Ref<T>& ref, void (T::*op)()) {
  return [ref, op] {
    if (T* t = ref.get()) (t->*op)();
  };
}
template <class T>
std::function<void()> Call(T* target, void (T::*op)()) {
  return Call(Ref<T>(target), op);
}
// A control's action that hides `o`.
std::function<void()> Hider(SceneObject* o);
// Adds `f` to the clicks of the button on `o`, if there is one.
void OnClick(SceneObject* o, std::function<void()> f);

}  // namespace ui
}  // namespace tq
