// The JSON binder: reads declared fields (Fields.h) from JSON and hashes them. Include only in
// source files (it brings in nlohmann-json). Every problem becomes one error line
// "file: /json/path: problem"; reading goes on so that one pass reports them all.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/assets/Template.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace eng {

using Json = nlohmann::json;

// Reads and parses a content file (path under the content root); reports and returns none on failure.
std::optional<Json> ReadContentJson(std::string_view path);

// The asset store's memory of files that failed to load as a type (templates as Template), so
// that a broken file is read and reported once however many references name it; Clear forgets.
bool LoadFailedBefore(const std::string& path, std::type_index type);
void RememberLoadFailure(const std::string& path, std::type_index type);

struct BindContext;
// Parses text that must be one JSON object; reports "malformed JSON" or "expected an object"
// through `ctx` and returns none otherwise.
std::optional<Json> ParseJsonObject(std::string_view text, BindContext& ctx);

// Carries the state of one read down through the nested readers. Those that step into a member or
// element move `pointer` and put it back afterwards, so an error names the value being read. A
// caller can judge success by `errors` still being 0.
struct BindContext {
  std::string file;
  std::string pointer;                 // JSON pointer of the value being read
  SceneObject* refRoot = nullptr;      // where object references of this template start
  // A reference to resolve once the objects exist. `ref` points straight into the record that was
  // read, so that record must not move or die before then.
  struct PendingRef {
    ObjectRefBase* ref;
    SceneObject* root;                 // null: the scene
    std::string where;
  };
  // Null where object references have no meaning; Read then reports one as an error instead of
  // queueing it.
  std::vector<PendingRef>* pendingRefs = nullptr;
  int errors = 0;

  void Error(const std::string& problem);
};

namespace bind {

std::string Describe(const Json& j);  // "a string", "an array", ...

// These traits let Read and Hasher::Value pick a branch by template family, which std::is_same_v
// cannot do without knowing the element type.
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsAssetRef : std::false_type {};
template <class T> struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T> struct IsObjectRef : std::false_type {};
template <class T> struct IsObjectRef<ObjectRef<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

void ReadFloats(const Json& j, float* out, size_t n, BindContext& ctx, const char* what);
void ReadColor(const Json& j, Color& c, BindContext& ctx);
void ReadColor32(const Json& j, Color32& c, BindContext& ctx);
void ReadCurve(const Json& j, Curve& c, BindContext& ctx);
void ReadQuat(const Json& j, Quat& q, BindContext& ctx);
void ReadActionArgument(const Json& j, ActionArgument& a, BindContext& ctx);
// Checks that a call names a registered method that takes its argument.
void CheckActionCall(const ActionCall& call, BindContext& ctx);
const Asset* ResolveAsset(const Json& j, std::type_index expected, BindContext& ctx, std::string& path);
const Template* ResolveTemplate(const Json& j, BindContext& ctx, std::string& path);

// Declared ahead because ReadRecord and Read call each other for nested records.
template <class T> void Read(const Json& j, T& value, BindContext& ctx);

// Visits a record's declared fields; types that declare none have none.
template <class T, class F>
void ForEachField(T& record, F&& f) {
  if constexpr (HasFields<std::remove_const_t<T>>) record.VisitFields(f);
}

// Reports every value of `j` that its record's declared ranges leave out.
void CheckRanges(const Json& j, std::span<const FieldRange> ranges, BindContext& ctx);

// Reads an object's members into a record's declared fields; unknown members are errors.
template <class T>
void ReadRecord(const Json& j, T& record, BindContext& ctx, std::initializer_list<const char*> ignoredKeys = {}) {
  if (!j.is_object()) return ctx.Error("expected an object, got " + Describe(j));
  // Counts the declared fields found in `j`, so that the common case of no unknown keys needs no
  // second pass.
  size_t matched = 0;
  const std::string base = ctx.pointer;
  ForEachField(record, [&](const char* name, auto& field) {
    auto it = j.find(name);
    // A missing key is no error: the field keeps the value it already had.
    if (it == j.end()) return;
    ++matched;
    ctx.pointer = base + "/" + name;
    Read(*it, field, ctx);
  });
  // Back to the record's own path, so that range and unknown-key errors do not carry the last
  // field's path.
  ctx.pointer = base;
  if constexpr (HasRanges<std::remove_const_t<T>>) CheckRanges(j, std::remove_const_t<T>::FieldRanges(), ctx);
  size_t ignored = 0;
  for (const char* key : ignoredKeys) ignored += j.contains(key);
  // JSON object keys are unique, so equal counts mean that every key is accounted for: 2 fields
  // found plus 1 ignored key in an object of 3 returns here. An ignored key must not also be a
  // declared field, or it would count twice.
  if (matched + ignored == j.size()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* key : ignoredKeys) known |= it.key() == key;
    ForEachField(record, [&](const char* name, auto&) { known |= it.key() == name; });
    if (!known) ctx.Error("unknown key \"" + it.key() + "\"");
  }
}

