// A curve shared between records: an asset holding one AdvanceAnimationCurve.
#pragma once

#include "core/tools/AdvanceAnimationCurve.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

namespace Bravik::Tools {

class CurveAsset : public eng::Asset {
 public:
  // The asset's curve times its own multiplier.
  float Evaluate(float time) const;
  const AdvanceAnimationCurve& Curve() const { return _curve; }

  ENG_FIELDS(_curve)

 private:
  AdvanceAnimationCurve _curve;
};

}  // namespace Bravik::Tools
