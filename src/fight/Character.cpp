#include "fight/Character.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/assets/Template.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/storage/KeyValueStore.h"
#include "fight/DeathTypes.h"
#include "fight/GenericHealth.h"
#include "fight/Health.h"
#include "fight/Move.h"
#include "fight/TeamSettings.h"
#include "fight/UnitHealth.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace Bravik::FightSystem {

namespace {
using Clips = GameSetup::AnimationSettings;

const GameSetup* Setup() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Setup() : nullptr;
}

template <class... Args, class... Values>
void Raise(eng::Event<Args...>& event, Values&&... values) {
  if (event.HasSubscribers()) event.Invoke(std::forward<Values>(values)...);
}

float Length(const AnimationSetting& setting) { return setting._animation ? setting._animation->Length() : 0; }
}  // namespace

// --- creation and lifecycle ----------------------------------------------------------------------

void Character::Awake() {
  _clipPlayer = GetComponentInChildren<eng::ClipPlayer>(true);
  _animator = GetComponentInChildren<eng::Animator>(true);
  _characterCollider = GetComponent<eng::CapsuleCollider>();
  _movement.Setup(*this);
  if (_animator) _animatorScale = _animator->GetTransform().LocalScale();
  FindModelParts();
  _finalDeathType = DeathTypeReference();
  GetHealth();
  if (_clipPlayer) _clipPlayer->SetWrapMode(eng::WrapMode::Default);
  _overallStats.ResetStats();
  UpdateStats();
  if (const CharacterData* data = Data()) {
    _attack1 = data->_attack1.Get();
    _attack2 = data->_attack2.Get();
    _attack3 = data->_attack3.Get();
    _attack4 = data->_attack4.Get();
    _invincibility.SetTime(data->_invincibilityTime, false);
  }
  _deathDespawnTimer.Reset();
}

// Bones that rigs build at run time cannot be bound by the template; find them by name. Runs
// again at start in case the model's rig woke after the character.
void Character::FindModelParts() {
  for (BodyPart& part : _bodyParts)
    if (!part._position && !part._name.empty()) part._position = GetTransform().Find(part._name);
  if (!_weaponHolder) _weaponHolder = GetTransform().Find("WeaponHolder");
  if (!_bodyCenter) _bodyCenter = GetTransform().Find("BodyCenter");
}

void Character::Start() {
  FindModelParts();
  SetupGeneralAnimations();
  if (const GameSetup* setup = Setup()) {
    _groundLayer = setup->TerrainLayer();
    _collisionLayer = setup->ObstacleLayer();
  }
  if (!_teamSet && Data()) SetTeam(Data()->_defaultTeam);
  if (_leader) SetLeader(_leader.Get());
  Respawn();
}

void Character::OnDisable() { Unregister(); }

void Character::OnDestroy() { Unregister(); }

Health& Character::GetHealth() {
  if (_health) return *_health;
  const CharacterData* data = Data();
  Health* health = nullptr;
  if (data && data->_healthType == CharacterData::healthType::Units)
    health = &Owner().AddComponent<UnitHealth>();
  else
    health = &Owner().AddComponent<GenericHealth>();
  if (data && data->_shieldType == CharacterData::shieldType::SecondaryHealthUnits) health->SetShieldInUnits(true);
  _health = health;
  return *health;
}

void Character::Register() {
  if (GameManager* manager = GameManager::Instance()) {
    if (!_registered) {
      _registeredCollider = _characterCollider.Get();
      manager->AddCharacter(this, _registeredCollider);
      _registered = true;
    }
  }
  AddUpdateable();
}

// A character that is switched off or destroyed must not stay in the registries: hit casts
// would reach a dead pointer through its collider.
void Character::Unregister() {
  if (GameManager* manager = GameManager::Instance()) {
    if (_registered) manager->RemoveCharacter(this, _registeredCollider);
  }
  _registered = false;
  RemoveUpdateable();
}

void Character::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  if (!manager || _inLoop) return;
  manager->AddUpdateable(this);
  _inLoop = true;
}

void Character::RemoveUpdateable() {
  if (GameManager* manager = GameManager::Instance(); manager && _inLoop) manager->RemoveUpdateable(this);
  _inLoop = false;
}

