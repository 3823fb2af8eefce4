// The fighter the fight, control, progression, props and UI tests stand up: an object with a
// capsule, a Character of the given kind and, as asked, a kinematic body and a model with a clip
// player, built in the order the game's templates use.
//
//   Character& c = eng::test::MakeFighter(scene(), kind, {.name = "Hero", .at = {0, 0, 2}, .model = true});
//   c.Owner().SetActive(true);              // or scene().MakeLive(c.Owner()) when built with .live = false
//
// The fighter is left switched off (or not live), so that a test can add components and set
// fields before it wakes.
#pragma once

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"

#include <cstdint>
#include <string>

namespace eng::test {

struct FighterParts {
  std::string name = "Fighter";
  Vec3 at{0};
  int32_t layer = 0;
  Transform* parent = nullptr;
  // False: built as a template builds it, woken by Scene::MakeLive on the finished tree.
  bool live = true;
  // A capsule standing on the object's origin (centre 0, 1, 0; radius 0.5; height 2), else the
  // collider's defaults.
  bool standingCapsule = true;
  bool kinematicBody = true;  // without gravity: the character's own step moves it
  bool model = false;         // a "Model" child holding the clip player
};

inline Bravik::FightSystem::Character& MakeFighter(Scene& scene, const Bravik::FightSystem::CharacterData& kind,
                                                   const FighterParts& parts = {}) {
  SceneObject& o = scene.CreateObject(parts.name, parts.parent, parts.live);
  if (parts.live) o.SetActive(false);
  o.SetLayer(parts.layer);
  o.GetTransform().SetPosition(parts.at);
  CapsuleCollider& capsule = o.AddComponent<CapsuleCollider>();
  if (parts.standingCapsule) {
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2);
  }
  if (parts.kinematicBody) {
    RigidBody& body = o.AddComponent<RigidBody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
  }
  if (parts.model) scene.CreateObject("Model", &o.GetTransform(), parts.live).AddComponent<ClipPlayer>();
  auto& c = o.AddComponent<Bravik::FightSystem::Character>();
  c._data = AssetRef<Bravik::FightSystem::CharacterData>(&kind);
  return c;
}

}  // namespace eng::test
