// Templates (prefabs): a JSON tree of objects with components, parsed once and copied into a
// scene by Instantiate. See References.h for references inside a template.
//
// Object format: {"name", "active", "layer", "tag", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": "Name", field: value, ...}], "children": [objects]}. A child
// may be {"template": "path.json", ...} with the object keys above overriding the nested
// template's root, and "overrides": {"ComponentType": {field: value}} changing fields of the
// first component of that type on the nested root.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>

namespace eng {

class Scene;

class Template {
 public:
  struct Data;
  explicit Template(std::string path, std::unique_ptr<Data> data);
  ~Template();

  const std::string& Path() const { return _path; }
  // The root object's name (pools are keyed by it).
  const std::string& Name() const { return _name; }
  // The root object's authored pose.
  const Vec3& Position() const { return _position; }
  const Quat& Rotation() const { return _rotation; }
  const Data& GetData() const { return *_data; }

 private:
  std::string _path;
  std::string _name;
  Vec3 _position{0};
  Quat _rotation{1, 0, 0, 0};
  std::unique_ptr<Data> _data;
};

// A fresh copy at the template's own pose (parent-relative when a parent is given).
SceneObject& Instantiate(const Template& t, Transform* parent = nullptr);
// A fresh copy at a world position and rotation.
SceneObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
// A copy whose Awake/OnEnable have not run yet (MakeLive on its scene finishes it); used by pools
// and tools that must adjust an object before it wakes.
SceneObject& InstantiateDormant(const Template& t, Scene& scene, Transform* parent);

}  // namespace eng