// --- queries -------------------------------------------------------------------------------------

bool Character::HaveArmor() const { return _damageProtection || (_runningMove && _runningMove->_armor); }

bool Character::HaveInvulnerability() const {
  return _damageProtection || (_runningMove && _runningMove->_invulnerable && _runningMove->_armor);
}

eng::CapsuleCollider* Character::CharacterCollider() const { return _characterCollider.Get(); }

eng::ClipPlayer* Character::GetClipPlayer() const { return _clipPlayer.Get(); }

bool Character::Dead() const { return _health && _health->Dead(); }

eng::Transform* Character::GetBodyPart(bodyPart part) const {
  if (_bodyParts.empty()) return nullptr;
  const size_t index = std::min(static_cast<size_t>(std::max(0, static_cast<int32_t>(part))), _bodyParts.size() - 1);
  return _bodyParts[index]._position.Get();
}

// --- stats ---------------------------------------------------------------------------------------

void Character::UpdateStats() {
  _overallStats.ResetStats();
  if (const CharacterData* data = Data()) _overallStats + data->_stats;
  // Equipment boosts join here once items exist.
  _overallStats + _extraStats;
  GetHealth().SetStats(_overallStats, false);
  Raise(OnStatsUpdated);
}

void Character::SetStats(const CharacterStats& stats) {
  _extraStats = stats;
  UpdateStats();
}

void Character::AddStats(const CharacterStats& stats, bool heal) {
  _extraStats.AddStats(stats);
  UpdateStats();
  if (heal && stats._health > 0) GetHealth().Heal(stats._health);
}

void Character::RemoveStats(const CharacterStats& stats) {
  _extraStats.RemoveStats(stats);
  UpdateStats();
}

// --- teams ---------------------------------------------------------------------------------------

void Character::SetTeam(const TeamSettingsReference& team) {
  _team = team;
  _teamSet = true;
  if (const TeamSettings* settings = team.Team()) {
    Owner().SetLayer(settings->SelfLayer().LayerIndex());
    _hitsLayer = settings->TargetsLayer();
  }
}

void Character::SetLeader(Character* leader) {
  _leader = leader;
  _haveLeader = leader != nullptr;
  const CharacterData* data = leader ? leader->Data() : Data();
  if (data) SetTeam(data->_defaultTeam);
}

// --- moves ---------------------------------------------------------------------------------------

const FightSystem::Move* Character::GetMove(inputType input) const {
  switch (input) {
    case inputType::AttackA: return _attack1;
    case inputType::AttackB: return _attack2;
    case inputType::AttackC: return _attack3;
    case inputType::AttackD: return _attack4;
    case inputType::AttackE: return Data() ? Data()->_attack5.Get() : nullptr;
    case inputType::None: break;
  }
  return nullptr;
}

int32_t Character::GetAttackInput(const FightSystem::Move* move) const {
  if (!move) return 0;
  if (move == _attack1) return 1;
  if (move == _attack2) return 2;
  if (move == _attack3) return 3;
  if (move == _attack4) return 4;
  if (Data() && move == Data()->_attack5.Get()) return 5;
  return 0;
}

bool Character::HaveMove(const FightSystem::Move* move) const {
  return move && (move == _attack1 || move == _attack2 || move == _attack3 || move == _attack4);
}

const Character::Cooldown* Character::GetMoveCooldown(const FightSystem::Move* move) const {
  auto it = _moveCooldowns.find(move);
  return it == _moveCooldowns.end() ? nullptr : &it->second;
}

bool Character::MoveIsReady(const FightSystem::Move* move) const {
  const Cooldown* cooldown = GetMoveCooldown(move);
  return !cooldown || cooldown->Timer <= 0;
}

void Character::AddAttackMove(const FightSystem::Move* move) {
  for (const FightSystem::Move** slot : {&_attack2, &_attack3, &_attack4}) {
    if (!*slot) {
      *slot = move;
      return;
    }
  }
}

void Character::SetAttackMove(const FightSystem::Move* move, int32_t id) {
  if (!move) return;
  const FightSystem::Move** slots[] = {&_attack2, &_attack3, &_attack4};
  if (id < 0 || id > 2) return;
  *slots[id] = move;
  SetupMoveAnimation(move);
  Raise(OnSetAttackMove, move);
}

