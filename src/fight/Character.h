// The fighting actor: the hero, every enemy, boss and ally. Owns its run-time fight state
// (health component, move instance, stats, team, hit-reaction state, move cooldowns, inventory,
// live projectiles and beams) and decides what happens when it attacks, is hit, dies, respawns or
// is revived. Driven by a controller through Move, Attack and Interact, and by the game manager's
// managed loop (most of it in the physics step). Also its looks: clips under fixed names, the
// held weapon and its stance, skin swaps, footsteps, model shake and physics freeze.
// Temporary skills live beside it (the skill library's CharacterSkills); moves grant them
// through SkillBase.
#pragma once

#include "core/IUpdateable.h"
#include "core/tools/Timer.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "fight/CharacterData.h"
#include "fight/CharacterMovement.h"
#include "fight/CollisionSettings.h"
#include "fight/HitFrameData.h"
#include "fight/IHealthOwner.h"
#include "fight/ModelSkin.h"
#include "fight/MoveInstance.h"
#include "fight/records/AnimationSetting.h"
#include "fight/records/CharacterStats.h"
#include "fight/records/DeathTypeReference.h"
#include "fight/records/FightEnums.h"
#include "fight/records/TeamSettingsReference.h"
#include "progression/ArmorItem.h"
#include "progression/Inventory.h"
#include "progression/InventoryOwner.h"
#include "progression/WeaponItem.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Animator;
class CapsuleCollider;
class ClipPlayer;
class Collider;
class Template;
}  // namespace eng

namespace Bravik::FightSystem {

class BeamInstance;
class Health;
class Move;
class ProjectileInstance;
struct ProjectileFrameData;

// Move (the steering command) hides the Move asset inside the class: name it FightSystem::Move.
class Character final : public eng::Component, public IUpdateable, public IHealthOwner, public InventoryOwner {
 public:
  // The only kind of equipment with a model.
  enum class equipmentType : int32_t { Weapon = 0 };

  // Equipped on every respawn.
  struct EquipmentSet {
    eng::AssetRef<WeaponItem> _weapon;
    eng::AssetRef<ArmorItem> _shoulder;
    eng::AssetRef<ArmorItem> _gauntlet;
    eng::AssetRef<ArmorItem> _leg;
    ENG_FIELDS(_weapon, _shoulder, _gauntlet, _leg)
  };

  // Values are fixed (stored as integers). Moves are tracked by the running move, not here.
  enum class state : int32_t {
    Idle = 0,
    Walking = 1,
    Jumping = 2,
    Hurt = 3,
    Knockback = 4,
    Knockup = 5,
    Down = 6,
    Standing = 7,
    Attacking = 8,
    Pickingup = 9
  };

  struct BodyPart {
    std::string _name;                  // bone name; found on the model when no transform is given
    eng::ObjectRef<eng::Transform> _position;
    ENG_FIELDS(_name, _position)
  };

  struct Cooldown {
    float _totalTime = 0;
    float Timer = 0;  // seconds left; counts down past 0
  };

  // --- queries
  bool IsGrounded() const { return _grounded; }
  const eng::Vec3& Velocity() const { return _velocity; }
  eng::Transform* BodyCenter() const { return _bodyCenter.Get(); }
  int32_t HitsLayer() const { return _hitsLayer; }
  int32_t GroundLayer() const { return _groundLayer; }
  int32_t CollisionLayer() const { return _collisionLayer; }
  const CharacterData* Data() const { return _data.Get(); }
  const CharacterStats& OverallStats() const { return _overallStats; }
  const CharacterStats& ExtraStats() const { return _extraStats; }
  eng::Transform* WeaponHolder() const { return _weaponHolder.Get(); }
  eng::CapsuleCollider* CharacterCollider() const;
  Character* Leader() const { return _leader.Get(); }
  bool HaveLeader() const { return _haveLeader; }
  bool DamageProtection() const { return _damageProtection; }
  void SetDamageProtection(bool on) { _damageProtection = on; }
  bool AutoTarget() const { return _autoTarget; }
  void SetAutoTarget(bool on) { _autoTarget = on; }
  // Creates the health component first when needed: unit health for unit data, else generic.
  Health& GetHealth();
  // Index of the team reference; -1 without one.
  int32_t Team() const { return _team._index; }
  state State() const { return _state; }
  bool Stunned() const { return _state >= state::Hurt && _state <= state::Standing; }
  bool Invincibility() const { return _invincibility.Running(); }
  bool HaveArmor() const;
  bool HaveInvulnerability() const;
  bool DeadStatic() const { return _deadGroundTime >= _deathDeactivationDelay; }
  bool Dead() const;
  bool Sliced() const { return _sliced; }
  const DeathTypeReference& FinalDeathType() const { return _finalDeathType; }
  // The transform of the body-part entry at min(part, count - 1); null without entries.
  eng::Transform* GetBodyPart(bodyPart part) const;
  eng::ClipPlayer* GetClipPlayer() const;

