// One attack or action of a character, authored as data (content/moves/*.json): its clip and,
// along a time-line in seconds of move time, its hit windows, particles, projectiles, beams,
// sounds, forces, steering windows and follow-up links. Read-only once loaded; the running state
// lives in the character's move instance, which asks these queries every physics step.
//
// The "already reached" queries walk their array from the start and stop at the first record
// still ahead, so those arrays must be sorted by cast time: a record placed after one with a later
// cast time is never reached. Beams are walked while in range, stopping at the first out of range.
// The content check warns about unsorted arrays.
//
// The list queries refill a list owned by the Move and return it: use the result at once, never
// across another query on the same Move.
#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "fight/FrameData.h"
#include "fight/HitFrameData.h"
#include "fight/MoveFrames.h"
#include "fight/records/DeathTypeReference.h"
#include "fight/records/FightEnums.h"

#include <string>
#include <vector>

namespace Bravik::FightSystem {

class Character;

class Move final : public eng::Asset {
 public:
  // Length of the clip in seconds (the move's length); 0 without a clip.
  float Length() const { return _animation ? _animation->Length() : 0; }

  // --- time-line queries, at move time `t`.
  float GetSpeedChange(float t) const;  // 1 when no speed record is reached
  bool IsCastingHit(float t) const;
  const HitFrameData* GetHitFrameData(float t) const;  // first window containing t, in array order
  const ParticleFrameData* GetParticleFrame(float t) const;
  const AttackMarkerFrameData* GetAttackMarkerFrame(float t) const;
  const ForcesFrameData* GetSelfAppliedForcesFrame(float t) const;
  const std::vector<const ProjectileFrameData*>& GetProjectilesFrame(float t) const;
  // Beams in range, walking from the first and stopping at the first one out of range.
  const std::vector<const BeamFrameData*>& GetBeamsFrame(float t) const;
  const std::vector<const SkillFrameData*>& GetSkillsFrame(float t) const;
  const std::vector<const SoundFrameData*>& GetSoundsFrame(float t) const;

  // --- chaining. The first link (in priority order) whose window contains `time` and that is
  // either pressed (`_holdInput` None, `input` equals `_input`) or held (`_holdInput` equals
  // `holdInput`) wins; otherwise a linkable move inside `_linkableRange` takes `defaultMove`.
  bool TryGetCombo(inputType input, float time, const Move*& move, const Move* defaultMove, inputType holdInput) const;
  bool CanDoCombo(float time) const;
  bool CanDoCombo(float time, inputType input) const;
  // The `_input` of every link open at `time`, in link order; just None when none is open.
  const std::vector<inputType>& GetComboMoveInput(float time, const Character* character = nullptr) const;

  // Names of the time-line arrays whose order keeps later records from ever being reached.
  std::vector<std::string> UnsortedArrays() const;

  std::string _id;  // unique; also the name the clip is registered under with the clip player
  eng::AssetRef<eng::AnimationClip> _animation;
  bool _applyRootMotion = false;
  float _rootMotionForce = 1;
  std::vector<HitFrameData> _frames;
  std::vector<ParticleFrameData> _particles;  // sorted by cast time
  bool _haveAttackMarker = false;
  AttackMarkerFrameData _attackMarker;
  SpellIndicatorFrameData _spellIndicator;
  std::vector<SpeedFrameData> _speedChanges;         // sorted by cast time
  std::vector<ForcesFrameData> _selfAppliedForces;   // sorted by cast time
  FrameDataFloat _teleport;  // value: search radius; 0 or less disables
  bool _linkable = false;    // any attack input may start its default move inside `_linkableRange`
  FrameRange _linkableRange;
  bool _haveGroundTrigger = false;
  FrameData _groundTrigger;  // from its cast time, move time only advances while grounded
  std::vector<ChainMove> _chainMoves;  // priority order
  std::vector<ProjectileFrameData> _projectiles;  // sorted by cast time
  std::vector<BeamFrameData> _beams;              // sorted by start time
  std::vector<SkillFrameData> _skills;            // sorted by cast time
  std::vector<SoundFrameData> _sounds;            // sorted by cast time
  bool _armor = false;         // keeps acting when hit: no stun, no push
  bool _invulnerable = false;  // with `_armor`: no health loss either
  RotationFrameData _rotation;
  FrameRangeBool _inputControl;  // window in which the caster may walk
  DeathTypeReference _deathType;  // given to a target this move kills
  float _sliceChance = 0.5f;
  bool _shieldOnly = false;
  bool _disableCharacterCollision = false;
  bool _autoTarget = true;
  float _cooldown = 0;         // seconds; 0 or less: none
  float _idealDistance = 1;    // squared distance; 10000 or more: the AI never picks it
  ENG_FIELDS(_id, _animation, _applyRootMotion, _rootMotionForce, _frames, _particles, _haveAttackMarker, _attackMarker,
             _spellIndicator, _speedChanges, _selfAppliedForces, _teleport, _linkable, _linkableRange,
             _haveGroundTrigger, _groundTrigger, _chainMoves, _projectiles, _beams, _skills, _sounds, _armor,
             _invulnerable, _rotation, _inputControl, _deathType, _sliceChance, _shieldOnly,
             _disableCharacterCollision, _autoTarget, _cooldown, _idealDistance)

 private:
  bool InLinkableWindow(float time) const { return _linkable && _linkableRange.IsInRange(time); }

  mutable std::vector<inputType> _inputs;
  mutable std::vector<const ProjectileFrameData*> _projectileFrames;
  mutable std::vector<const BeamFrameData*> _beamFrames;
  mutable std::vector<const SkillFrameData*> _skillFrames;
  mutable std::vector<const SoundFrameData*> _soundFrames;
};

}  // namespace Bravik::FightSystem
