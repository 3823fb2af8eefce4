// One physics layer chosen in content; Mask() is the bit that layer sets in a layer mask.
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

class SingleLayer {
 public:
  int32_t LayerIndex() const { return m_LayerIndex; }
  void Set(int32_t layerIndex) { m_LayerIndex = layerIndex; }
  int32_t Mask() const { return static_cast<int32_t>(1u << (m_LayerIndex & 31)); }

  int32_t m_LayerIndex = 0;
  ENG_FIELDS(m_LayerIndex)
};
