// Authored actions: what a button click or another UI event does, written in content instead
// of code. Each call names an object of the same template or scene, a component type on it and
// one of that type's registered methods, with an optional argument:
//
//   "_onClick": [{"target": "Menu/Play", "component": "SceneLoader", "method": "PlayGame"},
//                {"target": "", "component": "MainMenu", "method": "OpenCharacterSelection", "argument": true}]
//
// Methods are registered with TypeRegistry::RegisterMethod; an unknown method or an argument of
// the wrong kind is a content error. A call without an authored argument takes the value the
// event passes (a toggle's new state, a slider's value), when the method wants one.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct ActionArgument {
  enum class Kind { None, Bool, Int, Float, String };
  Kind kind = Kind::None;
  bool boolValue = false;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;

  static ActionArgument Of(bool v);
  static ActionArgument Of(int32_t v);
  static ActionArgument Of(float v);
  static ActionArgument Of(std::string v);
  bool operator==(const ActionArgument&) const = default;
};

struct ActionCall {
  ObjectRef<SceneObject> target;
  std::string component;
  std::string method;
  ActionArgument argument;
  ENG_FIELDS(target, component, method, argument)
};

class ActionList {
 public:
  // Runs every call in order; calls whose target is gone are skipped.
  void Invoke(const ActionArgument& passed = {}) const;
  bool Empty() const { return calls.empty(); }

  std::vector<ActionCall> calls;
};

}  // namespace eng