  // --- the running move
  FightSystem::MoveInstance& MoveInstance() { return _moveInstance; }
  const FightSystem::MoveInstance& MoveInstance() const { return _moveInstance; }
  bool MoveExecuting() const { return _moveInstance.Executing(); }
  const FightSystem::Move* RunningMove() const { return _moveInstance.Executing() ? _moveInstance.CurrentMove() : nullptr; }
  float MoveTime() const { return _moveInstance.Lifetime(); }
  void CancelMove() { _moveInstance.Cancel(); }

  // --- projectiles and beams the character's moves left behind
  // From the local point of the record's offset along the forward (towards a target in front when
  // the record looks at or spawns at targets); taken from the projectile pool.
  void FireProjectile(const ProjectileFrameData& projectile, DeathTypeReference deathType, float sliceChance);
  // From `spawnPoint` + the offset in world axes; always a new instance.
  void FireProjectile(const ProjectileFrameData& projectile, DeathTypeReference deathType, float sliceChance,
                      const eng::Vec3& spawnPoint);
  void AddProjectile(ProjectileInstance* projectile);
  void RemoveProjectile(ProjectileInstance* projectile);
  void AddBeam(std::unique_ptr<BeamInstance> beam);
  void RemoveBeam(BeamInstance* beam);
  const std::vector<ProjectileInstance*>& Projectiles() const { return _projectiles; }
  const std::vector<std::unique_ptr<BeamInstance>>& Beams() const { return _beams; }

  // --- inventory and equipment
  ::Inventory& Inventory() { return *_inventory; }
  const ::Inventory& Inventory() const { return *_inventory; }
  eng::Vec3 DropPosition() const override;
  void SetWeaponVisual(eng::SceneObject* instance, const eng::Vec3& positionOffset, const eng::Quat& rotation,
                       float scale, int32_t stance) override {
    SetEquipmentVisual(instance, equipmentType::Weapon, positionOffset, rotation, scale, stance);
  }
  // Replaces the held model by `instance` (placed by the offsets on the weapon holder) and applies
  // the stance: 1.. picks an override stance of the data (the last one when beyond), 0 the data's
  // own idle, walk, first attack and footsteps.
  void SetEquipmentVisual(eng::SceneObject* instance, equipmentType type, const eng::Vec3& positionOffset,
                          const eng::Quat& rotationOffset, float scale, int32_t stance);
  eng::Transform* WeaponHolderItemInstance() const { return _weaponHolderItemInstance.Get(); }
  const std::vector<float>& FootStepFrames() const { return _footStepFrames; }

  // --- looks
  // Replaces the model under the clip player's object by a copy of `skin`, keeping the weapon on
  // the bone of the same name (or a hand) and the body parts on their bones.
  void SetSkin(const eng::Template& skin);
  void Shake(float amount, float duration);
  bool Shaking() const { return _shakeIsRunning; }
  void FreezePhysics(float time);
  void CrossFadeMoveAnimation(const FightSystem::Move* move);
  void RefreshAnimator();
  // The animator's global speed (1 without a clip player).
  float AnimationSpeed() const;
  void SetAnimationSpeed(float speed);
  // Gives the current clip its registered speed back.
  void RestoreAnimationSpeed();
  // The animator's root displacement of this frame.
  eng::Vec3 RootMotionDelta() const;

  // --- commands
  void Attack(inputType input);
  void HoldAttackInput(inputType hold) { _holdAttackInput = hold; }
  void Damage(Character* origin, const HitData& hit, DeathTypeReference deathType, float sliceChance);
  void Die(DeathTypeReference deathType, float sliceChance);
  void Kill() { Die(DeathTypeReference(0), 0); }
  void KillConfirm(Character* target);
  void Respawn();
  void Revive();
  void SetTeam(const TeamSettingsReference& team);
  void SetTeam(int32_t teamId) { SetTeam(TeamSettingsReference(teamId)); }
  void SetLeader(Character* leader);
  void SetStats(const CharacterStats& stats);
  void AddStats(const CharacterStats& stats) { AddStats(stats, false); }
  void AddStats(const CharacterStats& stats, bool heal);
  void RemoveStats(const CharacterStats& stats);
  void UpdateStats() override;
  const FightSystem::Move* GetMove(inputType input) const;
  int32_t GetAttackInput(const FightSystem::Move* move) const;
  bool HaveMove(const FightSystem::Move* move) const;
  const Cooldown* GetMoveCooldown(const FightSystem::Move* move) const;
  bool MoveIsReady(const FightSystem::Move* move) const;
  void AddAttackMove(const FightSystem::Move* move);
  void SetAttackMove(const FightSystem::Move* move, int32_t id);
  void SetAttackMoves(const FightSystem::Move* move1, const FightSystem::Move* move2, const FightSystem::Move* move3);
  void ClearAttackMoves();
  void Interact();
  void SetPickState();
  void ActivateShield(bool on);
  void BreakShield() override;
  void Deactivate();
  // Extra force and vertical velocity become zero.
  void ResetForces();
  void ActivateGravity(bool on);
  void ActivateDrag(bool on);
  // Turns about the vertical axis to face `target` at once, whatever the state.
  void FaceAt(const eng::Vec3& target);