void Character::SetAttackMoves(const FightSystem::Move* move1, const FightSystem::Move* move2,
                               const FightSystem::Move* move3) {
  _attack2 = move1;
  _attack3 = move2;
  _attack4 = move3;
  for (const FightSystem::Move* move : {move1, move2, move3}) SetupMoveAnimation(move);
}

void Character::ClearAttackMoves() { _attack2 = _attack3 = _attack4 = nullptr; }

void Character::StartMove(const FightSystem::Move* move) {
  _runningMove = move;
  _moveTime = 0;
  if (_clipPlayer && move) {
    _clipPlayer->Rewind(move->_id);
    _clipPlayer->CrossFade(move->_id, 0.1f);
  }
}

void Character::CancelMove() {
  ActivateGravity(true);
  ActivateDrag(true);
  _runningMove = nullptr;
  _moveTime = 0;
}

void Character::Attack(inputType input) {
  if (Stunned() || Dead()) return;
  const FightSystem::Move* defaultMove = GetMove(input);
  const FightSystem::Move* move = nullptr;
  bool combo = _runningMove && _runningMove->TryGetCombo(input, _moveTime, move, defaultMove, _holdAttackInput);
  if (!combo) move = defaultMove;
  // A move never restarts itself.
  if (_runningMove && move == _runningMove) {
    move = nullptr;
    combo = false;
  }
  if (input != inputType::None && _runningMove && !combo) {
    if (_haveLeniency) return;
    const GameSetup* setup = Setup();
    const float length = _runningMove->Length();
    const float completion = length > 0 ? _moveTime / length : 0;
    if (setup && setup->InputLeniency() >= 1 - completion) {
      _haveLeniency = true;
      _leniencyInput = input;
    }
    return;
  }
  if (!move || (move->_shieldOnly && !GetHealth().HaveShield()) || !move->_animation) return;
  if (auto it = _moveCooldowns.find(move); it != _moveCooldowns.end()) {
    if (it->second.Timer > 0) return;
    _moveCooldowns.erase(it);
  }
  _haveLeniency = false;
  StartMove(move);
  if (move->_cooldown > 0) _moveCooldowns[move] = Cooldown{move->_cooldown, move->_cooldown};
  if (_autoTarget && move->_autoTarget && _moveInput == eng::Vec2(0)) AutoTargetFace();
  _moveInput = eng::Vec2(0);
  if (const CharacterData* data = Data()) data->_attackShout.Shout(GetTransform().Position());
  Raise(OnAttack, move);
}

void Character::AutoTargetFace() {
  const GameSetup* setup = Setup();
  GameManager* manager = GameManager::Instance();
  if (!setup || !manager) return;
  const eng::Transform& t = GetTransform();
  const eng::Vec3 center = t.TransformPoint(setup->AutoTargetOffset());
  std::span<eng::Collider*> buffer(_aimTargets);
  const int count = setup->AutoTargetShape() == GameSetup::physicCastType::Box
                        ? eng::Physics::OverlapBox(center, setup->AutoTargetBoxSize() * 0.5f, buffer, t.Rotation(),
                                                   static_cast<eng::LayerMask>(_hitsLayer))
                        : eng::Physics::OverlapSphere(center, setup->AutoTargetRadius(), buffer,
                                                      static_cast<eng::LayerMask>(_hitsLayer));
  for (int i = 0; i < count && i < static_cast<int>(_aimTargets.size()); ++i) {
    Character* target = manager->GetCharacter(_aimTargets[static_cast<size_t>(i)]);
    if (target == this) continue;
    eng::Collider* hit = _aimTargets[static_cast<size_t>(i)];
    if (hit && &hit->Owner() == &Owner()) continue;
    FaceAt(hit->GetTransform().Position());
    return;
  }
}

void Character::TickLeniency() {
  if (!_haveLeniency) return;
  if (_runningMove && !_runningMove->CanDoCombo(_moveTime, _leniencyInput)) return;
  _haveLeniency = false;
  Attack(_leniencyInput);
}

// --- taking hits ---------------------------------------------------------------------------------