// Picks the reader at compile time from the field's type. The order of branches matters: bool
// comes before the integral branch, which would also accept it, and the types with their own JSON
// form come before the general HasFields case. A scalar or string of the wrong JSON type is
// reported and leaves `value` as it was.
template <class T>
void Read(const Json& j, T& value, BindContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return ctx.Error("expected true or false, got " + Describe(j));
    value = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    if (!j.is_number_integer()) return ctx.Error("expected an enumeration value (integer), got " + Describe(j));
    value = static_cast<T>(j.get<int64_t>());
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) return ctx.Error("expected an integer, got " + Describe(j));
    value = static_cast<T>(j.get<int64_t>());
  } else if constexpr (std::is_floating_point_v<T>) {
    // Integers pass too, so a file may write 1 for 1.0.
    if (!j.is_number()) return ctx.Error("expected a number, got " + Describe(j));
    value = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return ctx.Error("expected a string, got " + Describe(j));
    value = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
    // Treats the vector as a run of floats starting at its first component; T::length() gives 2, 3
    // or 4.
    ReadFloats(j, &value[0], T::length(), ctx, "numbers");
  } else if constexpr (std::is_same_v<T, Quat>) {
    ReadQuat(j, value, ctx);
  } else if constexpr (std::is_same_v<T, Color>) {
    ReadColor(j, value, ctx);
  } else if constexpr (std::is_same_v<T, Color32>) {
    ReadColor32(j, value, ctx);
  } else if constexpr (std::is_same_v<T, Curve>) {
    ReadCurve(j, value, ctx);
  } else if constexpr (std::is_same_v<T, ActionArgument>) {
    ReadActionArgument(j, value, ctx);
  } else if constexpr (std::is_same_v<T, ActionList>) {
    Read(j, value.calls, ctx);
  } else if constexpr (std::is_same_v<T, ActionCall>) {
    // The members must be read first, as the check works on the filled-in call.
    ReadRecord(j, value, ctx);
    CheckActionCall(value, ctx);
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      value.reset();
    } else {
      // The contained value starts from its defaults, so the optional stays engaged even if
      // reading the value then fails.
      value.emplace();
      Read(j, *value, ctx);
    }
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return ctx.Error("expected an array, got " + Describe(j));
    // Clearing first drops the default elements, so none of their values show through keys missing
    // in the file. Sizing the vector before the loop also keeps element addresses fixed, which
    // pending object references inside the elements rely on; growing it with push_back would leave
    // them dangling.
    value.clear();
    value.resize(j.size());
    const std::string base = ctx.pointer;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.pointer = base + "/" + std::to_string(i);
      // std::vector<bool> hands out proxies that cannot bind to the T& of Read, so the value goes
      // through a local.
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool b = false;
        Read(j[i], b, ctx);
        value[i] = b;
      } else {
        Read(j[i], value[i], ctx);
      }
    }
    ctx.pointer = base;
  } else if constexpr (IsStdArray<T>::value) {
    // The length must match exactly. Unlike a vector, the array is not reset, so an element's
    // missing keys keep the defaults set by the owner.
    if (!j.is_array() || j.size() != value.size())
      return ctx.Error("expected an array of " + std::to_string(value.size()) + ", got " + Describe(j));
    const std::string base = ctx.pointer;
    for (size_t i = 0; i < value.size(); ++i) {
      ctx.pointer = base + "/" + std::to_string(i);
      Read(j[i], value[i], ctx);
    }
    ctx.pointer = base;
  } else if constexpr (IsAssetRef<T>::value) {
    using Target = std::remove_const_t<std::remove_pointer_t<decltype(value.Get())>>;
    std::string path;
    const Asset* a = ResolveAsset(j, typeid(Target), ctx, path);
    const Target* t = dynamic_cast<const Target*>(a);
    // Reported only when an asset was found but has another type; a null `a` gives a null `t` and
    // adds no message here. This has to precede the Set below, which moves `path` away.
    if (a && !t) ctx.Error("\"" + path + "\" is not the kind of asset expected here");
    value.Set(std::move(path), t);
  } else if constexpr (std::is_same_v<T, TemplateRef>) {
    std::string path;
    const Template* t = ResolveTemplate(j, ctx, path);
    value.Set(std::move(path), t);
  } else if constexpr (IsObjectRef<T>::value) {
    if (j.is_null()) {
      value.MarkPath(false);
      return;
    }
    if (!j.is_string()) return ctx.Error("expected an object path (string) or null, got " + Describe(j));
    value.SetPath(j.get<std::string>());
    value.MarkPath(true);
    // The target may not have been built yet, so the reference is queued. The file and pointer are
    // copied into the entry now, because `ctx.pointer` will have moved on by the time it is
    // resolved.
    if (ctx.pendingRefs)
      ctx.pendingRefs->push_back({&value, ctx.refRoot, ctx.file + ": " + ctx.pointer});
    else
      ctx.Error("object references are only allowed inside templates and scenes");
  } else if constexpr (HasFields<T>) {
    ReadRecord(j, value, ctx);
  } else {
    // The condition depends on T, so it fails only when an unsupported type is actually
    // instantiated.
    static_assert(sizeof(T) == 0, "no JSON reader for this field type");
  }
}

}  // namespace bind

