// The enabled render components of one type, so that drawing never searches the scene.
// Components add themselves in OnEnable and remove themselves in OnDisable; removal swaps the
// last entry into the hole (order is not meaningful for drawing).
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

template <class T>
class RenderList {
 public:
  static RenderList& Instance() {
    static RenderList list;
    return list;
  }
  void Add(T* item) {
    if (item->_listIndex >= 0) return;
    item->_listIndex = static_cast<int32_t>(_items.size());
    _items.push_back(item);
  }
  void Remove(T* item) {
    const int32_t i = item->_listIndex;
    if (i < 0 || i >= static_cast<int32_t>(_items.size()) || _items[i] != item) return;
    _items[i] = _items.back();
    _items[i]->_listIndex = i;
    _items.pop_back();
    item->_listIndex = -1;
  }
  const std::vector<T*>& Items() const { return _items; }

 private:
  std::vector<T*> _items;
};

}  // namespace eng
