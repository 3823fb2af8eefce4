/*
 * Plays one move at a time for its owner. Tick moves `_time` forward and passes it to
 * ProcessFrames, which asks the Move which records are active at that time and carries them out
 * through the owner and the GameManager. A record can stay active over several steps, so the
 * addresses of records already handled are kept, and SetMove clears them for the next move. The
 * hit window is the exception and is tested on each processed step it covers. TickUpdate runs
 * beside this for root motion, and the query methods answer from the same move and time.
 */
#include "fight/MoveInstance.h"

#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/SpellIndicator.h"
#include "fight/BeamInstance.h"
#include "fight/Character.h"
#include "fight/Move.h"

#include <algorithm>
#include <cmath>

namespace Bravik::FightSystem {

namespace {
// Compares addresses, so two records with identical values still count as two and each gets its
// own cast.
template <class T>
bool Contains(const std::vector<const T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

MoveInstance::MoveInstance(Character& owner) : _owner(&owner) {}

float MoveInstance::Duration() const { return _currentMove ? _currentMove->Length() : 0; }

// Share of the clip played: 0.5 s into a 2 s move gives 0.25. The guard avoids a division by zero
// without a move or with an empty clip.
float MoveInstance::Completion() const {
  const float duration = Duration();
  return duration > 0 ? _time / duration : 0;
}

// The reference is cleared even when no manager is there to take the object back, so a repeated
// call does nothing.
void MoveInstance::ReleaseSpellIndicator() {
  if (eng::SpellIndicator* indicator = _spellIndicatorInstance.Get())
    if (GameManager* manager = GameManager::Instance()) manager->Despaw(&indicator->Owner());
  _spellIndicatorInstance = nullptr;
}

void MoveInstance::SetMove(const Move* move) {
  ReleaseSpellIndicator();
  _currentMove = move;
  _time = 0;
  _executing = move != nullptr;
  // Forgets targets along with their counts and cooldowns, so a follow-up move can hit a character
  // the previous move has just struck.
  _hitCharacters.clear();
  _currentHitFrame = nullptr;
  _currentParticleFrame = nullptr;
  _currentSelfForcesFrame = nullptr;
  _teleported = false;
  if (!move) return;
  const SpellIndicatorFrameData& indicator = move->_spellIndicator;
  if (indicator._haveIndicator && indicator._indicator) {
    if (GameManager* manager = GameManager::Instance()) {
      const eng::Template* prefab = indicator._indicator.Get();
      if (eng::SpellIndicator* spawned =
              manager->SpawnSplat(prefab, _owner->GetTransform().Position(), prefab->Rotation())) {
        _spellIndicatorInstance = spawned;
        // Spawned up front but hidden; ProcessFrames shows it once move time reaches the
        // indicator's start.
        spawned->Owner().SetActive(false);
      }
    }
  }
  _castedProjectiles.clear();
  _castedBeams.clear();
  _castedSkills.clear();
  _castedSounds.clear();
  _currentAttackMarker = nullptr;
  _owner->CrossFadeMoveAnimation(move);
}

// Gravity and drag come back on here because TickUpdate switches them off for root-motion moves.
// `_time` and the hit records keep their last values until the next SetMove.
void MoveInstance::Cancel() {
  _owner->ActivateGravity(true);
  _owner->ActivateDrag(true);
  _executing = false;
  _currentMove = nullptr;
  ReleaseSpellIndicator();
}

void MoveInstance::Tick() {
  if (!_executing || !_currentMove) return;
  const Move& move = *_currentMove;
  const float step = eng::Time::FixedDeltaTime();
  // Once the ground trigger's time is reached, move time waits until the owner lands. Only the
  // clock stops: ProcessFrames still runs below with the held time, so an open hit window keeps
  // testing during the fall.
  const bool advances =
      !(move._haveGroundTrigger && move._groundTrigger.Reached(_time) && !_owner->IsGrounded());
  const float speed = move.GetSpeedChange(_time);
  // The animation gets the magnitude only, while `_time` below takes the signed factor, so a
  // negative factor would run move time backwards.
  _owner->SetAnimationSpeed(std::fabs(speed));
  if (advances) {
    if (_owner->AnimationSpeed() == 0) _owner->RestoreAnimationSpeed();
    _time += speed * step;
  } else {
    _owner->SetAnimationSpeed(0);
  }
  // The end is checked before frames are processed. With length 1.0, time 0.99 and an advance of
  // 0.02, the move ends at 1.01 and nothing more is fired in that step.
  if (_time >= move.Length()) {
    Cancel();
    return;
  }
  // Takes the plain step, not the scaled one, so the hit records keep running at normal pace while
  // the move is slowed or held.
  TickHitRecords(_hitCharacters, step);
  ProcessFrames();
}

// Needs a current move; Tick has checked that. A missing manager only skips what has to be spawned
// or looked up.
void MoveInstance::ProcessFrames() {
  const Move& move = *_currentMove;
  Character& owner = *_owner;
  eng::Transform& t = owner.GetTransform();
  GameManager* manager = GameManager::Instance();
  const ParticleFrameData* particle = move.GetParticleFrame(_time);
  const AttackMarkerFrameData* marker = move.GetAttackMarkerFrame(_time);
  const ForcesFrameData* forces = move.GetSelfAppliedForcesFrame(_time);

  // Hit window. Entering a new window resets the hit counts, not the cooldowns.
  if (const HitFrameData* hit = move.GetHitFrameData(_time)) {
    // A change of window is seen by address. `_currentHitFrame` is not cleared in the gap between
    // windows, so only a different window resets the counts.
    if (hit != _currentHitFrame)
      for (auto& [target, record] : _hitCharacters) record.Hits = 0;
    // The origin falls back in steps: the chosen body part, then the body centre, then the
    // character's own position.
    const eng::Transform* from = hit->_hitData._castFromCenter ? owner.BodyCenter() : owner.GetBodyPart(hit->_hitData._bodyPart);
    if (!from) from = owner.BodyCenter();
    const eng::Vec3 point = from ? from->Position() : t.Position();
    // `_hitCollisions` is scratch space shared with the teleport search below, so its contents
    // hold only until the next query.
    hit->OverlapHit(point, _hitCollisions, &owner, _hitCharacters, move._deathType, move._sliceChance, owner.HitsLayer(),
                    _lastHit, false, nullptr);
    _currentHitFrame = hit;
  }

  // Particles: only the latest record reached is spawned.
  if (particle && particle != _currentParticleFrame) {
    if (particle->_particles && manager) {
      // A missing body part falls back to the unattached case, with the offset then measured from
      // the caster.
      eng::Transform* part = particle->_attachBodyPart ? owner.GetBodyPart(particle->_bodyPart) : nullptr;
      eng::Transform* spawned = part ? manager->Spawn(particle->_particles.Get(), *part)
                                     : manager->Spawn(particle->_particles.Get(), t.Position());
      if (spawned) {
        const eng::Transform& reference = part ? *part : t;
        // The world rotation has to be set first, because the offset rotation is multiplied onto
        // the result; the other way round, matching the character would wipe the offset.
        if (particle->_matchCharacterRotation) spawned->SetRotation(t.Rotation());
        spawned->SetPosition(reference.TransformPoint(particle->_offset));
        spawned->SetLocalRotation(spawned->LocalRotation() * eng::Math::Euler(particle->_offsetRotation));
      }
    }
    // Marked as handled even if nothing was spawned, so a failed spawn is not tried again on the
    // next step.
    _currentParticleFrame = particle;
  }

  // Self-applied forces.
  if (forces && forces != _currentSelfForcesFrame) {
    // The reset comes before the new force so that it cannot take away the force this record sets.
    if (forces->_resetForces) owner.ResetForces();
    owner.SetExtraForce(t.Forward() * forces->_forces.x + t.Up() * forces->_forces.y);
    _currentSelfForcesFrame = forces;
  }

  // Several projectiles can be active in the same step, so these records need a list where
  // particles get by with one pointer. The same scheme serves beams, skills and sounds.
  for (const ProjectileFrameData* projectile : move.GetProjectilesFrame(_time)) {
    if (Contains(_castedProjectiles, projectile)) continue;
    owner.FireProjectile(*projectile, move._deathType, move._sliceChance);
    _castedProjectiles.push_back(projectile);
  }

  for (const BeamFrameData* beam : move.GetBeamsFrame(_time)) {
    if (Contains(_castedBeams, beam)) continue;
    // The owner takes over the beam, while the ray buffer stays a member here and is shared
    // between beams.
    owner.AddBeam(std::make_unique<BeamInstance>(*beam, owner, _rayHits, move._deathType, move._sliceChance));
    _castedBeams.push_back(beam);
  }

  for (const SkillFrameData* skill : move.GetSkillsFrame(_time)) {
    if (Contains(_castedSkills, skill)) continue;
    if (const SkillBase* granted = skill->_skill.Get()) granted->GiveTo(owner.Owner(), skill->_duration);
    // Listed even when the skill reference is empty, so it is not looked at again during this
    // move.
    _castedSkills.push_back(skill);
  }

  for (const SoundFrameData* sound : move.GetSoundsFrame(_time)) {
    if (Contains(_castedSounds, sound)) continue;
    sound->_audio.Play(t.Position());
    _castedSounds.push_back(sound);
  }

  // Attack marker at the weapon.
  if (marker && marker != _currentAttackMarker) {
    eng::Transform* holder = owner.WeaponHolder();
    if (holder && marker->_particles && manager)
      if (eng::Transform* spawned = manager->Spawn(marker->_particles.Get(), *holder)) {
        spawned->SetPosition(holder->Position());
        spawned->SetRotation(holder->Rotation());
      }
    _currentAttackMarker = marker;
  }

  // Teleport next to the nearest other character within the radius, once per execution.
  if (!_teleported && move._teleport._value > 0 && move._teleport.Reached(_time)) {
    // Set before the search, so finding nobody also uses up the move's one teleport.
    _teleported = true;
    const int count = eng::Physics::OverlapSphere(t.Position(), move._teleport._value, _hitCollisions,
                                                  static_cast<eng::LayerMask>(owner.HitsLayer()));
    for (int i = 0; i < count && manager; ++i) {
      eng::Collider* collider = _hitCollisions[static_cast<size_t>(i)];
      if (!collider || &collider->Owner() == &owner.Owner()) continue;
      Character* target = manager->GetCharacter(collider);
      if (!target || target == &owner) continue;
      const eng::Vec3 targetPosition = target->GetTransform().Position();
      eng::Vec3 away = t.Position() - targetPosition;
      // With both characters on the same spot `away` stays zero, since normalising it would give
      // invalid numbers.
      if (glm::dot(away, away) > 0) away = glm::normalize(away);
      const float radius = owner.CharacterCollider() ? owner.CharacterCollider()->Radius() : 0.5f;
      owner.FaceAt(targetPosition);
      // Lands two radii from the target on the side the owner came from: owner at x 0, target at x
      // 4 and radius 0.5 give x 3.
      owner.TeleportBody(targetPosition + away * 2.0f * radius);
      break;
    }
  }

  // Spell indicator fills over its range.
  if (eng::SpellIndicator* indicator = _spellIndicatorInstance.Get()) {
    const SpellIndicatorFrameData& range = move._spellIndicator;
    if (_time >= range._start) {
      indicator->Owner().SetActive(true);
      indicator->GetTransform().SetPosition(t.Position());
      // Cones and lines point where the caster faces, as the move will strike.
      indicator->GetTransform().SetRotation(t.Rotation());
      const float span = range._end - range._start;
      // From 0.2 to 0.7, time 0.45 gives 0.5. Past the end `min` holds it at 1, and a range
      // without length shows full at once.
      indicator->SetProgress(span > 0 ? (std::min(_time, range._end) - range._start) / span : 1);
    }
  }
}

// Repeated each frame while such a move runs; Cancel is what turns gravity and drag back on.
void MoveInstance::TickUpdate() {
  if (!_executing || !_currentMove || !_currentMove->_applyRootMotion) return;
  _owner->ActivateGravity(false);
  _owner->ActivateDrag(false);
  _owner->SetExtraBodyMovement(_owner->RootMotionDelta() * _currentMove->_rootMotionForce);
}

// Free without a running move; during one, only inside its input window, and only if that window
// is enabled.
bool MoveInstance::CanMove() const {
  return !_executing || !_currentMove ||
         (_currentMove->_inputControl._enabled && _currentMove->_inputControl.IsInRange(_time));
}

// Wherever moving is allowed turning is too; the rotation window adds further times.
bool MoveInstance::CanRotate() const {
  return CanMove() || (_currentMove && _currentMove->_rotation.IsInRange(_time));
}

// `move` is nulled first, so the caller never reads a leftover from an earlier call when there is
// no current move.
bool MoveInstance::TryDoCombo(inputType input, const Move*& move, const Move* defaultMove, inputType holdInput) const {
  move = nullptr;
  if (!_currentMove) return false;
  return _currentMove->TryGetCombo(input, _time, move, defaultMove, holdInput);
}

bool MoveInstance::CanDoCombo() const { return _executing && _currentMove && _currentMove->CanDoCombo(_time); }

bool MoveInstance::CanDoCombo(inputType input) const {
  return _executing && _currentMove && _currentMove->CanDoCombo(_time, input);
}

// Returns a reference, so the empty case needs the static `kNoInputs` rather than a temporary.
const std::vector<inputType>& MoveInstance::GetComboMoveInput() const {
  if (!_executing || !_currentMove) return kNoInputs;
  return _currentMove->GetComboMoveInput(_time, _owner);
}

}  // namespace Bravik::FightSystem