// The state hash: a 64-bit FNV-1a over declared fields.
class Hasher {
 public:
  void Bytes(const void* data, size_t n);
  template <class T> void Value(const T& v);
  uint64_t Result() const { return _h; }

 private:
  // Carried from call to call, so the order in which values are fed in is part of the result.
  uint64_t _h = 1469598103934665603ull;
};

// Feeds a value by its type, recursing into containers and records. Changing what a branch feeds,
// or its order, changes the hashes of the types that use it.
template <class T>
void Hasher::Value(const T& v) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    Bytes(&v, sizeof(T));
  } else if constexpr (std::is_same_v<T, std::string>) {
    // The length marks where the string ends: "ab", "c" feeds ab2c1 while "a", "bc" feeds a1bc2,
    // though the characters alone are the same.
    Bytes(v.data(), v.size());
    Value(v.size());
  } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                       std::is_same_v<T, Quat> || std::is_same_v<T, Color> || std::is_same_v<T, Color32>) {
    Bytes(&v, sizeof(T));
  } else if constexpr (std::is_same_v<T, Curve>) {
    for (const Keyframe& k : v.Keys()) Bytes(&k, sizeof(k));
  } else if constexpr (std::is_same_v<T, ActionArgument>) {
    Value(static_cast<int>(v.kind));
    Value(v.boolValue);
    Value(v.intValue);
    Value(v.floatValue);
    Value(v.stringValue);
  } else if constexpr (std::is_same_v<T, ActionList>) {
    Value(v.calls);
  } else if constexpr (bind::IsOptional<T>::value) {
    // The flag keeps an empty optional apart from one that holds a default value.
    Value(v.has_value());
    if (v) Value(*v);
  } else if constexpr (bind::IsVector<T>::value || bind::IsStdArray<T>::value) {
    // The count separates neighbouring lists: {1}, {2, 3} feeds 1 1 2 2 3, but {1, 2}, {3} feeds 2
    // 1 2 1 3.
    Value(v.size());
    for (const auto& e : v) Value(static_cast<const typename T::value_type&>(e));
  } else if constexpr (bind::IsAssetRef<T>::value || std::is_same_v<T, TemplateRef>) {
    // Hashes the path rather than the pointer, since addresses differ from run to run.
    Value(v.Path());
  } else if constexpr (bind::IsObjectRef<T>::value) {
    Value(v.Path());
    Value(static_cast<bool>(v));
  } else if constexpr (HasFields<T>) {
    // Names are left out, so renaming a field keeps the hash, while reordering the declarations
    // can change it.
    bind::ForEachField(v, [this](const char*, const auto& f) { Value(f); });
  } else {
    static_assert(sizeof(T) == 0, "no hash for this field type");
  }
}

}  // namespace eng
