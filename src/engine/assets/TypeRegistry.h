// Component and asset types registered by name, so that templates, scenes and asset files can
// name them ("type": "BoxCollider"). Each engine and game folder registers its types from one
// function (RegisterPhysicsTypes(), ...) that the app calls at start. Include this header only in
// those registration files: it brings in the JSON binder.
#pragma once

#include "engine/assets/Binder.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace eng {

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  uint8_t updateFlags = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::function<void(Component&, const Json&, BindContext&)> read;
  std::function<void(const Component&, Hasher&)> hash;
};

struct AssetType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Asset>()> create;  // empty for abstract bases
  std::function<void(Asset&, const Json&, BindContext&)> read;
  std::function<bool(const Asset*)> isA;           // dynamic type test for this registered type
};

// A component method that authored actions can call (see Actions.h).
struct MethodType {
  ActionArgument::Kind takes = ActionArgument::Kind::None;
  // Calls the method on `object`'s component of the registered type; false when it has none.
  std::function<bool(SceneObject& object, const ActionArgument& argument)> call;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Makes `T::method` callable from authored actions as "<component>.<name>". Methods take
  // nothing, a bool, an int32_t, a float or a string.
  template <class T> void RegisterMethod(const char* component, const char* name, void (T::*method)());
  template <class T> void RegisterMethod(const char* component, const char* name, void (T::*method)(bool));
  template <class T> void RegisterMethod(const char* component, const char* name, void (T::*method)(int32_t));
  template <class T> void RegisterMethod(const char* component, const char* name, void (T::*method)(float));
  template <class T> void RegisterMethod(const char* component, const char* name, void (T::*method)(const std::string&));
  const MethodType* FindMethod(std::string_view component, std::string_view name) const;

  template <class T> void RegisterComponent(const char* name);
  // A concrete asset type, or (with T abstract) a base that files must name a kind of.
  template <class T> void RegisterAsset(const char* name);

  const ComponentType* FindComponent(std::string_view name) const;
  const ComponentType* FindComponent(std::type_index type) const;
  const AssetType* FindAsset(std::string_view name) const;
  const AssetType* FindAsset(std::type_index type) const;
  const std::map<std::string, ComponentType, std::less<>>& Components() const { return _components; }

 private:
  std::map<std::string, ComponentType, std::less<>> _components;
  std::map<std::string, AssetType, std::less<>> _assets;
  std::unordered_map<std::type_index, std::string> _componentNames;
  std::unordered_map<std::type_index, std::string> _assetNames;
  std::map<std::string, MethodType, std::less<>> _methods;

  template <class T, class F>
  void AddMethod(const char* component, const char* name, ActionArgument::Kind takes, F invoke) {
    MethodType m;
    m.takes = takes;
    m.call = [invoke](SceneObject& object, const ActionArgument& a) {
      T* target = object.GetComponent<T>();
      if (!target) return false;
      invoke(*target, a);
      return true;
    };
    _methods[std::string(component) + "." + name] = std::move(m);
  }
};

template <class T>
void TypeRegistry::RegisterMethod(const char* component, const char* name, void (T::*method)()) {
  AddMethod<T>(component, name, ActionArgument::Kind::None, [method](T& t, const ActionArgument&) { (t.*method)(); });
}
template <class T>
void TypeRegistry::RegisterMethod(const char* component, const char* name, void (T::*method)(bool)) {
  AddMethod<T>(component, name, ActionArgument::Kind::Bool,
               [method](T& t, const ActionArgument& a) { (t.*method)(a.boolValue); });
}
template <class T>
void TypeRegistry::RegisterMethod(const char* component, const char* name, void (T::*method)(int32_t)) {
  AddMethod<T>(component, name, ActionArgument::Kind::Int,
               [method](T& t, const ActionArgument& a) { (t.*method)(a.intValue); });
}
template <class T>
void TypeRegistry::RegisterMethod(const char* component, const char* name, void (T::*method)(float)) {
  AddMethod<T>(component, name, ActionArgument::Kind::Float,
               [method](T& t, const ActionArgument& a) {
                 (t.*method)(a.kind == ActionArgument::Kind::Int ? static_cast<float>(a.intValue) : a.floatValue);
               });
}
template <class T>
void TypeRegistry::RegisterMethod(const char* component, const char* name, void (T::*method)(const std::string&)) {
  AddMethod<T>(component, name, ActionArgument::Kind::String,
               [method](T& t, const ActionArgument& a) { (t.*method)(a.stringValue); });
}

template <class T>
void TypeRegistry::RegisterComponent(const char* name) {
  ComponentType t;
  t.name = name;
  t.type = typeid(T);
  t.updateFlags = Component::UpdateFlagsOf<T>();
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    t.create = [] { return std::make_unique<T>(); };
  t.read = [](Component& c, const Json& j, BindContext& ctx) {
    bind::ReadRecord(j, static_cast<T&>(c), ctx, {"type"});
  };
  t.hash = [](const Component& c, Hasher& h) {
    bind::ForEachField(static_cast<const T&>(c), [&h](const char*, const auto& f) { h.Value(f); });
  };
  _componentNames[t.type] = name;
  _components[name] = std::move(t);
}

template <class T>
void TypeRegistry::RegisterAsset(const char* name) {
  AssetType t;
  t.name = name;
  t.type = typeid(T);
  if constexpr (!std::is_abstract_v<T>) t.create = [] { return std::make_unique<T>(); };
  t.read = [](Asset& a, const Json& j, BindContext& ctx) { bind::ReadRecord(j, static_cast<T&>(a), ctx, {"type"}); };
  t.isA = [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; };
  _assetNames[t.type] = name;
  _assets[name] = std::move(t);
}

}  // namespace eng
