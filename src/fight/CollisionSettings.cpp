/*
 * Places the two marker points of a character's cast shape, then derives the shape's height and
 * the points' offsets from the body.
 */
#include "fight/CollisionSettings.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Bravik::FightSystem {

eng::Transform& CreateChildPoint(eng::Transform& parent, const char* name, const eng::Vec3& position) {
  eng::Scene* scene = parent.Owner().GetScene();
  eng::Transform& point = scene->CreateObject(name, &parent).GetTransform();
  point.SetPosition(position);
  return point;
}

void CollisionSettings::Setup(eng::Transform& character, const eng::Vec3& bodyPosition) {
  const eng::Vec3 origin = character.Position();
  _topPoint = &CreateChildPoint(character, "CollisionTop", origin + eng::Math::Up * _top);
  _bottomPoint = &CreateChildPoint(character, "CollisionBottom", origin + eng::Math::Up * _bottom);
  // With the default fields this is 0.5 + (1.5 - 0.5) = 1.5.
  _height = _radius + (_topPoint->Position().y - _bottomPoint->Position().y);
  // Stored as body minus point, so subtracting it from a later body position gives the point back.
  _topOffsetBody = bodyPosition - _topPoint->Position();
  _bottomOffsetBody = bodyPosition - _bottomPoint->Position();
}

}  // namespace Bravik::FightSystem
