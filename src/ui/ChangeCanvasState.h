// A marker on canvases that content names; it has no behaviour of its own.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace Bravik::UI {

class ChangeCanvasState final : public eng::Component {
 public:
  ENG_NO_FIELDS()
};

}  // namespace Bravik::UI
