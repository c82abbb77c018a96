#pragma once
// Ref<T>: a non-owning, generation-checked reference to a scene object or a
// component. It reads as empty (nullptr, false) once the target is destroyed,
// never as a dangling pointer. Cheap to copy; no allocation.

#include "platform/scene/Object.h"

namespace tq {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : ObjectHandle{}) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { handle_ = {}; }

 private:
  ObjectHandle handle_{};
};

}  // namespace tq
