// The stored kinds of saveable property, one template over the stored type: the save-file forms
// come from SaveableProperties, the key-value store and JSON forms from the type.
//
//   kind                type                  key-value store                  JSON list
//   SaveableBool        bool                  the integer 1 or 0 (non-zero     _bools
//                                             reads as true)
//   SaveableInt         int32_t               an int                           _ints
//   SaveableLong        int64_t               its decimal text (the store has  _doubles (truncated
//                                             no 64-bit type)                  toward zero on reading)
//   SaveableFloat       float                 a float                          _doubles (widened, and
//                                                                              narrowed back on reading)
//   SaveableString      std::string           a string                         _strings
//   Saveable…Array      std::vector<…>        refused ("arrays")               _boolArrays, _intArrays,
//                                                                              _doubleArrays (floats
//                                                                              and longs as for one)
#pragma once

#include "progression/SaveableProperties.h"

#include <cstdint>
#include <string>
#include <vector>

template <class T>
class Saveable final : public SaveableProperties<T> {
 public:
  using SaveableProperties<T>::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  void InternalSavePref() const override;
  void InternalLoadPref() override;
  const char* KeyValueRefusal() const override;
};

// Defined for these types only, in Saveable.cpp.
extern template class Saveable<bool>;
extern template class Saveable<int32_t>;
extern template class Saveable<int64_t>;
extern template class Saveable<float>;
extern template class Saveable<std::string>;
extern template class Saveable<std::vector<bool>>;
extern template class Saveable<std::vector<int32_t>>;
extern template class Saveable<std::vector<int64_t>>;
extern template class Saveable<std::vector<float>>;

using SaveableBool = Saveable<bool>;
using SaveableInt = Saveable<int32_t>;
using SaveableLong = Saveable<int64_t>;
using SaveableFloat = Saveable<float>;
using SaveableString = Saveable<std::string>;
using SaveableBoolArray = Saveable<std::vector<bool>>;
using SaveableIntArray = Saveable<std::vector<int32_t>>;
using SaveableLongArray = Saveable<std::vector<int64_t>>;
using SaveableFloatArray = Saveable<std::vector<float>>;
