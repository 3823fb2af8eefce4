// Clips everything below its object to its rectangle on screen (scroll views, lists). Pointer
// hits outside the rectangle miss the clipped graphics too. The rectangle is taken axis-aligned
// on screen.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace eng {

class RectMask2D final : public Component {
  ENG_NO_FIELDS()
};

}  // namespace eng
