/*
 * Checks authored calls while content is read and runs them when an event fires.
 * ReadActionArgument turns a JSON value into a tagged argument, CheckActionCall compares its kind
 * with what the registered method takes, and Invoke later looks the method up again by the same
 * two names and calls it. The type registry links the two stages.
 */
#include "engine/assets/Actions.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace eng {

ActionArgument ActionArgument::Of(bool v) {
  ActionArgument a;
  a.kind = Kind::Bool;
  a.boolValue = v;
  return a;
}

ActionArgument ActionArgument::Of(int32_t v) {
  ActionArgument a;
  a.kind = Kind::Int;
  a.intValue = v;
  return a;
}

ActionArgument ActionArgument::Of(float v) {
  ActionArgument a;
  a.kind = Kind::Float;
  a.floatValue = v;
  return a;
}

// Needs a real std::string: a bare string literal converts to bool first and would pick that
// overload.
ActionArgument ActionArgument::Of(std::string v) {
  ActionArgument a;
  a.kind = Kind::String;
  a.stringValue = std::move(v);
  return a;
}

void ActionList::Invoke(const ActionArgument& passed) const {
  const TypeRegistry& registry = TypeRegistry::Instance();
  // A copy: a call may destroy the object holding this list.
  const std::vector<ActionCall> snapshot = calls;
  for (const ActionCall& call : snapshot) {
    SceneObject* target = call.target.Get();
    if (!target) continue;
    const MethodType* method = registry.FindMethod(call.component, call.method);
    if (!method) continue;  // refused when the content loaded
    // The authored argument wins: with 3 authored and 0.5 passed, the method gets the Int 3; with
    // none authored it gets the Float 0.5.
    const ActionArgument& argument = call.argument.kind != ActionArgument::Kind::None ? call.argument : passed;
    if (!method->call(*target, argument))
      Log::Error("Action ", call.component, ".", call.method, ": '", target->Name(), "' has no ", call.component);
  }
}

namespace bind {

void ReadActionArgument(const Json& j, ActionArgument& a, BindContext& ctx) {
  a = {};
  if (j.is_null()) return;
  // Integers are tested before numbers in general because is_number() holds for both: 2 becomes an
  // Int, 2.0 a Float.
  if (j.is_boolean()) a = ActionArgument::Of(j.get<bool>());
  else if (j.is_number_integer()) a = ActionArgument::Of(static_cast<int32_t>(j.get<int64_t>()));
  else if (j.is_number()) a = ActionArgument::Of(j.get<float>());
  else if (j.is_string()) a = ActionArgument::Of(j.get<std::string>());
  else ctx.Error("expected an action argument (true/false, a number or a string), got " + Describe(j));
}

void CheckActionCall(const ActionCall& call, BindContext& ctx) {
  const MethodType* method = TypeRegistry::Instance().FindMethod(call.component, call.method);
  if (!method) return ctx.Error("no action method \"" + call.component + "." + call.method + "\"");
  using K = ActionArgument::Kind;
  // For a method that takes a Float, 3 fits; for one that takes an Int, 3.0 is refused.
  const K given = call.argument.kind;
  // An integer where a float is wanted is fine; nothing given means the event's own value.
  const bool fits = given == K::None || given == method->takes || (method->takes == K::Float && given == K::Int);
  if (!fits) ctx.Error("\"" + call.component + "." + call.method + "\" does not take this argument");
}

}  // namespace bind
}  // namespace eng
