// One surface of a collision space (the floor or a wall) in three variants: the full box, a box
// with openings at its sides, and two boxes with an opening between them (in the middle, or
// moved along the wall by `_gapShift` for a doorway off the centre). `_gapType` picks the
// variant in use; only that one is switched on while the surface is enabled.
#pragma once

#include "dungeon/authoring/ColliderPair.h"
#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace eng {
class BoxCollider;
class SceneObject;
class Transform;
}  // namespace eng

namespace Bravik::Tools {

enum class collisionType : int32_t { Floor = 0, Wall = 1 };

class ColliderSettings {
 public:
  enum class gapType : int32_t { None = 0, Sides = 1, Center = 2 };

  ColliderSettings() = default;

  // --- authored
  bool _enabled = false;
  collisionType _collisionType = collisionType::Floor;
  float _relativeSize = 1;  // depth scale: the share of the surface the boxes cover
  int32_t _angle = 0;
  gapType _gapType = gapType::None;
  // Moves the opening between the two boxes from the middle towards the Right box's end, as a
  // share of the surface's length (the Left box grows by twice that, the Right box shrinks).
  float _gapShift = 0;
  ENG_FIELDS(_enabled, _collisionType, _relativeSize, _angle, _gapType, _gapShift)

  // Makes the three variants' objects (dormant until parented).
  void Create(collisionType type, const std::string& name, const eng::Vec3& center, const eng::Vec3& size,
              const ColliderPairSettings& centerGapSettings, bool enabled);
  void SetParent(eng::Transform& parent, const eng::Vec3& offset, const eng::Vec3& rotation,
                 const SidesGapSettings& sidesSettings, const eng::Vec3& centerGapRotation);
  void SetLayer(int32_t layer);
  void Destroy();
  // Depth scales from _relativeSize; only the chosen variant of an enabled surface stays on.
  void NormalizeStructure();

  eng::SceneObject* CollisionObject() const { return _collisionObject.Get(); }
  eng::BoxCollider* Collider() const;
  eng::SceneObject* SidesGapObject() const { return _collisionObjectSidesGap.Get(); }
  const ColliderPair& CenterGap() const { return _collisionObjectCenterGap; }

 private:
  eng::Ref<eng::SceneObject> _collisionObject;
  eng::Ref<eng::SceneObject> _collisionObjectSidesGap;
  ColliderPair _collisionObjectCenterGap;
};

}  // namespace Bravik::Tools
