// Builds a model's bones from a rig description when its object wakes, so that a template only
// names the rig: {"type": "RigModel", "_rig": "rigs/hero_knight.json"}. The bones go under a
// "Skeleton" child; an Animator on the same object is rebound to them.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include <string>

namespace eng {

class Rig;

class RigModel : public Component {
 public:
  std::string _rig;  // path of the rig file under content/
  ENG_FIELDS(_rig)

  // Builds the rig's bones unless this object already has a skeleton. False when the rig cannot
  // be loaded.
  bool Build();
  // The "Skeleton" child, or null before Build.
  Transform* Skeleton() const;
  const Rig* GetRig() const { return _loaded; }

  void Awake() override;

 private:
  const Rig* _loaded = nullptr;
};

}  // namespace eng
