/*
 * Decides when components get Awake, OnEnable and OnDisable as they are added, enabled or
 * disabled, or as their object or one of its parents is switched on or off. Awake and OnEnable
 * wait until the object is live and active in its hierarchy; before that, SetEnabled and SetActive
 * just record flags, which Activate reads when the object becomes active. Any hook can change
 * these flags, so they are checked again between steps.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

Component::~Component() = default;

const std::string& Component::Name() const { return _owner->Name(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _owner->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!_owner->Live() || !_owner->ActiveInHierarchy() || _destroyQueued) return;
  Engine& engine = Engine::Instance();
  if (enabled) {
    if (!_awoken) engine.RunAwake(*this);
    // Awake may have called SetEnabled(false), so the flag is read again; otherwise OnEnable would
    // run on a disabled component.
    if (_enabled && !_running) engine.RunEnable(*this);
  } else if (_running) {
    engine.RunDisable(*this);
  }
}

uint64_t Component::StartRoutine(Routine routine) { return Engine::Instance().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(uint64_t id) { Engine::Instance().StopRoutine(id); }
void Component::StopAllRoutines() { Engine::Instance().StopRoutinesOf(this); }

SceneObject::SceneObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
  auto transform = std::make_unique<Transform>();
  transform->_owner = this;
  transform->_transform = transform.get();
  transform->_typeName = "Transform";
  transform->_awoken = true;
  _transform = transform.get();
  _components.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
  // Components go first, in reverse order, so that the Transform outlives them all.
  while (_components.size() > 1) _components.pop_back();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer ", layer, " of '", _name, "' is outside 0..31");
    return;
  }
  if (layer == _layer) return;
  _layer = layer;
  for (TransformListener* l : _transform->_listeners) l->OnLayerChanged();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, uint8_t updateFlags, const char* typeName) {
  // Refers to the heap object, not the vector slot, so it stays good after the move below and when
  // Awake adds components that make the vector grow.
  Component& c = *component;
  c._owner = this;
  c._transform = _transform;
  c._updateFlags = updateFlags;
  if (typeName && *typeName) c._typeName = typeName;
  _components.push_back(std::move(component));
  // Must come before Awake, which may look up the new component: a miss cached earlier would still
  // answer null.
  ForgetLookups();
  if (_live && _activeInHierarchy) {
    Engine& engine = Engine::Instance();
    engine.RunAwake(c);
    if (c._enabled && !c._running && !c._destroyQueued && _activeInHierarchy) engine.RunEnable(c);
  }
  return c;
}

void SceneObject::RemoveComponent(Component* component) {
  auto it = std::find_if(_components.begin(), _components.end(),
                         [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
  if (it != _components.end()) _components.erase(it);
  ForgetLookups();
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  const Transform* parent = _transform->Parent();
  RefreshActive(parent ? parent->Owner().ActiveInHierarchy() : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  // Under an inactive parent, SetActive(true) gives false && true = false, equal to the old value,
  // so no hook runs and the children, whose input is unchanged, are left alone.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  if (_live && !_destroyQueued) {
    if (now)
      Activate();
    else
      Deactivate();
  }
  // Index loop: a component's OnEnable/OnDisable may reparent or add children.
  for (size_t i = 0; i < _transform->ChildCount(); ++i) _transform->GetChild(i)->Owner().RefreshActive(now);
}

void SceneObject::Activate() {
  // Every component wakes before any is enabled, so that OnEnable handlers may rely on their
  // neighbours' Awake (a spawn raised in OnEnable reaches a listener that subscribes in Awake).
  Engine& engine = Engine::Instance();
  // Starts past the Transform at [0]. Indexing with a fresh size() lets an Awake append components
  // during the loop.
  for (size_t i = 1; i < _components.size(); ++i) {
    Component& c = *_components[i];
    if (!c._destroyQueued && !c._awoken) engine.RunAwake(c);
    if (!_activeInHierarchy) return;  // Awake switched the object off again
  }
  for (size_t i = 1; i < _components.size(); ++i) {
    Component& c = *_components[i];
    // A component added by an Awake above may already have been enabled by AddComponent; _running
    // keeps its OnEnable from repeating.
    if (!c._destroyQueued && c._enabled && !c._running && c._awoken) engine.RunEnable(c);
    if (!_activeInHierarchy) return;
  }
}

void SceneObject::Deactivate() {
  Engine& engine = Engine::Instance();
  for (size_t i = 1; i < _components.size(); ++i) {
    Component& c = *_components[i];
    // Tests _running, not _enabled, so a component that was not started gets no OnDisable.
    if (c._running) engine.RunDisable(c);
  }
}

}  // namespace eng
