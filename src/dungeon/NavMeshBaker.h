// Bakes the navigation mesh surface of its own object when enabled (levels built without the
// generator, such as the horde arena).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshSurface.h"

namespace LevelGeneration {

class NavMeshBaker final : public eng::Component {
 public:
  ENG_NO_FIELDS()

  // The surface on this object, looked up once.
  eng::NavMeshSurface* Surface();
  void Bake();

  void OnEnable() override { Bake(); }

 private:
  eng::Ref<eng::NavMeshSurface> _surface;
  bool _looked = false;
};

}  // namespace LevelGeneration
