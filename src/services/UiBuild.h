#pragma once
// Small builders for the services' screens (pop-ups, overlays, house ads):
// a canvas, panels, labels and buttons laid out in canvas units (1280x720).

#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

class UIButton;
class UIText;

// The race screens still use these older builders; they sit in their own
// inline namespace so they link beside the interface's UIBuilder.
namespace uibuild {
inline namespace race_screens {

// A root object with a canvas drawn at `sortOrder`.
SceneObject* Canvas(const std::string& name, int sortOrder, SceneObject* parent = nullptr);
// A rectangle filling its parent (inset by `margin`), in `color`.
SceneObject* FullPanel(SceneObject* parent, const std::string& name, Color color, float margin = 0.f);
// A rectangle of `size` at `anchor` of the parent, moved by `offset`.
SceneObject* Panel(SceneObject* parent, const std::string& name, Color color, Vec2 anchor, Vec2 offset, Vec2 size);
UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 size, Color color = Color::White());
UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, std::function<void()> onClick);

}  // namespace race_screens
}  // namespace uibuild
}  // namespace tq
