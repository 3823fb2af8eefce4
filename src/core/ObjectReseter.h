// Clears its object's trail when the object is returned to its pool, so that a reused copy
// does not draw a streak from where it was before.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace eng {
class TrailRenderer;
}

class ObjectReseter final : public eng::Component {
 public:
  void Awake() override;
  void OnDisable() override;
  ENG_NO_FIELDS()

 private:
  eng::TrailRenderer* _trailRenderer = nullptr;
};