  // --- movement (the kinematic controller runs it; see CharacterMovement)
  // Steer and turn; the controller calls it every frame.
  void Move(const eng::Vec2& direction) { _movement.Move(*this, direction); }
  // Zero when stunned or dead; else the horizontal unit direction (x, z) towards `point`.
  eng::Vec2 GetMoveInput(const eng::Vec3& point) const { return _movement.GetMoveInput(*this, point); }
  void SetRotation(const eng::Quat& rotation, bool instant, float speedMultiplier, bool forced) {
    _movement.SetRotation(*this, rotation, instant, speedMultiplier, forced);
  }
  // Turns with the running move's rotation rules (slowly at speed 1 without a move), never forced.
  void LookAt(const eng::Vec3& target);
  void LookAt(const eng::Vec3& target, bool instant, bool forced) { LookAt(target, instant, 1, forced); }
  void LookAt(const eng::Vec3& target, bool instant, float speed, bool forced) {
    _movement.LookAt(*this, target, instant, speed, forced);
  }
  // Places the character at `point` at once; the next movement step is skipped.
  void TeleportBody(const eng::Vec3& point) { _movement.Teleport(*this, point); }
  // A push: a displacement per physics step that drag decays; it replaces the push under way.
  void SetExtraForce(const eng::Vec3& force) { _extraForce = force; }
  // A displacement for the next physics step only (root motion); it replaces one not yet used.
  void SetExtraBodyMovement(const eng::Vec3& movement) { _extraBodyMovement = movement; }
  eng::Transform* BodyBottom() const { return _movement.BodyBottom(); }
  const CharacterMovement& Movement() const { return _movement; }

  // --- clips under their fixed names
  void SetupGeneralAnimations();
  void SetupAnimation(const AnimationSetting& setting, std::string_view name);
  void SetupMoveAnimation(const FightSystem::Move* move);

  // --- managed loop
  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override;
  void ManagedFixedUpdate() override;
  void ManagedLateUpdate() override;

  Character();
  ~Character() override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Any character's, for what shows the fight (damage numbers, markers of attackers off the
  // screen): health lost and the hit's kind; a move started.
  static inline eng::Event<Character&, float, hitType> OnAnyDamage;
  static inline eng::Event<Character&, const FightSystem::Move*> OnAnyAttack;

  eng::Event<> OnSpawn;
  eng::Event<const FightSystem::Move*> OnAttack;
  eng::Event<Character*, const HitData&> OnDamage;
  eng::Event<Character*> OnDie;
  eng::Event<Character*> OnKillConfirm;
  eng::Event<> OnStatsUpdated;
  eng::Event<> OnSetStance;
  eng::Event<const FightSystem::Move*> OnSetAttackMove;

  // --- authored
  bool IsPlayer = false;
  eng::AssetRef<CharacterData> _data;
  float _stunTime = 0;  // seconds of stun left
  std::vector<BodyPart> _bodyParts;  // indexed by bodyPart
  eng::ObjectRef<eng::Transform> _weaponHolder;
  eng::ObjectRef<eng::SceneObject> _shieldObject;
  Bravik::Tools::Timer _deathDespawnTimer{10};
  CollisionSettings _collisionSettings;
  Bravik::Tools::Timer _invincibility{0};  // duration from the data
  Bravik::Tools::Timer _flasher{0.1f};     // blink period while invincible
  float _shadowSize = 2;
  float _bloodSize = 2;
  bool _spawnBlood = true;
  eng::Color _bloodColor{1, 0, 0, 1};
  int32_t _groundLayer = 0;     // layer mask: terrain
  int32_t _collisionLayer = 0;  // layer mask: obstacles
  int32_t _hitsLayer = 0;       // layer mask: targets (from the team)
  float _deathDeactivationDelay = 0.5f;  // seconds settled on the ground before the body is switched off
  bool _autoTarget = false;
  EquipmentSet _defaultEquipment;
  ENG_FIELDS(IsPlayer, _data, _defaultEquipment, _stunTime, _bodyParts, _weaponHolder, _shieldObject,
             _deathDespawnTimer, _collisionSettings, _invincibility, _flasher, _shadowSize, _bloodSize, _spawnBlood,
             _bloodColor, _groundLayer, _collisionLayer, _hitsLayer, _deathDeactivationDelay, _autoTarget)

