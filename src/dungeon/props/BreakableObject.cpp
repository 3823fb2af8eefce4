/*
 * Swaps a whole prop for pre-cut pieces on its first hit and moves those pieces by its own
 * arithmetic rather than by physics bodies. Start cuts the mesh and stores for each piece a launch
 * direction, a landing rotation and a height; Break turns the direction into a velocity, works out
 * the landing time and pays out coins and loot; Update then steps the pieces until they land.
 * `shatterPieces` carries the data between these stages, so PrepareShatteredMesh has to run before
 * Break for pieces to appear.
 */
#include "dungeon/props/BreakableObject.h"

#include "dungeon/props/CoinPicker.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "dungeon/props/PropLooks.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshSlicer.h"
#include "fight/Damageable.h"

#include <algorithm>
#include <cmath>
#include <vector>

using Bravik::FightSystem::Character;
using Bravik::FightSystem::Damageable;
using Bravik::FightSystem::HitData;

using props::RendererCenter;

namespace {

// A broken prop blocks nothing: its pieces carry no colliders.
void DisableColliders(eng::SceneObject& object) {
  std::vector<eng::Collider*> colliders;
  object.GetComponentsInChildren(colliders, true);
  for (eng::Collider* collider : colliders) collider->SetEnabled(false);
}

}  // namespace

void BreakableObject::Awake() {
  _damageable = GetComponent<Damageable>();
  if (Damageable* damageable = _damageable.Get())
    _damageToken = damageable->OnDamage.Subscribe([this](Character* origin, const HitData& hit) { Break(origin, hit); });
}

// The subscribed callback captures `this`, so it must not outlive the component.
void BreakableObject::OnDestroy() {
  if (Damageable* damageable = _damageable.Get(); damageable && _damageToken) damageable->OnDamage.Unsubscribe(_damageToken);
  _damageToken = 0;
}

void BreakableObject::Start() { PrepareShatteredMesh(); }

float BreakableObject::TimeToGround(float vy, float h, float gravityY) {
  if (gravityY >= 0) return 0;  // nothing pulls it down: it never lands
  // Solves h + vy*t + gravityY*t*t/2 = 0 for the later time. With vy 1, h 1 and gravity -9.81,
  // `root` is about 4.54 and the result about 0.56 s. A start too far below the floor to rise to
  // it makes the term negative; the clamp then yields the time of the highest point.
  const float root = std::sqrt(std::max(0.f, vy * vy - 2 * gravityY * h));
  return (-vy - root) / gravityY;
}

BreakableObject::Plane BreakableObject::GetRandomPlane(const eng::Vec3& positionOffset, const eng::Vec3&,
                                                       float positionLimit) {
  // The cuts are looks only: their draws come from the cosmetic stream.
  eng::RandomStream& random = eng::Random::Cosmetic();
  Plane plane;
  plane.point = positionOffset + random.InsideUnitSphere() * positionLimit;
  const eng::Vec3 n = random.InsideUnitSphere();
  // A vector this short has no reliable direction to normalise, so up is used.
  plane.normal = eng::Math::SqrMagnitude(n) > 1e-8f ? glm::normalize(n) : eng::Math::Up;
  return plane;
}

// True means `obj` was replaced by its halves, so the recursive caller destroys it. Depth 0
// returns false and leaves the object as a finished piece.
bool BreakableObject::ShatterObject(eng::SceneObject& obj, int32_t depth,
                                    const std::shared_ptr<eng::Material>& crossSection) {
  if (depth < 1) return false;
  const eng::Vec3 position = obj.GetTransform().Position();
  const eng::Vec3 scale = obj.GetTransform().LocalScale();
  eng::MeshSlicer::Hulls hulls;
  for (int attempt = 0; attempt < 2 && !hulls; ++attempt) {
    const Plane plane = GetRandomPlane(position, scale, 0.5f);
    hulls = eng::MeshSlicer::Slice(obj, plane.point, plane.normal, crossSection);
  }
  // Two failed planes use up one level, then the same object is tried again, so fewer pieces may
  // result.
  if (!hulls) return ShatterObject(obj, depth - 1, crossSection);
  for (eng::SceneObject* hull : {hulls.upper, hulls.lower}) {
    // Halves are listed before they are cut further. At depth 3 with all cuts succeeding, 2 + 4 +
    // 8 = 14 entries are added and 6 of those objects are destroyed, leaving 8;
    // PrepareShatteredMesh drops the dead entries.
    pieces.emplace_back(hull);
    if (ShatterObject(*hull, depth - 1, crossSection)) eng::Engine::Instance().DestroyImmediate(*hull);
  }
  return true;
}

