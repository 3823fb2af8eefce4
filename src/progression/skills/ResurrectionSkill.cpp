/*
 * Turns a character the caster has killed into a follower of the caster. A confirmed kill starts
 * the wait in Resurrect, Tick counts it down, and Raise revives the target once the delay has
 * passed. `_resurrecting` marks that wait, and the room and boss handlers act differently
 * depending on it. The target stays referenced after it dies again, so Resurrect tests Dead() as
 * well as null to see whether a new one may be taken.
 */
#include "progression/skills/ResurrectionSkill.h"

#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "fight/Health.h"

void ResurrectionSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  caster.OnKillConfirm.Subscribe(this, &ResurrectionSkill::Resurrect);
  // The dungeon's room events, as the generator forwards them to the game manager.
  if (GameManager* manager = GameManager::Instance()) {
    manager->OnBossRoomFinished.Subscribe(this, &ResurrectionSkill::BossFinished);
    manager->OnRoomEntered.Subscribe(this, &ResurrectionSkill::NewRoom);
    // Remembered so that Deactivate unsubscribes from this same manager, even if Instance()
    // returns another one by then.
    _roomEvents = manager;
  }
}

void ResurrectionSkill::Deactivate() {
  Skill::Deactivate();
  if (Character* caster = Caster()) caster->OnKillConfirm.Unsubscribe(this, &ResurrectionSkill::Resurrect);
  // The manager may have gone with its scene; only a live one still holds the handlers.
  if (GameManager* manager = _roomEvents.Get()) {
    manager->OnBossRoomFinished.Unsubscribe(this, &ResurrectionSkill::BossFinished);
    manager->OnRoomEntered.Unsubscribe(this, &ResurrectionSkill::NewRoom);
  }
  _roomEvents = nullptr;
  if (Character* ally = _resurrectedCharacter.Get()) ally->OnDie.Unsubscribe(this, &ResurrectionSkill::OnKillCharacter);
}

void ResurrectionSkill::Resurrect(Character* target) {
  if (!target || _resurrecting) return;
  if (Character* ally = _resurrectedCharacter.Get(); ally && !ally->Dead()) return;
  // With `_chances` at 0.25, a draw of 0.6 gives up and 0.2 goes on; at 1 every draw passes, since
  // draws end at 0.99.
  if (eng::Random::Range(0.f, 0.99f) > _chances) return;
  _resurrectedCharacter = target;
  _resurrecting = true;
  target->OnDie.Subscribe(this, &ResurrectionSkill::OnKillCharacter);
  GameManager* manager = GameManager::Instance();
  const eng::Vec3 position = target->GetTransform().Position();
  if (manager && _startingEffect) manager->Spawn(_startingEffect.Get(), position);
  _killTime = 0;
  if (manager && _resurrectionIndicator)
    _resurrectionIndicatorInstance = manager->Spawn(_resurrectionIndicator.Get(), TopPoint(*target));
}

void ResurrectionSkill::Tick() {
  Character* ally = _resurrectedCharacter.Get();
  if (_resurrecting) {
    _killTime += eng::Time::FixedDeltaTime();
    // Within a hair of the delay counts: steps never sum exactly.
    if (_killTime >= _resurrectionDelay - 1e-4f) Raise();
    return;
  }
  if (ally && _resurrectionIndicatorInstance) _resurrectionIndicatorInstance->SetPosition(TopPoint(*ally));
}

void ResurrectionSkill::Raise() {
  // Cleared before the null check, so a target destroyed during the wait does not block later
  // kills.
  _resurrecting = false;
  Character* ally = _resurrectedCharacter.Get();
  Character* leader = Caster();
  if (!ally) return;
  GameManager* manager = GameManager::Instance();
  if (manager && _resurrectionEffect) {
    const eng::Quat rotation = _startingEffect ? _startingEffect->Rotation() : _resurrectionEffect->Rotation();
    manager->Spawn(_resurrectionEffect.Get(), ally->GetTransform().Position(), rotation);
  }
  ally->Owner().SetActive(true);
  ally->SetEnabled(true);
  ally->Respawn();
  Bravik::FightSystem::Health& health = ally->GetHealth();
  // Set after Respawn so that the fraction has the last word: 0.25 of a maximum of 200 leaves 50.
  health.SetHealth(health.MaxHealth() * _healthRestoration);
  ally->SetLeader(leader);
  if (_teleportationPending && leader) {
    const eng::Transform& anchor = leader->GetTransform();
    const eng::Vec3 point = anchor.Position() + anchor.Forward() * 2.f;
    // Body and navigation agent get the same point, two units in front of the leader, so both
    // agree on where the ally is.
    ally->TeleportBody(point);
    if (auto* agent = ally->GetComponent<eng::NavMeshAgent>()) agent->Warp(point);
  }
}

void ResurrectionSkill::OnKillCharacter(Character* character) {
  // Dropped at each death, so a character raised again later does not hold this handler twice.
  if (character) character->OnDie.Unsubscribe(this, &ResurrectionSkill::OnKillCharacter);
  GameManager* manager = GameManager::Instance();
  if (manager && _resurrectionIndicatorInstance) manager->Despaw(_resurrectionIndicatorInstance.Get());
  _resurrectionIndicatorInstance = nullptr;
}

void ResurrectionSkill::BossFinished() {
  if (_resurrecting) {
    // Tick stops counting, so a boss room finished during the wait leaves the body unraised
    // instead of destroying it.
    _resurrecting = false;
    return;
  }
  Character* ally = _resurrectedCharacter.Get();
  if (!ally) return;
  ally->Kill();
  eng::Engine::Instance().Destroy(ally->Owner());
  _resurrectedCharacter = nullptr;
}

void ResurrectionSkill::NewRoom(std::string_view, LevelGeneration::RoomType) {
  // Only a room change during the wait matters here; Raise reads the flag.
  if (_resurrecting) _teleportationPending = true;
}

eng::Vec3 ResurrectionSkill::TopPoint(const Character& character) const {
  if (eng::Transform* top = character._collisionSettings._topPoint.Get()) return top->Position();
  return character.GetTransform().Position();
}
