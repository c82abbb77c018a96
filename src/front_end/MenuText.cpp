/*
 * Reads and writes an object's label text; with a null object or no label, Set does nothing and
 * Get returns an empty string.
 */
#include "front_end/MenuText.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"

namespace tq::menutext {

void Set(SceneObject* o, const std::string& text) {
  if (!o) return;
  if (UIText* t = o->GetComponentInChildren<UIText>(true)) t->text = text;
}

std::string Get(const SceneObject* o) {
  if (!o) return {};
  const UIText* t = o->GetComponentInChildren<UIText>(true);
  return t ? t->text : std::string();
}

}  // namespace tq::menutext
