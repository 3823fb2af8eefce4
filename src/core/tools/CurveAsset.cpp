/*
 * Hands evaluation to the held curve, which may follow another asset.
 */
#include "core/tools/CurveAsset.h"

namespace Bravik::Tools {

float CurveAsset::Evaluate(float time) const { return _curve.Evaluate(time); }

}  // namespace Bravik::Tools
