/*
 * Keeps a scene's objects in an unordered owning array and its parentless transforms in a separate
 * root list. Every object stores its own array index, so Release finds it without a search and
 * Adopt sets the index anew. Moving a tree is a Release and an Adopt per object, and neither
 * touches the root list, which the code that changes parents must keep in step.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace eng {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() { DestroyAll(); }

SceneObject& Scene::CreateObject(std::string name, Transform* parent, bool live) {
  auto object = std::make_unique<SceneObject>(std::move(name), this);
  SceneObject& o = *object;
  o._live = live;
  Adopt(std::move(object));
  if (parent) {
    o._transform->_parent = parent;
    parent->_children.push_back(o._transform);
    // The flag is copied directly because a new object holds only its Transform, so there is no
    // component to enable yet.
    o._activeInHierarchy = parent->Owner().ActiveInHierarchy();
  } else {
    _roots.push_back(o._transform);
  }
  return o;
}

void Scene::MakeLive(SceneObject& root) {
  root._live = true;
  if (root._activeInHierarchy) root.Activate();
  // The child count is read again on each pass because Awake and OnEnable may change the children.
  for (size_t i = 0; i < root._transform->ChildCount(); ++i) MakeLive(root._transform->GetChild(i)->Owner());
}

SceneObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* root : _roots) {
    if (root->Owner().Name() != head) continue;
    if (slash == std::string_view::npos) return &root->Owner();
    Transform* t = root;
    // For "A/B", head is "A" and rest is "B". A path that fails under one root goes on to the next
    // root of the same name.
    std::string_view rest = path.substr(slash + 1);
    while (t && !rest.empty()) {
      const size_t next = rest.find('/');
      const std::string_view part = rest.substr(0, next);
      Transform* found = nullptr;
      for (Transform* c : t->Children())
        if (c->Owner().Name() == part) found = c;
      t = found;
      rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    if (t) return &t->Owner();
  }
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
  object->_scene = this;
  object->_sceneIndex = _objects.size();
  _objects.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& object) {
  const size_t index = object._sceneIndex;
  std::unique_ptr<SceneObject> out = std::move(_objects[index]);
  // The last object fills the gap: releasing index 1 of 4 moves the object at 3 to 1 and rewrites
  // its index. Array order therefore means nothing.
  if (index + 1 != _objects.size()) {
    _objects[index] = std::move(_objects.back());
    _objects[index]->_sceneIndex = index;
  }
  _objects.pop_back();
  return out;
}

void Scene::MoveTree(SceneObject& object, Scene& to) {
  // Ownership moves but the parent and child links stay as they are, so the list being walked does
  // not change.
  for (Transform* c : object._transform->Children()) MoveTree(c->Owner(), to);
  to.Adopt(Release(object));
}

void Scene::Erase(SceneObject& object) {
  Transform& t = *object._transform;
  while (t.ChildCount() > 0) Erase(t.GetChild(t.ChildCount() - 1)->Owner());
  // Unlinking comes before deletion, so no parent or root list keeps a dangling pointer; it also
  // shrinks the parent's child list, which ends the loop above in the caller.
  t.DetachFromParent();
  Release(object).reset();
}

void Scene::AddRoot(Transform& t) { _roots.push_back(&t); }

void Scene::RemoveRoot(Transform& t) {
  auto it = std::find(_roots.begin(), _roots.end(), &t);
  if (it != _roots.end()) _roots.erase(it);
}

void Scene::DestroyAll() {
  Engine& engine = Engine::Instance();
  // OnDestroy handlers may create objects; keep going until the scene is empty.
  while (!_roots.empty()) engine.DestroyImmediate(_roots.front()->Owner());
  _objects.clear();
}

}  // namespace eng
