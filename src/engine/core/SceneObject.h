// Scene objects: a name, an active flag, a layer (0..31), a tag, a Transform and owned
// components. Objects are created through a Scene (or by instantiating a template) and destroyed
// with eng::Destroy, which takes effect at the end of the frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

// Scene.h includes this header, so the type is only declared here; the pointers below need no
// more.
class Scene;

class SceneObject final : public EngineObject {
 public:
  // The object starts not live; Scene::CreateObject or MakeLive sets that flag, and until then
  // adding components runs no handlers.
  SceneObject(std::string name, Scene* scene);
  ~SceneObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  // A value outside 0..31 is logged and the old layer stays.
  void SetLayer(int layer);
  Scene* GetScene() const { return _scene; }
  Transform& GetTransform() { return *_transform; }
  const Transform& GetTransform() const { return *_transform; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Adds a component; on a live, active object Awake and OnEnable run at once.
  template <class T, class... Args> T& AddComponent(Args&&... args);
  // The template above ends here, passing the update flags worked out from T and an empty type
  // name.
  Component& AddComponent(std::unique_ptr<Component> component, uint8_t updateFlags, const char* typeName);

  // Matches by dynamic_cast, so T may be a base class; the first match in the order of adding
  // wins.
  template <class T> T* GetComponent() const;
  template <class T> void GetComponents(std::vector<T*>& out) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // True once Awake may run (objects under construction from a template are not yet live).
  bool Live() const { return _live; }
  // The component lookups test the component's own queued flag, not this one.
  bool DestroyQueued() const { return _destroyQueued; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  void RefreshActive(bool parentActive);
  void Activate();
  void Deactivate();
  void RemoveComponent(Component* component);
  // Lookups by type are answered from a cache keyed by a per-type id, so a frame's many
  // GetComponent calls cost no dynamic_cast; any change to the component list clears it.
  struct Lookup {
    const void* type;
    void* first;   // the first live match, already cast to the looked-up type
    bool several;  // more than one live match: GetComponents scans
  };
  template <class T> static const void* TypeId() {
    static const char id = 0;
    return &id;
  }
  template <class T> const Lookup& Find() const;
  void ForgetLookups() { _lookups.clear(); }

  std::string _name;
  std::string _tag;
  Scene* _scene;
  Transform* _transform;
  std::vector<std::unique_ptr<Component>> _components;  // [0] is the Transform
  mutable std::vector<Lookup> _lookups;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _live = false;
  bool _destroyQueued = false;
  // Position in the scene's object array, kept by Adopt and Release; a stale value would make
  // Release take out another object.
  size_t _sceneIndex = 0;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  // The cast back is exact because the component was made as a T on this same line.
  return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...), Component::UpdateFlagsOf<T>(), ""));
}

template <class T>
const SceneObject::Lookup& SceneObject::Find() const {
  const void* type = TypeId<T>();
  for (const Lookup& l : _lookups)
    if (l.type == type) return l;
  Lookup found{type, nullptr, false};
  for (const auto& c : _components) {
    T* t = dynamic_cast<T*>(c.get());
    if (!t || c->_destroyQueued) continue;
    if (found.first) {
      found.several = true;
      break;
    }
    found.first = t;
  }
  return _lookups.emplace_back(found);
}

template <class T>
T* SceneObject::GetComponent() const {
  return static_cast<T*>(Find<T>().first);
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  const Lookup& l = Find<T>();
  if (!l.several) {
    if (l.first) out.push_back(static_cast<T*>(l.first));
    return;
  }
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyQueued) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object has only inactive descendants, so the whole branch can be skipped.
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  // The object itself comes first, then each child's whole subtree in turn.
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : _transform->Children())
    if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  // Results are appended and `out` is not cleared, which lets Scene::FindObjectsOfType collect
  // over several roots.
  if (!includeInactive && !_activeInHierarchy) return;
  GetComponents(out);
  for (Transform* child : _transform->Children()) child->Owner().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  // Starts at this object and goes up to the root without testing activity, so inactive ancestors
  // count too.
  for (const Transform* t = _transform; t; t = t->Parent())
    if (T* c = t->Owner().GetComponent<T>()) return c;
  return nullptr;
}

// These bodies need the full SceneObject, so code that calls them must include this header.
template <class T> T* Component::GetComponent() const { return _owner->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _owner->GetComponentInParent<T>(); }

}  // namespace eng
