#pragma once
// Small helpers the race components share for the scene objects they hold.

#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIText.h"

namespace tq::raceui {

inline void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}

inline void SetText(SceneObject* o, const std::string& text) {
  if (!o) return;
  if (auto* t = o->GetComponent<UIText>()) t->text = text;
}

inline void SetText(const Ref<SceneObject>& o, const std::string& text) { SetText(o.get(), text); }

}  // namespace tq::raceui
