// A prop that bursts when hit: cut into random pieces once when the scene starts (never at break
// time), it hides its whole mesh on the first hit, throws the pieces along ballistic arcs onto
// the floor, flies its coins to the coin counter, rolls its loot and goes away
// lifetimeAfterBreaking seconds later. Needs a Damageable on the same object. The prop's origin
// is taken to be on the floor: pieces land at its height.
#pragma once

#include "audio/records/AudioData.h"
#include "core/RandomChanceItem.h"
#include "core/tools/AdvanceRange.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "fight/HitFrameData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Bravik::FightSystem {
class Character;
class Damageable;
}  // namespace Bravik::FightSystem

class BreakableObject final : public eng::Component {
 public:
  struct ShatterPiece {
    eng::Ref<eng::SceneObject> gameObject;
    eng::Vec3 pieceCenter{0};        // in the whole mesh's local frame
    eng::Vec3 localForceVector{0};   // launch velocity, local
    eng::Quat onGroundRotation{1, 0, 0, 0};
    float timeToGround = 0;  // seconds
    bool hitGround = false;
    float startHeight = 0;   // the piece centre's height above the prop's origin
    eng::Vec3 startPosition{0};  // local position when the burst began
  };
  struct Plane {
    eng::Vec3 point{0};
    eng::Vec3 normal{0, 1, 0};
  };

  // Cuts `obj` `iterations` levels deep, appending the leaves to the pieces; false when not even
  // the first cut succeeded.
  bool ShatterObject(eng::SceneObject& obj, int32_t iterations, const std::shared_ptr<eng::Material>& crossSection);
  // A plane through a random point within positionLimit of positionOffset, with a random normal.
  static Plane GetRandomPlane(const eng::Vec3& positionOffset, const eng::Vec3& scaleOffset, float positionLimit);
  void PrepareShatteredMesh();
  void Break(Bravik::FightSystem::Character* origin, const Bravik::FightSystem::HitData& hitData);
  void Break();
  void Explode() {}

  // Seconds for a body launched upwards at `vy` from height `h` to reach height 0 under gravity
  // `gravityY` (< 0).
  static float TimeToGround(float vy, float h, float gravityY);

  bool Exploding() const { return exploding; }
  bool Broken() const { return _broken; }
  const std::vector<ShatterPiece>& ShatterPieces() const { return shatterPieces; }
  eng::SceneObject* PiecesParent() const { return piecesParent.Get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Bravik::Tools::AdvanceRange coinsToAdd{0, 10};  // both ends included
  int32_t _lootTries = 1;
  eng::AssetRef<Bravik::Tools::RandomChanceItem> _loot;
  eng::Vec3 _spawnOffset{0};  // loot spawn point, local
  float lifetimeAfterBreaking = 8;  // seconds
  eng::ObjectRef<eng::SceneObject> originalMesh;
  int32_t iterations = 3;  // up to 2^iterations pieces
  eng::AssetRef<eng::Material> crossSectionMat;
  eng::Vec2 impulseMinMax{1, 1};
  eng::Vec3 gravity{0, -9.81f, 0};  // of the pieces, local
  eng::AssetRef<AudioDataAsset> breakingSoundAsset;
  ENG_FIELDS(coinsToAdd, _lootTries, _loot, _spawnOffset, lifetimeAfterBreaking, originalMesh, iterations,
             crossSectionMat, impulseMinMax, gravity, breakingSoundAsset)

 private:
  void MovePieces(float dt);

  eng::Ref<Bravik::FightSystem::Damageable> _damageable;
  eng::Ref<eng::SceneObject> piecesParent;
  std::vector<eng::Ref<eng::SceneObject>> pieces;
  std::vector<ShatterPiece> shatterPieces;
  bool exploding = false;
  bool _broken = false;
  float explTimer = 0;
  uint64_t _damageToken = 0;
};
