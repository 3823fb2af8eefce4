// Components: the behaviour attached to scene objects.
//
// Lifecycle, called by the engine only:
//   Awake      once, when the component is created on an active object (or when its object
//              first becomes active: then every component of the object wakes before any
//              OnEnable runs)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, before its first Update/FixedUpdate, if it is enabled then
//   OnDisable  each time it stops being enabled and active (also before destruction)
//   OnDestroy  once, at the end of the frame in which Destroy was called
// The per-frame calls Update, LateUpdate and FixedUpdate are made only for component types that
// override them, in the order the components were enabled. The hooks are public so that the
// engine can see which ones a type overrides; game code never calls them.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class SceneObject;
class Transform;
class Collider;

enum UpdateFlags : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& Owner() const { return *_owner; }
  Transform& GetTransform() const { return *_transform; }
  const std::string& Name() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Starts a routine owned by this component; it runs at once up to its first wait.
  // Returns an id for StopRoutine (0 when the routine already finished).
  uint64_t StartRoutine(Routine routine);
  void StopRoutine(uint64_t id);
  void StopAllRoutines();

  // The registered type name (set by the component registry; empty for unregistered types).
  const char* TypeName() const { return _typeName; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  // Called on every live component when the application quits, before anything is destroyed.
  virtual void OnApplicationQuit() {}

  // Which per-frame hooks type T overrides.
  template <class T> static constexpr uint8_t UpdateFlagsOf();

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* _owner = nullptr;
  Transform* _transform = nullptr;  // the owner's, kept here: drawing and physics ask for it per item
  const char* _typeName = "";
  uint8_t _updateFlags = 0;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _running = false;       // OnEnable delivered, OnDisable not yet
  bool _destroyQueued = false;
  int32_t _listIndex[3] = {-1, -1, -1};  // slots in the engine's update, late and fixed lists
};

template <class T>
constexpr uint8_t Component::UpdateFlagsOf() {
  static_assert(std::is_base_of_v<Component, T>);
  uint8_t flags = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) flags |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) flags |= kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) flags |= kFixedUpdate;
  return flags;
}

}  // namespace eng
