// Marks an object whose colliders (static boxes and meshes, not triggers, within a layer mask) and
// off-mesh links are walkable input for the navigation mesh. BuildNavMesh() bakes every enabled
// surface together into the one mesh (deferred to the next navigation query or step, so that a
// level whose rooms each ask bakes once).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/physics/Layers.h"

#include <vector>

namespace eng {

struct NavMeshLinkData;

class NavMeshSurface final : public Component {
 public:
  enum class CollectObjects : int32_t { All = 0, Children = 2 };

  void BuildNavMesh();

  const NavMeshBuildSettings& Settings() const { return _settings; }
  void SetSettings(const NavMeshBuildSettings& settings) { _settings = settings; }
  LayerMask Layers() const { return _layerMask; }
  void SetLayers(LayerMask mask) { _layerMask = mask; }
  CollectObjects Collect() const { return _collectObjects; }
  void SetCollect(CollectObjects c) { _collectObjects = c; }

  // Every enabled surface, in enabling order.
  static const std::vector<NavMeshSurface*>& All();

  // The surface's input at the current poses (used by the bake). Colliders already taken by an
  // earlier surface (`taken`) are skipped.
  void Gather(std::vector<Vec3>& vertices, std::vector<int>& indices, std::vector<NavMeshLinkData>& links,
              std::vector<const void*>& taken) const;

  void OnEnable() override;
  void OnDisable() override;

  ENG_FIELDS(_settings, _layerMask, _collectObjects)

 private:
  NavMeshBuildSettings _settings;
  LayerMask _layerMask = kAllLayers;
  CollectObjects _collectObjects = CollectObjects::Children;
};

}  // namespace eng
