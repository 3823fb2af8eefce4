/*
 * Lays out one collision space as a set of holder objects, with a floor or wall surface hung below
 * each of five. Create makes the holders and surfaces, AttachSurfaces then puts the surfaces in
 * place and relies on those holders, and NormalizeStructure fits everything to the current size
 * and slope. The scaler is a store for the size: the holders sit beside it under the container, so
 * its scale does not reach them until NormalizeStructure copies it over.
 */
#include "dungeon/authoring/CollisionSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace Bravik::Tools {
namespace {

eng::SceneObject& Holder(const char* name, eng::Transform& parent, const eng::Vec3& position) {
  eng::SceneObject& o = eng::Engine::Instance().ActiveScene().CreateObject(name, &parent);
  o.GetTransform().SetLocalPosition(position);
  return o;
}

}  // namespace

void CollisionSettings::Create(eng::SceneObject& container, eng::SceneObject& scaler, eng::SceneObject& connected) {
  _name = DefaultCollisionName;
  _connectedTo = -1;
  _container = &container;
  _scaler = &scaler;
  _connectedContainer = &connected;
  eng::Transform& c = container.GetTransform();
  scaler.GetTransform().SetParent(&c, false);
  // These offsets suit a space of size 1 centred on the container; NormalizeStructure later moves
  // the front holder to the full length and the rear one to z 0.
  _leftContainer = &Holder("LeftContainer", c, {-0.5f, 0, 0});
  _rightContainer = &Holder("RightContainer", c, {0.5f, 0, 0});
  _frontContainer = &Holder("FrontContainer", c, {0, 0, 0.5f});
  _rearContainer = &Holder("RearContainer", c, {0, 0, -0.5f});
  _bottomContainer = &Holder("BottomContainer", c, {0, 0, 0});

  const ColliderPairSettings none;
  const ColliderPairSettings sideWalls{{0, 0, 0}, {0, 0, 0}, {0, 0, 2}, {0, 180, 0}};
  const ColliderPairSettings endWalls{{0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 180, 0}};
  _floor.Create(collisionType::Floor, "Floor", {0, 0, 0.5f}, {1, 0.1f, 1}, none, true);
  _leftWall.Create(collisionType::Wall, "Left Wall", {0, 0, 0.5f}, {0.5f, 1, 1}, sideWalls, false);
  _rightWall.Create(collisionType::Wall, "Right Wall", {0, 0, 0.5f}, {0.5f, 1, 1}, sideWalls, false);
  _frontWall.Create(collisionType::Wall, "Front Wall", {0, 0, 0}, {0.5f, 1, 1}, endWalls, false);
  _rearWall.Create(collisionType::Wall, "Rear Wall", {0, 0, 0}, {0.5f, 1, 1}, endWalls, false);
}

void CollisionSettings::AttachSurfaces(const SidesGapSettings& a, const SidesGapSettings& b) {
  const eng::Vec3 zero(0), wallOffset(0, 0.5f, 0), quarter(0, 90, 0);
  _floor.SetParent(_bottomContainer->GetTransform(), zero, zero, a, zero);
  _rightWall.SetParent(_rightContainer->GetTransform(), wallOffset, zero, a, zero);
  _leftWall.SetParent(_leftContainer->GetTransform(), wallOffset, zero, a, zero);
  _frontWall.SetParent(_frontContainer->GetTransform(), wallOffset, quarter, b, quarter);
  _rearWall.SetParent(_rearContainer->GetTransform(), wallOffset, quarter, b, quarter);
}

eng::Transform* CollisionSettings::Scaler() const { return _scaler ? &_scaler->GetTransform() : nullptr; }
eng::Transform* CollisionSettings::ConnectedContainer() const {
  return _connectedContainer ? &_connectedContainer->GetTransform() : nullptr;
}

// Callers rely on this order: SetLayer takes index 0 as the floor, and Build copies the authored
// surfaces by it. An index outside 0 to 4 gives null.
ColliderSettings* CollisionSettings::Surfaces(int i) {
  ColliderSettings* all[] = {&_floor, &_leftWall, &_rightWall, &_frontWall, &_rearWall};
  return i >= 0 && i < 5 ? all[i] : nullptr;
}

void CollisionSettings::Scale(const eng::Vec3& direction) {
  if (eng::Transform* s = Scaler()) s->SetLocalScale(s->LocalScale() + direction);
}

void CollisionSettings::SetPosition(const eng::Vec3& position) {
  _position = position;
  if (_container) _container->GetTransform().SetLocalPosition(position);
}

void CollisionSettings::NormalizeStructure() {
  eng::Transform* scaler = Scaler();
  // With the scaler or a holder missing nothing is changed, not even the surfaces.
  if (!scaler || !_leftContainer || !_rightContainer || !_frontContainer || !_rearContainer || !_bottomContainer) return;
  // A size of {4, 3, 6} puts the side holders at x -2 and 2, the rear at z 0 and the front at z 6,
  // with the side walls scaled 3 high and 6 long.
  const eng::Vec3 s = scaler->LocalScale();
  eng::Transform& left = _leftContainer->GetTransform();
  eng::Transform& right = _rightContainer->GetTransform();
  eng::Transform& front = _frontContainer->GetTransform();
  eng::Transform& rear = _rearContainer->GetTransform();
  eng::Transform& bottom = _bottomContainer->GetTransform();
  // 1.
  left.SetLocalPosition({-s.x / 2, 0, 0});
  right.SetLocalPosition({s.x / 2, 0, 0});
  front.SetLocalPosition({0, 0, s.z});
  rear.SetLocalPosition({0, 0, 0});
  bottom.SetLocalRotation(eng::Math::Euler(eng::Vec3(static_cast<float>(-_angle), 0, 0)));
  // 2. Each holder keeps its own scale along its own axis.
  left.SetLocalScale({left.LocalScale().x, s.y, s.z});
  right.SetLocalScale({right.LocalScale().x, s.y, s.z});
  front.SetLocalScale({s.x, s.y, front.LocalScale().z});
  rear.SetLocalScale({s.x, s.y, rear.LocalScale().z});
  // 3. A sloped floor is made longer so that it still reaches the far end.
  const float grow = std::abs(s.z * std::pow(static_cast<float>(std::abs(_angle)), 2.5f) * 3.3e-5f);
  // With 30 degrees and length 4, `grow` is 4 * 30^2.5 * 3.3e-5, about 0.65, so the floor is
  // scaled to 4.65; at 0 degrees nothing is added. The absolute angle makes slopes of either sign
  // grow alike.
  bottom.SetLocalScale({s.x, bottom.LocalScale().y, s.z + grow});
  // A following space attaches at the far end.
  if (eng::Transform* connected = ConnectedContainer()) connected->SetLocalPosition({0, 0, s.z});
  // 4.
  for (int i = 0; i < 5; ++i) Surfaces(i)->NormalizeStructure();
}

void CollisionSettings::DestroySettings() {
  for (int i = 0; i < 5; ++i) Surfaces(i)->Destroy();
  // Both pointers are fetched before the loop runs, so the attachment point goes first: it hangs
  // below the container, and its pointer might be stale once the container is destroyed.
  for (eng::SceneObject* o : {_connectedContainer.Get(), _container.Get()})
    if (o) eng::Engine::Instance().DestroyImmediate(*o);
}

void CollisionSettings::SetLayer(int32_t terrain, int32_t obstacle) {
  _floor.SetLayer(terrain);
  for (int i = 1; i < 5; ++i) Surfaces(i)->SetLayer(obstacle);
}

}  // namespace Bravik::Tools
