// Keeps a highlight frame's rectangle at fixed offsets from its anchors every frame (the frame
// image inside a marker, padded around the highlighted element).
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Bravik::Tutorial {

class HighlightUIHelper final : public eng::Component {
 public:
  eng::Vec4 offsetMinMax{0};  // lower-left (x, y), upper-right (z, w)
  ENG_FIELDS(offsetMinMax)

  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::RectTransform> rect;
};

}  // namespace Bravik::Tutorial