void Character::RestartInvincibility() {
  const CharacterData* data = Data();
  if (data && data->_invincibilityTime > 0) _invincibility.SetTime(data->_invincibilityTime, true);
}

void Character::SpawnBlood() {
  if (!_spawnBlood) return;
  if (GameManager* manager = GameManager::Instance())
    manager->BloodSplat(GetTransform().Position(), _bloodSize, _bloodColor);
}

void Character::Damage(Character* origin, const HitData& hit, DeathTypeReference deathType, float sliceChance) {
  const CharacterData* data = Data();
  if (IsPlayer && TournamentQuery && TournamentQuery()) {
    SpawnBlood();
    RestartInvincibility();
    return;
  }
  if (_sliced || Dead() || Invincibility()) return;

  Health& health = GetHealth();
  const float amount = origin ? hit._damage * origin->OverallStats()._damage : hit._damage;
  if (!HaveInvulnerability()) health.Damage(amount);

  if (HaveArmor() && health.PercentHealth() > 0) {
    RestartInvincibility();
    Raise(OnDamage, origin, hit);
    return;
  }
  const bool stunResistant = data && data->_stunResistant;
  if (!stunResistant) {
    CancelMove();
    _moveInput = eng::Vec2(0);
  }

  const bool blocking = health.HaveShield() && data && data->_shieldType == CharacterData::shieldType::Block;
  hitType reaction = hit._hitType;
  if (!blocking) {
    _stunTime = hit._stunTime;
    reaction = _state == state::Knockup ? hitType::Knockup : hit._hitType;
    if (reaction == hitType::Knockup && data && data->_knockedupResistant) reaction = hitType::Knockback;
  } else {
    const AnimationSetting& shield = data->_shieldAnimation._animation ? data->_shieldAnimation : data->_hurtAnimation;
    _stunTime = shield._speed != 0 ? Length(shield) / shield._speed * 0.9f : 0;
    reaction = hitType::Hit;
  }
  if (stunResistant) _stunTime = 0;
  if (data) data->_hurtShout.Shout(GetTransform().Position());

  if (!stunResistant && data) {
    const float groundRecovery = _overallStats._groundRecoveryTime;
    if (_state == state::Down) {
      if (reaction == hitType::Knockup) {
        _state = state::Knockup;
        _downRecovery = groundRecovery;
        if (hit._stunTime > 0) PlayClip(Clips::KnockUp, data->_knockupAnimation._transitionDuration);
      } else {
        if (_clipPlayer) _clipPlayer->Rewind(Clips::Down);
        PlayClip(Clips::Down, 0);
      }
    } else {
      const AnimationSetting& animation = data->GetDamageAnimation(hit._hitType);
      const char* clip = Clips::Hurt;
      if (reaction == hitType::Knockup) {
        _state = state::Knockup;
        if (origin) FaceAt(origin->GetTransform().Position());
        _downRecovery = groundRecovery;
        clip = Clips::KnockUp;
      } else if (reaction == hitType::Knockback) {
        _state = state::Knockback;
        if (origin) FaceAt(origin->GetTransform().Position());
        clip = Clips::Knockback;
      } else {
        _state = state::Hurt;
        clip = blocking ? Clips::Shield : Clips::Hurt;
      }
      if (hit._stunTime > 0) {
        // A reaction replays from its start even when the same clip was still showing.
        if (_clipPlayer) _clipPlayer->Rewind(clip);
        PlayClip(clip, animation._transitionDuration);
      }
    }
  }

  SpawnBlood();
  Raise(OnDamage, origin, hit);

  if (health.PercentHealth() <= 0) {
    Die(deathType, sliceChance);
    eng::KeyValueStore& store = eng::KeyValueStore::Instance();
    store.SetInt("Coins", store.GetInt("Coins") + 1);
    if (origin) origin->KillConfirm(this);
  } else {
    RestartInvincibility();
  }
}

void Character::KillConfirm(Character* target) { Raise(OnKillConfirm, target); }

void Character::BreakShield() {
  if (const GameSetup* setup = Setup(); setup && setup->ShieldBreak())
    if (GameManager* manager = GameManager::Instance())
      manager->Spawn(setup->ShieldBreak().Get(), GetTransform().Position());
  ActivateShield(false);
}

