#pragma once
// The services' screens (pop-ups, overlays, house ads) are built from the
// interface's builders; these add what those screens keep needing: a
// panel inset in its parent, a box of a colour, wrapped labels, and buttons
// wired to their action.

#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

class UIButton;
class UIText;

namespace screens {

SceneObject* Canvas(const std::string& name, int sortOrder, SceneObject* parent = nullptr);
// Fills its parent, inset by `margin`.
SceneObject* FullPanel(SceneObject* parent, const std::string& name, Color color, float margin = 0.f);
// A box of `size` at `anchor` of the parent, moved by `offset`.
SceneObject* Panel(SceneObject* parent, const std::string& name, Color color, Vec2 anchor, Vec2 offset, Vec2 size);
// A centred label that wraps at its width.
UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 size, Color color = Color::White());
UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, std::function<void()> onClick);

}  // namespace screens
}  // namespace tq
