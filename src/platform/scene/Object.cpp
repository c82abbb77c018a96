/*
 * Gives each object a table slot and reuses the slots of dead ones, telling old handles from new
 * by generation.
 */
#include "platform/scene/Object.h"

namespace tq {

std::vector<Object::Slot>& Object::Slots() {
  static std::vector<Slot> slots(1);  // slot 0 is never used
  return slots;
}

std::vector<std::uint32_t>& Object::FreeSlots() {
  static std::vector<std::uint32_t> free;
  return free;
}

Object::Object() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].object = this;
  handle_ = {index, slots[index].generation};
}

Object::~Object() { MarkDead(); }

void Object::MarkDead() {
  // The destructor comes here again after an explicit call; freeing the slot twice would hand it
  // to two objects.
  if (!alive_) return;
  alive_ = false;
  auto& slots = Slots();
  Slot& s = slots[handle_.index];
  s.object = nullptr;
  // Handle {5, 1} stops resolving once slot 5 moves to generation 2. Wrapping skips 0, which marks
  // an empty handle.
  if (++s.generation == 0) s.generation = 1;
  FreeSlots().push_back(handle_.index);
}

Object* Object::Resolve(ObjectHandle h) {
  if (h.generation == 0) return nullptr;
  auto& slots = Slots();
  if (h.index >= slots.size()) return nullptr;
  const Slot& s = slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace tq
