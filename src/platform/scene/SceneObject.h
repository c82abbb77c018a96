#pragma once
// A node of the scene: name, tag, layer, transform, children and components.
// Scene objects are owned by their parent (roots by the engine); hold a
// Ref<SceneObject> rather than a raw pointer across frames.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace tq {

class Engine;

// Layer ignored by every ray cast of the game.
constexpr int kIgnoreRaycastLayer = 2;

class SceneObject : public Object {
 public:
  // Creates a shown object under `parent` (a root of the current scene when null).
  static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Shown/hidden: the own flag, and the effective one through the parents.
  bool activeSelf() const { return activeSelf_; }
  // Kept up to date by SetActive and SetParent: asked by every component
  // every frame, so it does not walk the parents.
  bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
  void SetActive(bool on);

  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  // Moves this object under `newParent` (root when null). With
  // `worldPositionStays` the world pose is kept, else the local one.
  void SetParent(SceneObject* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int index) const;
  // First direct child with that name (nullptr if none). A '/' separated
  // path descends several levels.
  SceneObject* FindChild(const std::string& path) const;
  // Depth-first search of the whole subtree (this object excluded).
  SceneObject* FindDescendant(const std::string& name) const;
  bool IsChildOf(const SceneObject* ancestor) const;

  // Survives scene loads (applies to the root of this object's tree).
  void DontDestroyOnLoad();
  bool survivesLoad() const { return survives_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->phases_ = Component::PhasesOf<T>();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its subtree depth-first; hidden objects are
  // searched only with `includeHidden`.
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const {
    if (!includeHidden && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeHidden);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

  // This object and all its descendants, depth-first, parents first.
  void CollectSubtree(std::vector<SceneObject*>& out, bool includeHidden = true);

 private:
  friend class Engine;
  friend class Component;
  explicit SceneObject(std::string name);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeHidden) const {
    if (!includeHidden && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->CollectInChildren<T>(out, includeHidden);
  }
  void Attach(std::unique_ptr<Component> c);
  void RefreshActive();  // this object and its subtree, from the flags and the parent

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survives_ = false;
  bool destroyed_ = false;
  Transform transform_{this};
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Engine* engine_ = nullptr;
};

// Shows or hides the object behind a reference; nothing once it is gone.
inline void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}

// Whether that object is shown in the hierarchy; false once it is gone.
inline bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace tq
