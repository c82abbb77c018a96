#pragma once
// Showing, hiding and testing the scene objects the menu components hold by
// reference; a reference to a destroyed object does nothing and is hidden.

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq::menuobj {

inline void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}

inline bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace tq::menuobj