  // --- run-time (public so that the movement step and tests can set contact state; other
  // classes change them through the methods above)
  eng::Vec2 _moveInput{0};
  eng::Vec3 _velocity{0};
  eng::Vec3 _extraForce{0};
  eng::Vec3 _bodyVelocity{0};
  eng::Vec3 _extraBodyMovement{0};
  bool _grounded = false;
  bool _teleported = false;
  float _deadGroundTime = 0;  // seconds dead and settled on the ground
  float _deadTime = 0;        // seconds since a slicing death
  float _downRecovery = 0;    // seconds left before getting up
  bool _gravityEnabled = true;
  bool _dragEnabled = true;
  float _freezePhysics = 0;  // seconds
  int32_t _lastFootStep = -1;
  // Model shake.
  float shakeAmount = 0;
  float shakeDuration = 0;
  float shakePercentage = 0;
  float shakeStartAmount = 0;
  float shakeStartDuration = 0;

 private:
  // Cross-fades over the setting's transition, or plays at once when it is 0.
  void PlayClip(std::string_view name, float transition);
  bool ClipIs(std::string_view name) const;
  // Clip position of the current clip (1 once its pass has ended); 0 without one.
  float CurrentClipPosition() const;
  void FindModelParts();
  void StartMove(const FightSystem::Move* move);
  void RestartInvincibility();
  void SpawnBlood();
  void Register();
  void Unregister();
  void RestoreBody();
  void TickStun(float step);
  void TickDeath(float step);
  void TickLeniency();
  void LocomotionClips();
  void AutoTargetFace();
  void TickFootSteps();
  void TickProjectiles();
  void UpdateProjectiles();
  void TickBlink();
  // The player's reduced-flashing setting: no blink while invincible, no white hit flash.
  static bool ReducedFlashing();
  void StartHitFlash();
  void TickHitFlash();
  void SetSkinVisible(bool visible);
  void DropLoot();
  void EquipDefaultSet();
  void DiscardProjectiles();
  // A target in front for projectiles that aim or spawn at one: the first other registered
  // character of a box cast along the forward.
  Character* ProjectileTarget(const ProjectileFrameData& projectile, const eng::Vec3& from);
  void AimProjectile(const ProjectileFrameData& projectile, eng::Vec3& position, eng::Vec3& direction,
                     const eng::Vec3& castFrom);
  eng::Transform* ModelTransform() const;

  CharacterMovement _movement;
  eng::Ref<Health> _health;
  eng::Ref<eng::ClipPlayer> _clipPlayer;
  eng::Ref<eng::Animator> _animator;
  eng::Ref<eng::CapsuleCollider> _characterCollider;
  eng::Vec3 _animatorScale{1};
  eng::Ref<eng::Transform> _bodyCenter;
  eng::Ref<Character> _leader;
  bool _haveLeader = false;
  TeamSettingsReference _team;
  bool _teamSet = false;
  bool _sliced = false;
  bool _sliceComplete = false;
  DeathTypeReference _finalDeathType;
  FightSystem::MoveInstance _moveInstance{*this};
  std::unique_ptr<::Inventory> _inventory;
  std::vector<ProjectileInstance*> _projectiles;
  std::vector<std::unique_ptr<BeamInstance>> _beams;
  eng::Ref<eng::Transform> _weaponHolderItemInstance;
  std::vector<float> _footStepFrames;
  bool _shakeIsRunning = false;
  ModelSkin _skin;  // blinks while invincible, flashes on a hit
  // A hit that costs health flashes the model for _hitFlash (real time, so it shows through a
  // hit-stop); none starts again before _hitFlashRest runs out, so damage taken on every frame
  // reads as pulses rather than a strobe.
  Bravik::Tools::Timer _hitFlash{0.09f};
  Bravik::Tools::Timer _hitFlashRest{0.3f};
  inputType _holdAttackInput = inputType::None;
  std::map<const FightSystem::Move*, Cooldown> _moveCooldowns;
  inputType _leniencyInput = inputType::None;
  bool _haveLeniency = false;
  state _state = state::Idle;
  bool _damageProtection = false;
  const FightSystem::Move* _attack1 = nullptr;
  const FightSystem::Move* _attack2 = nullptr;
  const FightSystem::Move* _attack3 = nullptr;
  const FightSystem::Move* _attack4 = nullptr;
  CharacterStats _overallStats;
  CharacterStats _extraStats;
  std::array<eng::Collider*, 3> _overlapHits{};
  std::array<eng::Collider*, 3> _aimTargets{};
  std::array<eng::RaycastHit, 4> _collisionHits{};
  bool _registered = false;
  const eng::Collider* _registeredCollider = nullptr;
  bool _inLoop = false;
};

}  // namespace Bravik::FightSystem
