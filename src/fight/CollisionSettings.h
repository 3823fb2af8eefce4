// The character's cast shape: two spheres of `_radius` at heights `_top` and `_bottom` above its
// origin, and the step it may climb or be glued down. Authored per character; the points and
// offsets are computed once when the character is created.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

namespace Bravik::FightSystem {

// A new child object of `parent` named `name`, placed at world `position`: the marker points a
// character keeps.
eng::Transform& CreateChildPoint(eng::Transform& parent, const char* name, const eng::Vec3& position);

struct CollisionSettings {
  eng::ObjectRef<eng::RigidBody> _body;  // found on the character when not given
  float _top = 1.5f;     // height of the upper cast sphere's centre above the origin
  float _bottom = 0.5f;  // height of the lower cast sphere's centre above the origin
  float _radius = 0.5f;
  float _stepHeight = 0.3f;
  float _stepLength = 0.1f;
  ENG_FIELDS(_body, _top, _bottom, _radius, _stepHeight, _stepLength)

  // Computed by Setup.
  float _height = 0;
  eng::Vec3 _topOffsetBody{0};
  eng::Vec3 _bottomOffsetBody{0};
  eng::Ref<eng::Transform> _topPoint;
  eng::Ref<eng::Transform> _bottomPoint;

  // Creates the "CollisionTop" and "CollisionBottom" points under `character` and the offsets
  // from the body; `bodyPosition` is where the body is now.
  void Setup(eng::Transform& character, const eng::Vec3& bodyPosition);
  // Where the cast spheres are when the body stands at `bodyPosition`.
  eng::Vec3 TopPoint(const eng::Vec3& bodyPosition) const { return bodyPosition - _topOffsetBody; }
  eng::Vec3 BottomPoint(const eng::Vec3& bodyPosition) const { return bodyPosition - _bottomOffsetBody; }
};

}  // namespace Bravik::FightSystem
