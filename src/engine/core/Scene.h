// A scene owns its scene objects. The engine keeps one active scene, replaced by scene loads,
// and one persistent scene for objects kept across loads.
#pragma once

#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  // Destroys every object at once (OnDisable, then OnDestroy).
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }

  // A new object, under `parent` (which must belong to this scene) or at the root. A live
  // object runs its components' Awake as they are added; templates build objects that are not
  // live yet and call MakeLive on the finished tree.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr, bool live = true);
  // Runs Awake and OnEnable over a tree built with live = false, parents before children.
  void MakeLive(SceneObject& root);

  const std::vector<Transform*>& Roots() const { return _roots; }
  size_t ObjectCount() const { return _objects.size(); }
  // A root object by name, or an object by a path of names separated by '/'.
  SceneObject* Find(std::string_view path) const;

  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Transform;
  // Moves an object and its descendants (not its root entry) to another scene.
  void MoveTree(SceneObject& object, Scene& to);
  void Adopt(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> Release(SceneObject& object);
  // Deletes an object and its descendants without lifecycle calls (the engine made them).
  void Erase(SceneObject& object);
  void AddRoot(Transform& t);
  void RemoveRoot(Transform& t);
  void DestroyAll();

  std::string _name;
  int _buildIndex;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<Transform*> _roots;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (Transform* root : _roots)
    if (T* t = root->Owner().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (Transform* root : _roots) root->Owner().GetComponentsInChildren(out, includeInactive);
}

}  // namespace eng