void BreakableObject::PrepareShatteredMesh() {
  if (eng::SceneObject* previous = piecesParent.Get()) eng::Engine::Instance().DestroyImmediate(*previous);
  piecesParent.Reset();
  shatterPieces.clear();
  eng::SceneObject* whole = originalMesh.Get();
  if (!whole) return;

  eng::Transform& self = GetTransform();
  const eng::Vec3 position = self.Position();
  const eng::Quat rotation = self.Rotation();
  const eng::Vec3 scale = self.LocalScale();
  // With the prop at the origin, unturned and at scale 1, a piece's world height is its height
  // above the prop's origin. The old pose is put back once the pieces are measured.
  self.SetPosition(eng::Vec3(0));
  self.SetRotation(eng::Quat(1, 0, 0, 0));
  self.SetLocalScale(eng::Vec3(1));

  pieces.clear();
  const std::shared_ptr<eng::Material> crossSection = props::MaterialOr(crossSectionMat.Get(), {0.8f, 0.7f, 0.55f, 1});
  ShatterObject(*whole, iterations, crossSection);

  eng::SceneObject& holder = Owner().GetScene()->CreateObject("Shattered pieces", &self);
  holder.GetTransform().SetLocalPosition(eng::Vec3(0));
  holder.GetTransform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
  piecesParent = &holder;

  std::erase_if(pieces, [](const eng::Ref<eng::SceneObject>& piece) { return !piece; });

  const eng::Transform& wholeTransform = whole->GetTransform();
  const eng::Vec3 c = RendererCenter(*whole);
  const eng::Quat groundTurn = eng::Math::LookRotation(-eng::Math::Up, -eng::Math::Right);
  for (const eng::Ref<eng::SceneObject>& ref : pieces) {
    eng::SceneObject& piece = *ref.Get();
    piece.GetTransform().SetParent(&holder.GetTransform(), true);
    const eng::Vec3 p = RendererCenter(piece);
    // Outwards from the middle and up, so the burst throws the pieces apart.
    const eng::Vec3 away = eng::Math::SqrMagnitude(p - c) > 1e-8f ? glm::normalize(p - c) : eng::Vec3(0);
    // A piece straight to the side, away = {1, 0, 0}, leaves at 45 degrees, about {0.71, 0.71, 0}.
    // The length is 1, so Break's random factor becomes the speed.
    const eng::Vec3 direction = eng::Math::Normalized(away + eng::Math::Up);
    ShatterPiece entry;
    entry.gameObject = &piece;
    entry.localForceVector = wholeTransform.InverseTransformDirection(direction);
    entry.onGroundRotation = eng::Math::LookRotation(direction, eng::Math::Up) * groundTurn;
    entry.pieceCenter = wholeTransform.InverseTransformPoint(p);
    entry.startHeight = p.y;  // the prop stands at the origin now
    shatterPieces.push_back(entry);
  }

  self.SetPosition(position);
  self.SetRotation(rotation);
  self.SetLocalScale(scale);
  holder.SetActive(false);
}

void BreakableObject::Break(Character*, const HitData&) { Break(); }

void BreakableObject::Break() {
  // Several hits can land in one step; the prop bursts once.
  if (_broken) return;
  _broken = true;
  if (eng::SceneObject* whole = originalMesh.Get()) whole->SetActive(false);
  if (eng::SceneObject* holder = piecesParent.Get()) holder->SetActive(true);
  DisableColliders(Owner());
  // Destruction is delayed so that the pieces can fly; they hang below this object and share its
  // lifetime.
  eng::Destroy(Owner(), lifetimeAfterBreaking);
  exploding = true;
  explTimer = 0;

  eng::RandomStream& looks = eng::Random::Cosmetic();
  for (ShatterPiece& piece : shatterPieces) {
    // Scales the stored direction in place, which the `_broken` guard keeps to once. The landing
    // time comes after, as it depends on the final vertical speed.
    piece.localForceVector *= looks.Range(impulseMinMax.x, impulseMinMax.y);
    piece.timeToGround = TimeToGround(piece.localForceVector.y, piece.startHeight, gravity.y);
    piece.hitGround = false;
    if (eng::SceneObject* object = piece.gameObject.Get()) piece.startPosition = object->GetTransform().LocalPosition();
  }

  const eng::Vec3 coinsFrom = originalMesh ? originalMesh->GetTransform().Position() : GetTransform().Position();
  const int32_t coins = coinsToAdd.GetRandomInt();
  if (CoinPicker* picker = CoinPicker::Instance())
    picker->Pickup(coinsFrom, coins);
  else
    CoinPicker::AddCoins(coins);

  if (const AudioDataAsset* sound = breakingSoundAsset.Get()) sound->AudioData().Play();

  if (const Bravik::Tools::RandomChanceItem* loot = _loot.Get()) {
    const eng::Vec3 point = GetTransform().TransformPoint(_spawnOffset);
    // A try may yield no item, so 3 tries drop between 0 and 3 items.
    for (int32_t i = 0; i < _lootTries; ++i)
      if (const InventoryItem* item = loot->GetRandomItem()) item->Drop(point, eng::Random::InsideUnitSphere() * 3.f);
  }
}

void BreakableObject::Update() {
  if (exploding) MovePieces(eng::Time::DeltaTime());
}

void BreakableObject::MovePieces(float dt) {
  explTimer += dt;
  for (ShatterPiece& piece : shatterPieces) {
    eng::SceneObject* object = piece.gameObject.Get();
    if (piece.hitGround || !object) continue;
    eng::Transform& t = object->GetTransform();
    // The step uses the old velocity and gravity is added afterwards: at 0.7 upwards and dt 0.02
    // the piece rises 0.014, then slows to about 0.50.
    const eng::Vec3 position = t.LocalPosition() + piece.localForceVector * dt;
    t.SetLocalPosition(position);
    piece.localForceVector += gravity * dt;
    // Share of the flight gone by: 0.25 s of 0.5 s gives 0.5, half the landing rotation. A landing
    // time of 0 gives the full turn at once.
    const float turn = piece.timeToGround > 0 ? explTimer / piece.timeToGround : 1;
    t.SetLocalRotation(glm::slerp(eng::Quat(1, 0, 0, 0), piece.onGroundRotation, turn));
    // Landed once the piece's centre is back at the prop's floor level.
    if (piece.startHeight + (position.y - piece.startPosition.y) <= 0) piece.hitGround = true;
  }
}
