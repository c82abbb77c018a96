#pragma once
// Keep-first single instance. A manager derives from KeepFirstInstance<Self>
// and calls ClaimInstance() at creation (usually in Awake):
//
//   void Awake() override {
//     if (!ClaimInstance(this, Survive::Yes)) return;   // duplicate: goes away
//     ...
//   }
//
// The first live instance stays in s_instance; a Ref that points at a
// destroyed instance reads empty, so the next one created takes over.
// Duplicate::DestroyObject (the default) destroys the duplicate's scene
// object at the end of the frame; Duplicate::Stay leaves it in the scene but
// it never becomes the instance.

#include "platform/app/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

enum class Survive { No, Yes };
enum class Duplicate { DestroyObject, Stay };

template <class T>
class KeepFirstInstance {
 public:
  static inline Ref<T> s_instance{};
  static T* Instance() { return s_instance.get(); }

 protected:
  // True when `self` became (or already is) the instance.
  static bool ClaimInstance(T* self, Survive survive, Duplicate duplicate = Duplicate::DestroyObject) {
    if (T* current = s_instance.get()) {
      if (current == self) return true;
      if (duplicate == Duplicate::DestroyObject) Engine::Current().Destroy(self->sceneObject());
      return false;
    }
    s_instance = Ref<T>(self);
    if (survive == Survive::Yes) self->sceneObject()->DontDestroyOnLoad();
    return true;
  }
};

}  // namespace tq
