/*
 * Folds the active groups on a transform and its ancestors into one state.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

#include <vector>

namespace eng {

CanvasGroup::State CanvasGroup::Of(const Transform& start) {
  State s;
  std::vector<CanvasGroup*> groups;
  for (const Transform* t = &start; t; t = t->Parent()) {
    groups.clear();
    t->Owner().GetComponents(groups);
    bool stop = false;
    for (const CanvasGroup* g : groups) {
      if (!g->IsActiveAndEnabled()) continue;
      s.alpha *= g->_alpha;
      s.interactable = s.interactable && g->_interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->_blocksRaycasts;
      stop = stop || g->_ignoreParentGroups;
    }
    // Checked after all groups on this object are applied. Alpha 0.5 under a parent's 0.5 gives
    // 0.25, or 0.5 if the lower group ignores its parents.
    if (stop) break;
  }
  return s;
}

}  // namespace eng
