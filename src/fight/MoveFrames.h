// The time-line records a Move is made of, besides its hit windows: particle, marker, indicator,
// speed, self-force and rotation records, projectiles, beams, temporary skills, sounds, and the
// chain links to follow-up moves. Plain authored data; Move answers which are active when.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Math.h"
#include "fight/FrameData.h"
#include "fight/HitFrameData.h"
#include "fight/records/FightEnums.h"
#include "progression/SkillBase.h"

#include <cstdint>

namespace Bravik::FightSystem {

class Move;

struct ParticleFrameData : FrameData {
  eng::TemplateRef _particles;
  bool _attachBodyPart = false;  // parented to `_bodyPart`; otherwise placed at the caster
  bodyPart _bodyPart = bodyPart::Head;
  bool _matchCharacterRotation = false;
  eng::Vec3 _offset{0};
  eng::Vec3 _offsetRotation{0};  // Euler degrees
  ENG_FIELDS_BASE(FrameData, _particles, _attachBodyPart, _bodyPart, _matchCharacterRotation, _offset, _offsetRotation)
};

// A warning marker shown at the weapon.
struct AttackMarkerFrameData : FrameData {
  eng::TemplateRef _particles;
  ENG_FIELDS_BASE(FrameData, _particles)
};

// A ground indicator that fills from 0 to 1 over the range.
struct SpellIndicatorFrameData : FrameRange {
  bool _haveIndicator = false;
  eng::TemplateRef _indicator;
  ENG_FIELDS_BASE(FrameRange, _haveIndicator, _indicator)
};

struct SpeedFrameData : FrameData {
  float _speedChange = 1;  // factor on the advance of move time (and the clip's speed)
  ENG_FIELDS_BASE(FrameData, _speedChange)
};

struct ForcesFrameData : FrameData {
  eng::Vec2 _forces{0};  // x along the caster's forward, y along its up
  bool _resetForces = false;
  ENG_FIELDS_BASE(FrameData, _forces, _resetForces)
};

// The window in which the caster may turn.
struct RotationFrameData : FrameRange {
  bool _instant = true;
  float _speed = 50;
  ENG_FIELDS_BASE(FrameRange, _instant, _speed)
};

struct ProjectileData {
  eng::TemplateRef _prefab;
  float _speed = 1;     // units per second
  float _lifeTime = 1;  // seconds
  int32_t _health = 1;  // collisions before it is destroyed
  bool _hitObstacles = false;
  bool _hitGround = false;
  eng::TemplateRef _destroyEffect;
  eng::TemplateRef _landIndicator;  // placed where the path meets the ground
  AudioData _spawnAudio;
  AudioData _collisionAudio;
  ENG_FIELDS(_prefab, _speed, _lifeTime, _health, _hitObstacles, _hitGround, _destroyEffect, _landIndicator,
             _spawnAudio, _collisionAudio)
};

struct ProjectileFrameData : FrameData {
  ProjectileData _projectile;
  eng::Vec3 _offset{0};          // caster's local space
  eng::Vec3 _rotationOffset{0};  // Euler degrees applied to the firing direction
  bool _lookAtTarget = false;
  bool _spawnAtTarget = false;
  HitFrameData _hitFrames;  // hit data and per-target limits; the window is not consulted
  float _randomness = 0;    // degrees of spread, or units of scatter with `_spawnAtTarget`
  ENG_FIELDS_BASE(FrameData, _projectile, _offset, _rotationOffset, _lookAtTarget, _spawnAtTarget, _hitFrames,
                  _randomness)
};

struct BeamData {
  float _speed = 0;  // units per second the head advances
  eng::TemplateRef _tail;
  eng::TemplateRef _body;
  eng::TemplateRef _head;
  ENG_FIELDS(_speed, _tail, _body, _head)
};

// The beam exists while the move time is in range.
struct BeamFrameData : FrameRange {
  BeamData _beam;
  eng::Vec3 _offset{0};  // caster's local space
  HitFrameData _hitFrames;  // as for projectiles
  ENG_FIELDS_BASE(FrameRange, _beam, _offset, _hitFrames)
};

// A temporary skill granted to the caster for `_duration` seconds.
struct SkillFrameData : FrameData {
  eng::AssetRef<SkillBase> _skill;
  float _duration = 5;  // seconds the granted skill lives
  ENG_FIELDS_BASE(FrameData, _skill, _duration)
};

struct SoundFrameData : FrameData {
  AudioData _audio{1, Bravik::Tools::AdvanceRange(0.9f, 1)};
  ENG_FIELDS_BASE(FrameData, _audio)
};

// One follow-up link, open while the current move's time is in [_minTime, _maxTime].
struct ChainMove {
  bool Contains(float time) const { return _minTime <= time && time <= _maxTime; }

  float _minTime = 0;
  float _maxTime = 0;
  inputType _input = inputType::None;      // pressed to follow up
  inputType _holdInput = inputType::None;  // held instead; None: the link wants a press of `_input`
  eng::AssetRef<Move> _move;
  ENG_FIELDS(_minTime, _maxTime, _input, _holdInput, _move)
};

}  // namespace Bravik::FightSystem
