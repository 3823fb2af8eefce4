// An authored curve with a multiplier, or a shared curve asset that replaces both.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Curve.h"

namespace Bravik::Tools {

class CurveAsset;

class AdvanceAnimationCurve {
 public:
  // An empty curve (evaluates to 0) with multiplier 1, no asset.
  AdvanceAnimationCurve() = default;
  AdvanceAnimationCurve(eng::Curve curve, float multiplier);

  // With an asset set, the asset's curve with the asset's own multiplier (this record's
  // multiplier is ignored); otherwise this curve at `time` times the multiplier.
  float Evaluate(float time) const;

  const eng::Curve& Curve() const { return _curve; }
  float Multiplier() const { return _multiplier; }

  ENG_FIELDS(_curve, _multiplier, _curveAsset)

 private:
  eng::Curve _curve;
  float _multiplier = 1;
  eng::AssetRef<CurveAsset> _curveAsset;  // optional
};

}  // namespace Bravik::Tools
