// A map keyed by two keys: the first key gives an inner map from the second key to the value.
// Iteration order is unspecified; do not let game results depend on it.
#pragma once

#include <cstddef>
#include <unordered_map>

namespace Bravik::Tools {

template <class TKey1, class TKey2, class TValue>
class MultiKeyDictionary {
 public:
  using Inner = std::unordered_map<TKey2, TValue>;

  // The inner map of `key1`, created empty on first access.
  Inner& operator[](const TKey1& key1) { return _entries[key1]; }

  // False when `key1` has no inner map yet; never creates one.
  bool ContainsKey(const TKey1& key1, const TKey2& key2) const {
    const auto outer = _entries.find(key1);
    return outer != _entries.end() && outer->second.contains(key2);
  }

  bool ContainsKey(const TKey1& key1) const { return _entries.contains(key1); }
  std::size_t Count() const { return _entries.size(); }

 private:
  std::unordered_map<TKey1, Inner> _entries;
};

}  // namespace Bravik::Tools
