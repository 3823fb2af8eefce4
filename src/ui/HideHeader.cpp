/*
 * Switches the header only when its active state would change.
 */
#include "ui/HideHeader.h"

#include "engine/core/SceneObject.h"

namespace Bravik::UI {

void HideHeader::Show(bool show) {
  if (headerBG && headerBG->ActiveSelf() != show) headerBG->SetActive(show);
}

}  // namespace Bravik::UI
