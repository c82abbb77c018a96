#pragma once
// UIBuilder: shorthands for building screens in code (pop-ups, overlays,
// menus). Each creates a scene object with a UIRect and the usual
// components; all sizes and offsets are canvas units (see UIRect).
//
//   SceneObject* canvas = uibuild::Canvas("ConsentCanvas", 10);
//   SceneObject* popup = uibuild::Panel(canvas, "PopUp", Color(0, 0, 0, 0.7f));
//   uibuild::Label(popup, "Title", "Hello", 48, {0.5f, 0.7f}, {0, 0}, {900, 80});
//   UIButton* ok = uibuild::Button(popup, "Accept", "Accept", {0.5f, 0.3f}, {0, 0}, {320, 90});
//   ok->onClick.AddListener([] { ... });

#include <string>

#include "platform/math/Color.h"
#include "platform/ui/UIGeometry.h"

namespace tq {

class SceneObject;
class UIButton;
class UIImage;
class UIText;

namespace uibuild {

// A root canvas object (reference resolution 1280x720).
SceneObject* Canvas(const std::string& name, int sortOrder = 0, SceneObject* parent = nullptr);
// Fills its parent; a UIImage background in `color` (takes presses, so it
// blocks what is behind it, unless the colour is fully transparent).
SceneObject* Panel(SceneObject* parent, const std::string& name, Color color = Color(0, 0, 0, 0));
// A picture or coloured box placed at `anchor` + `offset` with `size`.
UIImage* Image(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
               Color color = Color::White());
UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, float fontSize, Vec2 anchor,
              Vec2 offset, Vec2 size, TextAnchor alignment = TextAnchor::MiddleCenter, Color color = Color::White());
// A rounded button with a centred label (child "Text").
UIButton* Button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                 Vec2 size, Color color = Color::Hex(0x2a9df4), float fontSize = 34.f);

}  // namespace uibuild
}  // namespace tq
