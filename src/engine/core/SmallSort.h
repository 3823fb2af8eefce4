// A stable sort for the few elements put in order every frame (cameras, canvases):
// std::stable_sort asks the heap for a buffer each call, this sorts in place.
#pragma once

#include <iterator>
#include <utility>

namespace eng {

// Insertion sort: stable, no allocation, quadratic (meant for tens of elements).
template <class It, class Less>
void SmallStableSort(It first, It last, Less less) {
  if (first == last) return;
  for (It i = std::next(first); i != last; ++i) {
    auto value = std::move(*i);
    It j = i;
    for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
    *j = std::move(value);
  }
}

}  // namespace eng