void Character::ActivateShield(bool on) {
  if (_shieldObject) _shieldObject->SetActive(on);
}

// --- death and return ----------------------------------------------------------------------------

void Character::Die(DeathTypeReference deathType, float sliceChance) {
  _teamSet = false;
  _moveInput = eng::Vec2(0);
  CancelMove();

  // The death type is settled now even in the air, so the clip played on landing and the
  // slicing below agree with it.
  _finalDeathType = deathType;
  if (_finalDeathType._index < 0) {
    const GameSetup* setup = Setup();
    _finalDeathType._index = setup ? setup->GetRandomDeathIndex() : -1;
    sliceChance = 1;
  }
  const DeathTypes* type = _finalDeathType.DeathType();
  if (_grounded && _state != state::Down && type) PlayClip(type->_name, type->_animation._transitionDuration);

  const CharacterData* data = Data();
  if (data) data->_deathShout.Shout(GetTransform().Position());
  // Loot drops join here once loot tables exist.
  Raise(OnDie, this);

  if (type && type->_slice && sliceChance >= eng::Random::Range(0.01f, 1.0f)) _sliced = true;

  if (GameManager* manager = GameManager::Instance(); manager && _registered) {
    manager->OnKill(this);
    manager->RemoveCharacter(this, _registeredCollider);
    _registered = false;
  }
}

void Character::RestoreBody() {
  UpdateStats();
  Health& health = GetHealth();
  health.SetStats(_overallStats, true);
  health.RestoreStats();
  ActivateShield(health.HaveShield());
  if (_characterCollider) _characterCollider->SetEnabled(true);
  _moveInput = eng::Vec2(0);
  _state = state::Idle;
  _freezePhysics = 0;
  _sliced = false;
  _sliceComplete = false;
  _deadGroundTime = 0;
  _deadTime = 0;
  if (_animator) _animator->GetTransform().SetLocalScale(_animatorScale);
  ResetForces();
  ActivateGravity(true);
  ActivateDrag(true);
}

void Character::Respawn() {
  Register();
  // Inventory and default equipment join here once items exist.
  RestoreBody();
  _deathDespawnTimer.Reset();
  if (!_teamSet && Data()) SetTeam(Data()->_defaultTeam);
  Raise(OnSpawn);
}

void Character::Revive() {
  Register();
  RestoreBody();
}

void Character::Deactivate() {
  // Controllers and the navigation agent are switched off by their owners listening to OnDie.
  SetEnabled(false);
}

// --- interaction ---------------------------------------------------------------------------------

void Character::Interact() {
  if (_runningMove || _state == state::Pickingup) return;
  const GameSetup* setup = Setup();
  GameManager* manager = GameManager::Instance();
  if (!setup || !manager) return;
  const int count = eng::Physics::OverlapSphere(GetTransform().Position(), setup->InteractableInteractiongRange(),
                                                std::span<eng::Collider*>(_overlapHits),
                                                static_cast<eng::LayerMask>(setup->InteractableLayer().Mask()));
  if (count <= 0 || !_overlapHits[0]) return;
  IInteractable* interactable = manager->GetInteractable(&_overlapHits[0]->GetTransform());
  if (!interactable) return;
  _moveInput = eng::Vec2(0);
  interactable->Interact(this);
}

void Character::SetPickState() {
  if (Stunned() || _runningMove) return;
  _state = state::Pickingup;
  if (_clipPlayer) _clipPlayer->Rewind(Clips::Pickup);
  PlayClip(Clips::Pickup, 0.1f);
}

// --- body ----------------------------------------------------------------------------------------

void Character::ResetForces() {
  _extraForce = eng::Vec3(0);
  _velocity = eng::Vec3(0);
}

void Character::ActivateGravity(bool on) {
  _gravityEnabled = on;
  if (!on) _velocity.y = 0;
}

void Character::ActivateDrag(bool on) { _dragEnabled = on; }

void Character::FaceAt(const eng::Vec3& target) {
  eng::Vec3 direction = target - GetTransform().Position();
  direction.y = 0;
  if (glm::dot(direction, direction) < 1e-10f) return;
  GetTransform().SetRotation(eng::Math::LookRotation(glm::normalize(direction)));
}

