#include "core/tools/AdvanceAnimationCurve.h"

#include "core/tools/CurveAsset.h"

#include <utility>

namespace Bravik::Tools {
namespace {
// Curve assets may alias other curve assets; a chain longer than this is an authoring loop
// (an asset naming itself), which must not recurse forever.
constexpr int kMaxAssetHops = 8;
}  // namespace

AdvanceAnimationCurve::AdvanceAnimationCurve(eng::Curve curve, float multiplier)
    : _curve(std::move(curve)), _multiplier(multiplier) {}

float AdvanceAnimationCurve::Evaluate(float time) const {
  const AdvanceAnimationCurve* source = this;
  for (int hops = 0; source->_curveAsset && hops < kMaxAssetHops; ++hops) source = &source->_curveAsset->Curve();
  return source->_curve.Evaluate(time) * source->_multiplier;
}

}  // namespace Bravik::Tools
