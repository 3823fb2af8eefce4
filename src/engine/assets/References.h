// References inside authored records:
//   AssetRef<T>   another asset, by its path under content/ ("items/sword.json")
//   TemplateRef   a template (prefab), by its path ("templates/coin.json")
//   ObjectRef<T>  an object of the same template or scene, by its path of names from the
//                 template root or the scene ("Body/Hand"; "" is the template root). T may be
//                 SceneObject, Transform or a component type. Resolved when the template or scene
//                 is built, before any Awake.
// All read as null when empty.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <string>

namespace eng {

class Asset;
class Template;

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(const T* asset) : _asset(asset) {}
  const T* Get() const { return _asset; }
  const T* operator->() const { return _asset; }
  const T& operator*() const { return *_asset; }
  explicit operator bool() const { return _asset != nullptr; }
  bool operator==(const AssetRef& o) const { return _asset == o._asset; }
  bool operator==(const T* o) const { return _asset == o; }
  const std::string& Path() const { return _path; }
  void Set(std::string path, const T* asset) {
    _path = std::move(path);
    _asset = asset;
  }

 private:
  std::string _path;
  const T* _asset = nullptr;
};

class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(const Template* t) : _template(t) {}
  const Template* Get() const { return _template; }
  const Template* operator->() const { return _template; }
  explicit operator bool() const { return _template != nullptr; }
  bool operator==(const TemplateRef& o) const { return _template == o._template; }
  const std::string& Path() const { return _path; }
  void Set(std::string path, const Template* t) {
    _path = std::move(path);
    _template = t;
  }

 private:
  std::string _path;
  const Template* _template = nullptr;
};

class ObjectRefBase {
 public:
  virtual ~ObjectRefBase() = default;
  const std::string& Path() const { return _path; }
  void SetPath(std::string path) { _path = std::move(path); }
  bool HasPath() const { return _hasPath; }
  void MarkPath(bool has) { _hasPath = has; }
  // Points the reference at `object` (or at its component of the right type). False when the
  // object lacks that component.
  virtual bool Bind(SceneObject* object) = 0;
  virtual const char* Expected() const = 0;

 private:
  std::string _path;
  bool _hasPath = false;
};

template <class T>
class ObjectRef final : public ObjectRefBase {
 public:
  ObjectRef() = default;
  ObjectRef(T* target) : _target(target) {}
  ObjectRef(const ObjectRef& o) : ObjectRefBase(o), _target(o._target) {}
  ObjectRef& operator=(const ObjectRef& o) {
    ObjectRefBase::operator=(o);
    _target = o._target;
    return *this;
  }
  ObjectRef& operator=(T* target) {
    _target = target;
    return *this;
  }

  T* Get() const { return _target.Get(); }
  T* operator->() const { return _target.Get(); }
  T& operator*() const { return *_target.Get(); }
  explicit operator bool() const { return static_cast<bool>(_target); }
  bool operator==(const T* o) const { return _target.Get() == o; }

  bool Bind(SceneObject* object) override {
    if (!object) {
      _target = nullptr;
      return true;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      _target = object;
    } else if constexpr (std::is_same_v<T, Transform>) {
      _target = &object->GetTransform();
    } else {
      _target = object->GetComponent<T>();
    }
    return static_cast<bool>(_target);
  }
  const char* Expected() const override { return typeid(T).name(); }

 private:
  Ref<T> _target;
};

}  // namespace eng