void Character::LookAt(const eng::Vec3& target) {
  const FightSystem::Move* move = _runningMove;
  LookAt(target, move ? move->_rotation._instant : false, move ? move->_rotation._speed : 1, false);
}

// --- clips ---------------------------------------------------------------------------------------

void Character::PlayClip(std::string_view name, float transition) {
  if (!_clipPlayer) return;
  if (transition > 0)
    _clipPlayer->CrossFade(name, transition);
  else
    _clipPlayer->Play(name);
}

bool Character::ClipIs(std::string_view name) const {
  return _clipPlayer && _clipPlayer->CurrentClipName() == name;
}

float Character::CurrentClipPosition() const {
  const eng::AnimationState* current = _clipPlayer ? _clipPlayer->CurrentState() : nullptr;
  return current ? current->NormalizedTime() : 0;
}

void Character::SetupAnimation(const AnimationSetting& setting, std::string_view name) {
  if (!_clipPlayer) return;
  if (_clipPlayer->GetState(name) || setting._animation)
    _clipPlayer->AddClip(setting._animation.Get(), name, setting._speed, setting._wrapMode);
}

void Character::SetupMoveAnimation(const FightSystem::Move* move) {
  if (!_clipPlayer || !move || !move->_animation || _clipPlayer->GetState(move->_id)) return;
  _clipPlayer->AddClip(move->_animation.Get(), move->_id);
  for (const ChainMove& link : move->_chainMoves) SetupMoveAnimation(link._move.Get());
}

void Character::SetupGeneralAnimations() {
  const CharacterData* data = Data();
  if (!_clipPlayer || !data) return;
  _clipPlayer->RemoveAllClips();
  SetupAnimation(data->_idleAnimation, Clips::Idle);
  SetupAnimation(data->_walkAnimation, Clips::Walk);
  for (const FightSystem::Move* move : {data->_attack1.Get(), data->_attack2.Get(), data->_attack3.Get(),
                                        data->_attack4.Get(), data->_attack5.Get()})
    SetupMoveAnimation(move);
  SetupAnimation(data->_hurtAnimation, Clips::Hurt);
  SetupAnimation(data->_knockbackAnimation, Clips::Knockback);
  SetupAnimation(data->_knockupAnimation, Clips::KnockUp);
  SetupAnimation(data->_juggleAnimation, Clips::Juggle);
  SetupAnimation(data->_fallAnimation, Clips::Fall);
  SetupAnimation(data->_downAnimation, Clips::Down);
  SetupAnimation(data->_standAnimation, Clips::Standing);
  SetupAnimation(data->_shieldAnimation._animation ? data->_shieldAnimation : data->_hurtAnimation, Clips::Shield);
  if (const GameSetup* setup = Setup())
    for (const auto& type : setup->DeathTypes())
      if (type) SetupAnimation(type->_animation, type->_name);
  SetupAnimation(data->_pickAnimation, Clips::Pickup);
  _clipPlayer->SetDefaultClip(Clips::Idle);
  if (_clipPlayer->GetState(Clips::Idle)) _clipPlayer->Play(Clips::Idle);
}

void Character::LocomotionClips() {
  if (!_clipPlayer) return;
  const CharacterData* data = Data();
  if (Dead()) {
    const DeathTypes* type = _finalDeathType.DeathType();
    if (_grounded && _state != state::Down && type && !_clipPlayer->IsPlaying(type->_name)) {
      _clipPlayer->SetSpeed(1);
      PlayClip(type->_name, type->_animation._transitionDuration);
    }
    return;
  }
  if (Stunned()) return;
  if (_state == state::Pickingup) {
    if (CurrentClipPosition() >= 1) _state = state::Idle;
    return;
  }
  const float input = glm::length(_moveInput);
  if (input > 0.01f) {
    _clipPlayer->SetSpeed(std::clamp(input, 0.15f, 1.0f));
    if (!_clipPlayer->IsPlaying(Clips::Walk)) PlayClip(Clips::Walk, data ? data->_walkAnimation._transitionDuration : 0);
    return;
  }
  if (!_clipPlayer->CurrentState() || ClipIs(Clips::Idle)) return;
  if (ClipIs(Clips::Shield) && CurrentClipPosition() >= 1) return;
  _clipPlayer->SetSpeed(1);
  PlayClip(Clips::Idle, data ? data->_idleAnimation._transitionDuration : 0);
}

