// Authoring component on a room template: makes, sizes and layers the invisible collision boxes
// of the room's walkable floor, its walls and its props, so that nobody places them by hand.
// Nothing in play calls it: the collision tool (tools/collisiongen) reads the authored spaces
// and props of a room file, builds them with the operations below and writes the resulting
// colliders back into the file as plain children of the generator's object; --check reports a
// room whose stored colliders no longer match its description. The object is tagged
// "EditorOnly".
#pragma once

#include "dungeon/authoring/CollisionSettings.h"
#include "dungeon/authoring/PropCollider.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class BoxCollider;
class CapsuleCollider;
class Mesh;
}  // namespace eng

namespace Bravik::Tools {

enum class layoutType : int32_t { FloorOnly = 0, LeftWall = 1, RightWall = 2, BothWalls = 3 };

class CollisionGenerator final : public eng::Component {
 public:
  static inline const std::string DefaultCollisionName = CollisionSettings::DefaultCollisionName;

  // --- authored description (what an inspector would have set)
  std::vector<CollisionSettings> _colliders;
  std::vector<PropCollider> _props;
  int32_t _terrainLayer = 8;
  int32_t _obstacleLayer = 10;
  ENG_FIELDS(_colliders, _props, _terrainLayer, _obstacleLayer)

  const std::vector<CollisionSettings>& Colliders() const { return _built; }
  const std::vector<PropCollider>& Props() const { return _builtProps; }

  // Adds a space with the default surfaces (floor on, walls off) under the generator.
  CollisionSettings& AddCollisionSettings();
  void RemoveCollisionSettings(int index);
  PropCollider& AddProp();
  PropCollider& AddProp(const eng::Vec3& position, const eng::Vec3& rotation, bool localPosition,
                        eng::BoxCollider* boxCollider, eng::CapsuleCollider* capsuleCollider);
  void RemoveProp(int index);
  void ClearAll();
  void SetLayers(int32_t terrain, int32_t obstacle);
  void NormalizeStructure();
  eng::Vec3 GetCollisionScale(int id) const;
  void ScaleCollision(int id, const eng::Vec3& size);
  static eng::Vec3 NormalsCollider(const eng::Vec3& size);

  // Builds every authored space and prop (replacing anything built before), as the inspector
  // would: add, place, size, slope, surfaces, gaps; then normalise and layer.
  void Build();

  void OnEnable() override;

 private:
  std::vector<CollisionSettings> _built;
  std::vector<PropCollider> _builtProps;
};

}  // namespace Bravik::Tools
