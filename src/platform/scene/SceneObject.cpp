/*
 * Maintains the scene tree: creation, moving, searching and the shown state. An object is owned by
 * its parent's child list, or by the engine's root list when it has no parent, so parent_ and the
 * owning list have to change together. SetActive and SetParent first refresh the cached shown
 * flags of the subtree and then tell the engine, if the effective state of the object changed.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"

namespace tq {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components and children go first, while the owner is still whole.
  components_.clear();
  children_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
  Engine& e = Engine::Current();
  // std::make_unique cannot reach the private constructor.
  std::unique_ptr<SceneObject> o(new SceneObject(std::move(name)));
  o->engine_ = &e;
  SceneObject* raw = o.get();
  raw->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    e.roots_.push_back(std::move(o));
  }
  return raw;
}

void SceneObject::RefreshActive() {
  // Set before the children are visited, since they read it. Hiding a parent leaves a child's
  // activeSelf_ true, so the child reappears with the parent.
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (const auto& c : children_) c->RefreshActive();
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on || destroyed_) return;
  const bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = on;
  RefreshActive();
  // Under a hidden parent the effective state stays hidden, so the flag is stored and the engine
  // is not told.
  if (!parentActive) return;
  if (on) engine_->OnBecameActive(this);
  else engine_->OnBecameInactive(this);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || destroyed_) return;
  // A cycle would leave the subtree owning itself, and the parent walk in root() would not end.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Log::Error("SetParent: '" + name_ + "' cannot become a child of its own subtree");
    return;
  }
  // Read before parent_ changes, because the world pose is derived through the old parent.
  const Vec3 wp = transform_.position();
  const Quat wr = transform_.rotation();
  const bool wasActive = activeInHierarchy();

  auto& from = parent_ ? parent_->children_ : engine_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // Ownership is taken out before the erase, which would otherwise destroy this object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(std::move(self));
  else engine_->roots_.push_back(std::move(self));
  RefreshActive();
  transform_.ParentChanged();

  // Scale is not converted: an object moved from the root to a parent of scale 2 becomes twice as
  // large.
  if (worldPositionStays) {
    transform_.setPosition(wp);
    transform_.setRotation(wr);
  }
  const bool nowActive = activeInHierarchy();
  if (nowActive && !wasActive) engine_->OnBecameActive(this);
  if (!nowActive && wasActive) engine_->OnBecameInactive(this);
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

// For "a/b" the first round finds child "a" and sets start to 2, the second finds "b" below it.
// There is no backtracking: of two children named "a" only the first is followed.
SceneObject* SceneObject::FindChild(const std::string& path) const {
  const SceneObject* cur = this;
  std::size_t start = 0;
  while (cur && start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const SceneObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (!c->destroyed_ && c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(cur);
}

// A match deep inside the first child wins over a later direct child. Destroyed objects are
// skipped with their subtrees.
SceneObject* SceneObject::FindDescendant(const std::string& n) const {
  for (const auto& c : children_) {
    if (c->destroyed_) continue;
    if (c->name_ == n) return c.get();
    if (SceneObject* d = c->FindDescendant(n)) return d;
  }
  return nullptr;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::DontDestroyOnLoad() { root()->survives_ = true; }

void SceneObject::CollectSubtree(std::vector<SceneObject*>& out, bool includeHidden) {
  // Tests the own flag, not the effective one, so a call on a shown object below a hidden parent
  // still collects it.
  if (!includeHidden && !activeSelf_) return;
  out.push_back(this);
  for (const auto& c : children_) c->CollectSubtree(out, includeHidden);
}

void SceneObject::Attach(std::unique_ptr<Component> c) { engine_->AttachComponent(this, std::move(c)); }

}  // namespace tq