// --- loops ---------------------------------------------------------------------------------------

void Character::ManagedUpdate() {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->GamePaused()) return;
  if (manager && !DeadStatic()) manager->BlobShadow(GetTransform().Position(), _shadowSize);
  if (_invincibility.Running()) _invincibility.Tick();
  if (!_runningMove) LocomotionClips();
}

void Character::TickStun(float step) {
  const CharacterData* data = Data();
  const float groundRecovery = _overallStats._groundRecoveryTime;
  if (_stunTime > 0) {
    _stunTime -= step;
    if (_stunTime <= 0) {
      if (_state == state::Hurt || _state == state::Knockback) _state = state::Idle;
      else if (_state == state::Knockup && _grounded) _state = state::Down;
    }
  }
  switch (_state) {
    case state::Knockup:
      if (_grounded) {
        _state = state::Down;
        PlayClip(Clips::Down, data ? data->_downAnimation._transitionDuration : 0);
        _downRecovery = groundRecovery;
      } else {
        if (_bodyVelocity.y < 0 && !ClipIs(Clips::Fall))
          PlayClip(Clips::Fall, data ? data->_fallAnimation._transitionDuration : 0);
        _downRecovery = groundRecovery;
      }
      break;
    case state::Standing:
      if (CurrentClipPosition() >= 1) _state = state::Idle;
      break;
    case state::Down:
      if (!Dead() && _stunTime <= 0) _downRecovery -= step;
      if (_downRecovery <= 0 && !Dead()) {
        _state = state::Standing;
        if (_clipPlayer) _clipPlayer->Rewind(Clips::Standing);
        PlayClip(Clips::Standing, data ? data->_standAnimation._transitionDuration : 0);
      } else if (!ClipIs(Clips::Down)) {
        PlayClip(Clips::Down, data ? data->_downAnimation._transitionDuration : 0);
      }
      break;
    default: break;
  }
}

void Character::TickDeath(float step) {
  if (!Dead()) return;
  if (_grounded && !DeadStatic() && glm::dot(_bodyVelocity, _bodyVelocity) <= 0.1f) {
    _deadGroundTime += step;
    if (DeadStatic()) {
      if (_characterCollider) _characterCollider->SetEnabled(false);
      ResetForces();
      ActivateGravity(false);
      ActivateDrag(false);
      _velocity.y = 0;
    }
  }
  if (_deathDespawnTimer.Running() && _deathDespawnTimer.Tick(step)) {
    Owner().SetActive(false);
    return;
  }
  if (_sliced && !_sliceComplete) {
    const DeathTypes* type = _finalDeathType.DeathType();
    _deadTime += step;
    if (type && _deadTime >= type->_sliceDelay) {
      _sliceComplete = true;
      const CharacterData* data = Data();
      const DeathTypesOverride::OverrideSettings* entry =
          data ? data->_deathTypes.GetOverride(_finalDeathType._index) : nullptr;
      GameManager* manager = GameManager::Instance();
      if (entry && entry->_slicedPrefab && manager) {
        const eng::Transform& t = GetTransform();
        if (eng::Transform* sliced = manager->Spawn(entry->_slicedPrefab.Get(), t.Position(), t.Rotation()))
          sliced->SetRotation(sliced->Rotation() * eng::Math::Euler(entry->_offset));
      }
      if (_animator) _animator->GetTransform().SetLocalScale(eng::Vec3(0));
    }
  }
}

void Character::ManagedFixedUpdate() {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->GamePaused()) return;
  const float step = eng::Time::FixedDeltaTime();
  if (_freezePhysics > 0) {
    _freezePhysics -= step;
    if (_freezePhysics <= 0 && _clipPlayer) _clipPlayer->SetSpeed(1);
  }
  for (auto& [move, cooldown] : _moveCooldowns) cooldown.Timer -= step;
  if (_freezePhysics > 0) return;
  _movement.ApplyDrag(*this, step);
  _movement.Step(*this, step);
  TickStun(step);
  TickDeath(step);
  // The move instance's Tick goes here.
  TickLeniency();
}

}  // namespace Bravik::FightSystem
