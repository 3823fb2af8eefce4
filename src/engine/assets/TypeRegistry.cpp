/*
 * Finds registered components, assets and methods by name, or by C++ type through a second map
 * that yields the name; a miss gives null.
 */
#include "engine/assets/TypeRegistry.h"

namespace eng {

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
  // Map entries do not move when others are added, so the returned pointer survives later
  // registrations.
  auto it = _components.find(name);
  return it == _components.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(std::type_index type) const {
  auto it = _componentNames.find(type);
  return it == _componentNames.end() ? nullptr : FindComponent(it->second);
}

const AssetType* TypeRegistry::FindAsset(std::string_view name) const {
  auto it = _assets.find(name);
  return it == _assets.end() ? nullptr : &it->second;
}

const AssetType* TypeRegistry::FindAsset(std::type_index type) const {
  auto it = _assetNames.find(type);
  return it == _assetNames.end() ? nullptr : FindAsset(it->second);
}

const MethodType* TypeRegistry::FindMethod(std::string_view component, std::string_view name) const {
  std::string key;
  key.reserve(component.size() + name.size() + 1);
  // The key must be joined just as AddMethod joins it: "Door" and "Open" look up "Door.Open".
  key.append(component).append(".").append(name);
  auto it = _methods.find(key);
  return it == _methods.end() ? nullptr : &it->second;
}

}  // namespace eng
