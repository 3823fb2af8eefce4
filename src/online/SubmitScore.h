// The score popup: shows one of two sets of its objects by the stored "isTournamentClicked", and
// posts the stored "TournamentScore" through the backend's best-score rule.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"

#include <vector>

class SubmitScore final : public eng::Component {
 public:
  std::vector<eng::ObjectRef<eng::SceneObject>> gos_PopUp;  // five objects: 0..2 and 3..4
  ENG_FIELDS(gos_PopUp)

  void PostScore();
  void OnEnable() override;
};
