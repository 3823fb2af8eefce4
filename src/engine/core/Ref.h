// Generation-checked references. Every scene object and component is an EngineObject with a
// slot in one table; a Ref<T> holds the slot and its generation, and reads as null once the
// target has been destroyed, even if the slot was reused since. Main thread only.
#pragma once

#include <cstdint>
#include <cstddef>
#include <type_traits>

namespace eng {

struct ObjectId {
  uint32_t slot = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

class EngineObject {
 public:
  EngineObject();
  virtual ~EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  ObjectId Id() const { return _id; }
  // The live object for an id, or null when it has been destroyed.
  static EngineObject* Resolve(ObjectId id);
  // Number of live engine objects (leak checks in tests).
  static size_t LiveCount();

 private:
  ObjectId _id;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _id(target ? static_cast<const EngineObject*>(target)->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (_id.slot == 0) return nullptr;
    return static_cast<T*>(EngineObject::Resolve(_id));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { _id = {}; }
  ObjectId Id() const { return _id; }

 private:
  ObjectId _id;
};

}  // namespace eng
