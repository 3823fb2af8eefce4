/*
 * Reapplies the authored offsets to the object's own rectangle on every Update, so a change made
 * to them at run time shows by itself.
 */
#include "tutorial/HighlightUIHelper.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Bravik::Tutorial {

void HighlightUIHelper::Awake() { rect = GetComponent<eng::RectTransform>(); }

void HighlightUIHelper::Update() {
  eng::RectTransform* r = rect.Get();
  if (!r) return;
  r->SetOffsetMin({offsetMinMax.x, offsetMinMax.y});
  r->SetOffsetMax({offsetMinMax.z, offsetMinMax.w});
}

}  // namespace Bravik::Tutorial
