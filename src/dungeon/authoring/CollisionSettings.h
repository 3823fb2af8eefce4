// One box-shaped collision space of a room: a floor and four walls around a size held by the
// scaler's local scale. The space starts at its container (its rear edge, on the floor) and
// runs `size z` forward; it is `size x` wide and `size y` high.
#pragma once

#include "dungeon/authoring/ColliderSettings.h"
#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng

namespace Bravik::Tools {

class CollisionSettings {
 public:
  static inline const std::string DefaultCollisionName = "Room";

  // --- authored: what the inspector would set
  std::string _name = DefaultCollisionName;
  float _height = 0;
  int32_t _angle = 0;         // slope of the floor in degrees
  int32_t _connectedTo = -1;  // index of the space this one follows; -1 for none
  eng::Vec3 _position{0};     // of the container, in the generator's space
  float _yaw = 0;             // container's turn about the vertical axis, degrees
  eng::Vec3 _size{1};         // the scaler's local scale
  ColliderSettings _floor, _leftWall, _rightWall, _frontWall, _rearWall;
  ENG_FIELDS(_name, _height, _angle, _connectedTo, _position, _yaw, _size, _floor, _leftWall, _rightWall, _frontWall,
             _rearWall)

  // Builds the space's objects around the three given ones (the default five surfaces).
  void Create(eng::SceneObject& container, eng::SceneObject& scaler, eng::SceneObject& connectedContainer);

  // Puts the floor under the bottom holder (layout a) and each wall under its holder: the side
  // walls with layout a, the front and rear walls turned a quarter with layout b.
  void AttachSurfaces(const SidesGapSettings& a, const SidesGapSettings& b);
  void Scale(const eng::Vec3& direction);
  void Angle(int32_t angle) { _angle = angle; }
  void SetPosition(const eng::Vec3& position);
  void NormalizeStructure();
  void DestroySettings();
  void SetLayer(int32_t terrain, int32_t obstacle);

  eng::SceneObject* Container() const { return _container.Get(); }
  eng::Transform* Scaler() const;
  eng::Transform* ConnectedContainer() const;
  ColliderSettings* Surfaces(int i);  // 0 floor, 1 left, 2 right, 3 front, 4 rear
  const ColliderSettings* Surfaces(int i) const { return const_cast<CollisionSettings*>(this)->Surfaces(i); }

 private:
  eng::Ref<eng::SceneObject> _container, _scaler, _connectedContainer;
  eng::Ref<eng::SceneObject> _leftContainer, _rightContainer, _frontContainer, _rearContainer, _bottomContainer;
};

}  // namespace Bravik::Tools
