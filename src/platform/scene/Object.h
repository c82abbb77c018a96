#pragma once
// Base of everything that a Ref can point at (scene objects and components).
//
// Every live Object owns one slot in a process-wide table; a Ref stores the
// slot index and the slot's generation. Destroying an object bumps the
// generation, so every Ref to it reads as empty from then on, whatever the
// Ref's holder is (a routine, a physics callback, a static s_instance).

#include <cstdint>
#include <vector>

namespace tq {

struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle handle() const { return handle_; }
  // False once the object has been destroyed (it may still be in memory
  // until the engine's next safe point).
  bool alive() const { return alive_; }

  // Resolves a handle; nullptr when the object is gone.
  static Object* Resolve(ObjectHandle h);

 protected:
  // Invalidates every Ref to this object. Called by the engine on destroy.
  void MarkDead();

 private:
  ObjectHandle handle_{};
  bool alive_ = true;

  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<std::uint32_t>& FreeSlots();
};

}  // namespace tq
