/*
 * Runs one fighter from creation to death and reuse: stats, team, attack requests, hit reactions,
 * clips, projectiles, weapon model and skin. The fixed step is the driver: it counts down the
 * freeze, advances projectiles and cooldowns, then moves the body and ticks stun, death and the
 * running move, while the frame update handles shadow, blinking and locomotion clips. Attack and
 * Damage feed that loop by changing the shared state value, the stun time and the move instance,
 * which the tick methods later bring back to idle. Awake has to precede Start, because Start's
 * Respawn relies on the health, stats and model parts found there. Death takes the character out
 * of the manager's registry but leaves it in the update loop, so the body can still settle, slice
 * and despawn.
 */
#include "fight/Character.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "core/Seams.h"
#include "engine/animation/AnimationState.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/storage/KeyValueStore.h"
#include "fight/BeamInstance.h"
#include "fight/GenericHealth.h"
#include "fight/Health.h"
#include "fight/Move.h"
#include "fight/ProjectileInstance.h"
#include "fight/ProjectilePool.h"
#include "fight/UnitHealth.h"
#include "fight/records/DeathTypes.h"
#include "fight/records/TeamSettings.h"
#include "progression/SaveManager.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace Bravik::FightSystem {

namespace {
using Clips = GameSetup::AnimationSettings;

// Null without a game manager, so callers test the result and skip or fall back on what depends on
// the setup.
const GameSetup* Setup() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Setup() : nullptr;
}

// Skips the invocation when nobody listens. The arguments themselves are still evaluated at the
// call site.
template <class... Args, class... Values>
void Raise(eng::Event<Args...>& event, Values&&... values) {
  if (event.HasSubscribers()) event.Invoke(std::forward<Values>(values)...);
}

// A setting without a clip counts as zero long, so callers can divide or scale the result without
// testing the clip first.
float Length(const AnimationSetting& setting) { return setting._animation ? setting._animation->Length() : 0; }
}  // namespace

// --- creation and lifecycle ----------------------------------------------------------------------

Character::Character() : _inventory(std::make_unique<::Inventory>(this)) {}

Character::~Character() = default;

// The order matters: components are found first, then the health is created, then UpdateStats
// pushes the stats into it. The attack moves are copied into the character's own slots so that
// equipment and upgrades can change them without touching the shared data.
void Character::Awake() {
  _clipPlayer = GetComponentInChildren<eng::ClipPlayer>(true);
  _animator = GetComponentInChildren<eng::Animator>(true);
  _characterCollider = GetComponent<eng::CapsuleCollider>();
  _movement.Setup(*this);
  // TickDeath scales the animator to zero when a body is sliced; this stored value is what
  // RestoreBody puts back.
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
    _footStepFrames = data->_footStepsFrames;
    _invincibility.SetTime(data->_invincibilityTime, false);
  }
  _deathDespawnTimer.Reset();
}

// Bones that rigs build at run time cannot be bound by the template; find them by name. Runs
// again at start in case the model's rig woke after the character.
void Character::FindModelParts() {
  // Fills only parts that have no transform yet, so bindings from the template win and a second
  // run does no harm.
  for (BodyPart& part : _bodyParts)
    if (!part._position && !part._name.empty()) part._position = GetTransform().Find(part._name);
  if (!_weaponHolder) _weaponHolder = GetTransform().Find("WeaponHolder");
  if (!_bodyCenter) _bodyCenter = GetTransform().Find("BodyCenter");
}

// Clips and layers are prepared before Respawn, which equips, restores the body and tells
// listeners of the spawn.
void Character::Start() {
  FindModelParts();
  SetupGeneralAnimations();
  if (const GameSetup* setup = Setup()) {
    _groundLayer = setup->TerrainLayer();
    _collisionLayer = setup->ObstacleLayer();
  }
  if (!_teamSet && Data()) SetTeam(Data()->_defaultTeam);
  // A leader bound before the start is applied after the default team, because SetLeader replaces
  // that team with the leader's default one.
  if (_leader) SetLeader(_leader.Get());
  Respawn();
}

void Character::OnDisable() {
  // A pooled character must not come back from the pool still white.
  _skin.SetFlash(ModelTransform(), false);
  DiscardProjectiles();
  Unregister();
}

void Character::OnDestroy() {
  DiscardProjectiles();
  Unregister();
}

// Projectiles and beams hold their owner: they end with it.
void Character::DiscardProjectiles() {
  while (!_projectiles.empty()) _projectiles.back()->Discard();
  // Each beam has to despawn its pieces before clear() frees the beam object that refers to them.
  for (auto& beam : _beams) beam->End();
  _beams.clear();
}

// Creates the health component on first use and returns the cached one afterwards, so callers need
// not care whether Awake has come that far. Without character data the generic kind is chosen.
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

// Safe to call repeatedly, as Respawn and Revive do: the registry and the update loop each have
// their own flag. They are kept apart because a dead character leaves the first but stays in the
// second.
void Character::Register() {
  if (GameManager* manager = GameManager::Instance()) {
    if (!_registered) {
      // Remembers the collider used as the key, so that removal names the same one even if
      // _characterCollider has changed since.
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
  // Cleared even when the manager is already gone, so a later Register starts from a clean flag.
  _registered = false;
  RemoveUpdateable();
}

// The flag keeps the character from being added twice, which would tick it twice per step.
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

bool Character::HaveArmor() const {
  const FightSystem::Move* move = RunningMove();
  return _damageProtection || (move && move->_armor);
}

// Needs a move that is both invulnerable and armoured, or the general protection. It therefore
// implies HaveArmor, and Damage relies on the two together to leave health untouched and also skip
// the stun.
bool Character::HaveInvulnerability() const {
  const FightSystem::Move* move = RunningMove();
  return _damageProtection || (move && move->_invulnerable && move->_armor);
}

eng::CapsuleCollider* Character::CharacterCollider() const { return _characterCollider.Get(); }

eng::ClipPlayer* Character::GetClipPlayer() const { return _clipPlayer.Get(); }

// A character whose health component has not been created yet counts as alive.
bool Character::Dead() const { return _health && _health->Dead(); }

// The index is clamped into the list: with three parts, a value of 7 gives the last one (index 2)
// and a negative value gives the first. The result can still be null when that part's transform
// was not found.
eng::Transform* Character::GetBodyPart(bodyPart part) const {
  if (_bodyParts.empty()) return nullptr;
  const size_t index = std::min(static_cast<size_t>(std::max(0, static_cast<int32_t>(part))), _bodyParts.size() - 1);
  return _bodyParts[index]._position.Get();
}

// --- stats ---------------------------------------------------------------------------------------

void Character::UpdateStats() {
  // The totals are rebuilt from nothing on each call, in layers: character data, equipment, then
  // the extra stats. Removing a bonus thus means changing its layer and calling this again, not
  // subtracting from the totals.
  _overallStats.ResetStats();
  if (const CharacterData* data = Data()) _overallStats + data->_stats;
  _inventory->AddEquipmentStats(_overallStats);
  _overallStats + _extraStats;
  GetHealth().SetStats(_overallStats, false);
  Raise(OnStatsUpdated);
}

// Replaces the extra layer alone; the data's and the equipment's contributions stay.
void Character::SetStats(const CharacterStats& stats) {
  _extraStats = stats;
  UpdateStats();
}

void Character::AddStats(const CharacterStats& stats, bool heal) {
  _extraStats.AddStats(stats);
  UpdateStats();
  // Healing comes after UpdateStats, so the health has already been given the raised stats when
  // the points are added.
  if (heal && stats._health > 0) GetHealth().Heal(stats._health);
}

void Character::RemoveStats(const CharacterStats& stats) {
  _extraStats.RemoveStats(stats);
  UpdateStats();
}

// --- teams ---------------------------------------------------------------------------------------

void Character::SetTeam(const TeamSettingsReference& team) {
  // The flag keeps Start and Respawn from falling back to the default team. Die clears it, so a
  // respawned character returns to its default unless a team is set again first.
  _team = team;
  _teamSet = true;
  // The team decides two things: the layer others hit this character on, and the mask its own
  // casts search. Without settings both keep their former values.
  if (const TeamSettings* settings = team.Team()) {
    Owner().SetLayer(settings->SelfLayer().LayerIndex());
    _hitsLayer = settings->TargetsLayer();
  }
}

void Character::SetLeader(Character* leader) {
  _leader = leader;
  _haveLeader = leader != nullptr;
  // A follower takes the default team from its leader's data, not the team the leader may have
  // been switched to. A null leader gives the character its own default back.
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
    // The fifth attack has no slot of its own and is read straight from the data, so the slot
    // setters below cannot change it.
    case inputType::AttackE: return Data() ? Data()->_attack5.Get() : nullptr;
    case inputType::None: break;
  }
  return nullptr;
}

int32_t Character::GetAttackInput(const FightSystem::Move* move) const {
  // Tested first because an empty slot is null too and would otherwise match as a real attack.
  if (!move) return 0;
  if (move == _attack1) return 1;
  if (move == _attack2) return 2;
  if (move == _attack3) return 3;
  if (move == _attack4) return 4;
  if (Data() && move == Data()->_attack5.Get()) return 5;
  return 0;
}

// Covers the four changeable slots; the fifth attack from the data is not counted.
bool Character::HaveMove(const FightSystem::Move* move) const {
  return move && (move == _attack1 || move == _attack2 || move == _attack3 || move == _attack4);
}

const Character::Cooldown* Character::GetMoveCooldown(const FightSystem::Move* move) const {
  auto it = _moveCooldowns.find(move);
  return it == _moveCooldowns.end() ? nullptr : &it->second;
}

// A move with no entry has not been used since its last cooldown ran out. The timer may sit below
// zero, because the fixed step keeps subtracting until Attack erases the entry.
bool Character::MoveIsReady(const FightSystem::Move* move) const {
  const Cooldown* cooldown = GetMoveCooldown(move);
  return !cooldown || cooldown->Timer <= 0;
}

// Takes the first empty slot of the second to fourth attacks. When all three are taken, the move
// is not added.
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
  // The id counts from zero over the replaceable slots: 0 is _attack2 and 2 is _attack4. The first
  // attack is left out because it belongs to the weapon stance, which SetEquipmentVisual sets.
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
  // Null entries are fine here: SetupMoveAnimation ignores them, and the slot simply becomes
  // empty.
  for (const FightSystem::Move* move : {move1, move2, move3}) SetupMoveAnimation(move);
}

void Character::ClearAttackMoves() { _attack2 = _attack3 = _attack4 = nullptr; }

// Turns an input into a move in stages: ask the running move for a combo, else take the slot's
// move; refuse or remember the input while another move runs; then check shield, clip and cooldown
// before starting. TickLeniency calls it again with a remembered input, so it must tolerate being
// refused.
void Character::Attack(inputType input) {
  if (Stunned() || Dead()) return;
  const FightSystem::Move* defaultMove = GetMove(input);
  const FightSystem::Move* move = nullptr;
  bool combo = _moveInstance.TryDoCombo(input, move, defaultMove, _holdAttackInput);
  if (!combo) move = defaultMove;
  const FightSystem::Move* running = RunningMove();
  // A move never restarts itself.
  if (running && move == running) {
    move = nullptr;
    combo = false;
  }
  // A running move is interrupted only by its own combo. Any other input is dropped unless it
  // comes near the end: with a leniency of 0.3, a move at 0.75 completion leaves 0.25 and the
  // input is kept, while at 0.6 it leaves 0.4 and is lost.
  if (input != inputType::None && running && !combo) {
    // The first remembered input wins; later presses do not replace it.
    if (_haveLeniency) return;
    const GameSetup* setup = Setup();
    if (setup && setup->InputLeniency() >= 1 - _moveInstance.Completion()) {
      _haveLeniency = true;
      _leniencyInput = input;
    }
    return;
  }
  if (!move || (move->_shieldOnly && !GetHealth().HaveShield()) || !move->_animation) return;
  // An expired entry is erased here, and a fresh one is written below once the move has really
  // started, so a refused attack costs no cooldown.
  if (auto it = _moveCooldowns.find(move); it != _moveCooldowns.end()) {
    if (it->second.Timer > 0) return;
    _moveCooldowns.erase(it);
  }
  _haveLeniency = false;
  _moveInstance.SetMove(move);
  if (move->_cooldown > 0) _moveCooldowns[move] = Cooldown{move->_cooldown, move->_cooldown};
  // Turning to a target is meant for a player giving no direction, so this test has to come before
  // the move input is cleared on the next line.
  if (_autoTarget && move->_autoTarget && _moveInput == eng::Vec2(0)) AutoTargetFace();
  _moveInput = eng::Vec2(0);
  if (const CharacterData* data = Data()) data->_attackShout.Shout(GetTransform().Position());
  Raise(OnAttack, move);
  Raise(OnAnyAttack, *this, move);
}

// Turns towards the first suitable collider in the order the query returns them, which need not be
// the nearest. If nothing suits, the facing stays as it is.
void Character::AutoTargetFace() {
  const GameSetup* setup = Setup();
  GameManager* manager = GameManager::Instance();
  if (!setup || !manager) return;
  const eng::Transform& t = GetTransform();
  const eng::Vec3 center = t.TransformPoint(setup->AutoTargetOffset());
  std::span<eng::Collider*> buffer(_aimTargets);
  // The overlap box is given half its size, so a setting of 4 reaches 2 to each side of the
  // centre.
  const int count = setup->AutoTargetShape() == GameSetup::physicCastType::Box
                        ? eng::Physics::OverlapBox(center, setup->AutoTargetBoxSize() * 0.5f, buffer, t.Rotation(),
                                                   static_cast<eng::LayerMask>(_hitsLayer))
                        : eng::Physics::OverlapSphere(center, setup->AutoTargetRadius(), buffer,
                                                      static_cast<eng::LayerMask>(_hitsLayer));
  // Bounded by the buffer as well as by the reported count, so a larger count cannot read past the
  // array.
  for (int i = 0; i < count && i < static_cast<int>(_aimTargets.size()); ++i) {
    Character* target = manager->GetCharacter(_aimTargets[static_cast<size_t>(i)]);
    if (target == this) continue;
    eng::Collider* hit = _aimTargets[static_cast<size_t>(i)];
    // The registry test above misses a collider of this object that is not registered, so the
    // owning object is compared too.
    if (hit && &hit->Owner() == &Owner()) continue;
    FaceAt(hit->GetTransform().Position());
    return;
  }
}

void Character::TickLeniency() {
  if (!_haveLeniency) return;
  // While a move runs, the remembered input waits until it can continue as a combo; once the move
  // is over it is tried as a normal attack.
  if (MoveExecuting() && !_moveInstance.CanDoCombo(_leniencyInput)) return;
  // Cleared before the call so that Attack treats it as a new input and may remember it again if
  // it is still refused.
  _haveLeniency = false;
  Attack(_leniencyInput);
}

// --- taking hits ---------------------------------------------------------------------------------

void Character::RestartInvincibility() {
  const CharacterData* data = Data();
  // A time of zero in the data means the character has no pause between hits.
  if (data && data->_invincibilityTime > 0) _invincibility.SetTime(data->_invincibilityTime, true);
}

void Character::SpawnBlood() {
  if (!_spawnBlood) return;
  if (GameManager* manager = GameManager::Instance())
    manager->BloodSplat(GetTransform().Position(), _bloodSize, _bloodColor);
}

// Resolves one hit in order: lower the health, leave early for armour, cancel the move, choose a
// reaction and its clip, then raise OnDamage and either die or become briefly invincible. The
// reaction only sets the state and stun time here; TickStun is what ends them.
void Character::Damage(Character* origin, const HitData& hit, DeathTypeReference deathType, float sliceChance) {
  const CharacterData* data = Data();
  // The hero cannot be hurt during a tournament run.
  const RunMode* mode = IsPlayer ? RunMode::Required() : nullptr;
  if (mode && mode->TournamentRun()) {
    SpawnBlood();
    RestartInvincibility();
    return;
  }
  // Such hits are dropped whole: no blood, no event and no new invincibility time.
  if (_sliced || Dead() || Invincibility()) return;

  Health& health = GetHealth();
  // The attacker's damage stat is a multiplier: a hit of 10 from a character with 1.5 takes 15. A
  // hit without an origin uses its plain value.
  const float amount = origin ? hit._damage * origin->OverallStats()._damage : hit._damage;
  if (!HaveInvulnerability()) {
    health.Damage(amount);
    if (amount > 0) {
      StartHitFlash();
      Raise(OnAnyDamage, *this, amount, hit._hitType);
    }
  }

  // Checked after the damage is taken: an armoured character that survives keeps its move and is
  // not stunned, but a hit that empties its health goes on to the death below.
  if (HaveArmor() && health.PercentHealth() > 0) {
    RestartInvincibility();
    Raise(OnDamage, origin, hit);
    return;
  }
  // Resistant characters keep their move and movement and show no reaction clip, yet they still
  // bleed, raise the event and can die.
  const bool stunResistant = data && data->_stunResistant;
  if (!stunResistant) {
    CancelMove();
    _moveInput = eng::Vec2(0);
  }

  // Asked after the damage has been applied, so the state of the shield left by this very hit
  // decides between a block and a normal reaction.
  const bool blocking = health.HaveShield() && data && data->_shieldType == CharacterData::shieldType::Block;
  hitType reaction = hit._hitType;
  if (!blocking) {
    _stunTime = hit._stunTime;
    // A body already thrown up stays in that reaction whatever kind of hit follows, which lets it
    // be juggled. Resistance then softens the knock-up to a knockback.
    reaction = _state == state::Knockup ? hitType::Knockup : hit._hitType;
    if (reaction == hitType::Knockup && data && data->_knockedupResistant) reaction = hitType::Knockback;
  } else {
    const AnimationSetting& shield = data->_shieldAnimation._animation ? data->_shieldAnimation : data->_hurtAnimation;
    // A block stuns for nine tenths of its clip's playing time. A clip of 0.5 at speed 2 lasts
    // 0.25, so the stun is 0.225. A speed of zero would divide by zero and gives no stun instead.
    _stunTime = shield._speed != 0 ? Length(shield) / shield._speed * 0.9f : 0;
    reaction = hitType::Hit;
  }
  if (stunResistant) _stunTime = 0;
  if (data) data->_hurtShout.Shout(GetTransform().Position());

  if (!stunResistant && data) {
    const float groundRecovery = _overallStats._groundRecoveryTime;
    // A hit on a lying body replays the lying clip without raising it; only a knock-up sends it
    // back into the air, with the full recovery time ahead of it again.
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
      // Supplies the blend time alone. Which clip plays follows from the reaction, which may
      // differ from the hit's own type.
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
  // Raised before Die, so listeners hear of the hit before they hear of the death.
  Raise(OnDamage, origin, hit);

  if (health.PercentHealth() <= 0) {
    Die(deathType, sliceChance);
    eng::KeyValueStore& store = eng::KeyValueStore::Instance();
    // The coin is counted here and not in Die, so a death that comes without a hit does not earn
    // one.
    store.SetInt("Coins", store.GetInt("Coins") + 1);
    if (origin) origin->KillConfirm(this);
  } else {
    RestartInvincibility();
  }
}

void Character::KillConfirm(Character* target) { Raise(OnKillConfirm, target); }

void Character::BreakShield() {
  // The effect is optional; the shield object is hidden below whether or not a prefab is set.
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
  // Kill() comes here without a hit: the health dies too, so Dead() agrees with the registry.
  if (_health && !_health->Dead()) _health->Die();
  _teamSet = false;
  _moveInput = eng::Vec2(0);
  CancelMove();

  // The death type is settled now even in the air, so the clip played on landing and the
  // slicing below agree with it.
  _finalDeathType = deathType;
  // A negative index asks for a random death. The chance is then set to 1, so a slicing type
  // picked this way does slice.
  if (_finalDeathType._index < 0) {
    const GameSetup* setup = Setup();
    _finalDeathType._index = setup ? setup->GetRandomDeathIndex() : -1;
    sliceChance = 1;
  }
  const DeathTypes* type = _finalDeathType.DeathType();
  // A body in the air gets no clip yet; LocomotionClips starts it after landing. One that is
  // already down simply stays lying.
  if (_grounded && _state != state::Down && type) PlayClip(type->_name, type->_animation._transitionDuration);

  const CharacterData* data = Data();
  if (data) data->_deathShout.Shout(GetTransform().Position());
  DropLoot();
  Raise(OnDie, this);

  // The roll lies between 0.01 and 1, so a chance of 0 cannot slice and a chance of 1 does so on
  // any roll. With 0.3, a roll of 0.2 slices and 0.6 does not.
  if (type && type->_slice && sliceChance >= eng::Random::Range(0.01f, 1.0f)) _sliced = true;

  // Leaves the registry, so hit casts no longer resolve to this character, but keeps its place in
  // the update loop because TickDeath still has to run. Clearing the flag stops Unregister from
  // removing it a second time.
  if (GameManager* manager = GameManager::Instance(); manager && _registered) {
    manager->OnKill(this);
    manager->RemoveCharacter(this, _registeredCollider);
    _registered = false;
  }
}

void Character::DropLoot() {
  const CharacterData* data = Data();
  const Bravik::Tools::RandomChanceItem* loot = data ? data->_loot.Get() : nullptr;
  if (!loot) return;
  // The drop is given a random vector no longer than 3. The table may also yield no item, and then
  // nothing falls.
  if (const InventoryItem* item = loot->GetRandomItem()) item->Drop(this, eng::Random::InsideUnitSphere() * 3.0f);
}

eng::Vec3 Character::DropPosition() const { return GetTransform().Position(); }

void Character::EquipDefaultSet() {
  _inventory->Clear();
  // Without a default weapon, a model left from the previous life is removed by hand; stance 0
  // also brings back the data's own idle, walk and first attack.
  if (const WeaponItem* weapon = _defaultEquipment._weapon.Get())
    _inventory->EquipWeapon(weapon);
  else if (_weaponHolderItemInstance)
    SetEquipmentVisual(nullptr, equipmentType::Weapon, eng::Vec3(0), eng::Quat(1, 0, 0, 0), 1, 0);
  for (const auto* armor : {&_defaultEquipment._shoulder, &_defaultEquipment._gauntlet, &_defaultEquipment._leg})
    if (armor->Get()) _inventory->EquipArmor(armor->Get());
}

// Undoes what damage and death changed, for both Respawn and Revive. Stats go first, so the health
// refills to the current values, and only then is the shield asked whether it should show.
void Character::RestoreBody() {
  UpdateStats();
  Health& health = GetHealth();
  health.SetStats(_overallStats, true);
  health.RestoreStats();
  ActivateShield(health.HaveShield());
  if (_characterCollider) _characterCollider->SetEnabled(true);
  _moveInput = eng::Vec2(0);
  _state = state::Idle;
  // Ends any hit freeze still pending; otherwise the restored character could not move until it
  // ran out.
  _freezePhysics = 0;
  _sliced = false;
  _sliceComplete = false;
  _deadGroundTime = 0;
  _deadTime = 0;
  if (_animator) _animator->GetTransform().SetLocalScale(_animatorScale);
  SetSkinVisible(true);
  ResetForces();
  ActivateGravity(true);
  ActivateDrag(true);
}

// Equipment is put on before RestoreBody, so the stats and the refilled health already include it.
// OnSpawn comes last, when listeners find a complete character.
void Character::Respawn() {
  Register();
  EquipDefaultSet();
  RestoreBody();
  _deathDespawnTimer.Reset();
  if (!_teamSet && Data()) SetTeam(Data()->_defaultTeam);
  Raise(OnSpawn);
}

// Brings the character back with the equipment it has, and without raising OnSpawn.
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
  if (MoveExecuting() || _state == state::Pickingup) return;
  const GameSetup* setup = Setup();
  GameManager* manager = GameManager::Instance();
  if (!setup || !manager) return;
  const int count = eng::Physics::OverlapSphere(GetTransform().Position(), setup->InteractableInteractiongRange(),
                                                std::span<eng::Collider*>(_overlapHits),
                                                static_cast<eng::LayerMask>(setup->InteractableLayer().Mask()));
  // Only the first collider of the query is considered, even if several objects are in range.
  if (count <= 0 || !_overlapHits[0]) return;
  IInteractable* interactable = manager->GetInteractable(&_overlapHits[0]->GetTransform());
  if (!interactable) return;
  _moveInput = eng::Vec2(0);
  interactable->Interact(this);
}

void Character::SetPickState() {
  if (Stunned() || MoveExecuting()) return;
  _state = state::Pickingup;
  // LocomotionClips ends this state when the clip's position reaches 1, so a finished clip from an
  // earlier pickup has to start over.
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
  // Vertical speed is dropped too, or the body would keep drifting at the speed it had when
  // gravity stopped.
  if (!on) _velocity.y = 0;
}

void Character::ActivateDrag(bool on) { _dragEnabled = on; }

void Character::FaceAt(const eng::Vec3& target) {
  eng::Vec3 direction = target - GetTransform().Position();
  // Height is ignored so that the character turns about the vertical axis and does not tilt
  // towards a higher or lower target.
  direction.y = 0;
  // Normalising a vector of no length gives no valid direction. The test is on the squared length,
  // so targets closer than about 0.00001 leave the facing alone.
  if (glm::dot(direction, direction) < 1e-10f) return;
  GetTransform().SetRotation(eng::Math::LookRotation(glm::normalize(direction)));
}

void Character::LookAt(const eng::Vec3& target) {
  const FightSystem::Move* move = RunningMove();
  // The running move decides how fast the character may turn; without one it turns gradually at
  // speed 1.
  LookAt(target, move ? move->_rotation._instant : false, move ? move->_rotation._speed : 1, false);
}

// --- clips ---------------------------------------------------------------------------------------

void Character::PlayClip(std::string_view name, float transition) {
  if (!_clipPlayer) return;
  // A transition of zero or less cuts to the clip at once.
  if (transition > 0)
    _clipPlayer->CrossFade(name, transition);
  else
    _clipPlayer->Play(name);
}

bool Character::ClipIs(std::string_view name) const {
  return _clipPlayer && _clipPlayer->CurrentClipName() == name;
}

// The position is a share of the clip's length, with 1 at its end. Without a clip it is 0, so code
// waiting for the end keeps waiting.
float Character::CurrentClipPosition() const {
  const eng::AnimationState* current = _clipPlayer ? _clipPlayer->CurrentState() : nullptr;
  return current ? current->NormalizedTime() : 0;
}

void Character::SetupAnimation(const AnimationSetting& setting, std::string_view name) {
  if (!_clipPlayer) return;
  // Skipped only when there is neither a clip nor a state of that name. Adding under a known name
  // is how a stance puts its own clips behind Idle and Walk.
  if (_clipPlayer->GetState(name) || setting._animation)
    _clipPlayer->AddClip(setting._animation.Get(), name, setting._speed, setting._wrapMode);
}

void Character::SetupMoveAnimation(const FightSystem::Move* move) {
  // The test for a known id also ends the recursion: in a chain where A leads to B and B back to
  // A, the second visit to A returns here. That is why the clip is added before its links are
  // followed.
  if (!_clipPlayer || !move || !move->_animation || _clipPlayer->GetState(move->_id)) return;
  _clipPlayer->AddClip(move->_animation.Get(), move->_id);
  for (const ChainMove& link : move->_chainMoves) SetupMoveAnimation(link._move.Get());
}

void Character::SetupGeneralAnimations() {
  const CharacterData* data = Data();
  if (!_clipPlayer || !data) return;
  // Starts from an empty player, because SetSkin calls this again after the model has been
  // exchanged.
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
  // Falls back to the hurt clip, the same choice Damage makes when it works out the block's stun
  // time.
  SetupAnimation(data->_shieldAnimation._animation ? data->_shieldAnimation : data->_hurtAnimation, Clips::Shield);
  if (const GameSetup* setup = Setup())
    for (const auto& type : setup->DeathTypes())
      if (type) SetupAnimation(type->_animation, type->_name);
  SetupAnimation(data->_pickAnimation, Clips::Pickup);
  _clipPlayer->SetDefaultClip(Clips::Idle);
  if (_clipPlayer->GetState(Clips::Idle)) _clipPlayer->Play(Clips::Idle);
}

// Chooses the clip when no move is running. Death, stun and pickup come before walking and idling,
// since each of them has a clip that must not be overridden.
void Character::LocomotionClips() {
  if (!_clipPlayer) return;
  const CharacterData* data = Data();
  if (Dead()) {
    const DeathTypes* type = _finalDeathType.DeathType();
    // Catches a character that died in the air: its death clip starts once it is on the ground.
    if (_grounded && _state != state::Down && type && !_clipPlayer->IsPlaying(type->_name)) {
      _clipPlayer->SetSpeed(1);
      PlayClip(type->_name, type->_animation._transitionDuration);
    }
    return;
  }
  // Reaction clips belong to Damage and TickStun until the stun is over.
  if (Stunned()) return;
  if (_state == state::Pickingup) {
    if (CurrentClipPosition() >= 1) _state = state::Idle;
    return;
  }
  const float input = glm::length(_moveInput);
  if (input > 0.01f) {
    // The walk clip follows the strength of the input: 0.5 plays at half speed, 0.05 is raised to
    // 0.15 so the legs still move, and a diagonal of 1.4 is held at 1.
    _clipPlayer->SetSpeed(std::clamp(input, 0.15f, 1.0f));
    if (!_clipPlayer->IsPlaying(Clips::Walk)) PlayClip(Clips::Walk, data ? data->_walkAnimation._transitionDuration : 0);
    return;
  }
  if (!_clipPlayer->CurrentState() || ClipIs(Clips::Idle)) return;
  // A finished shield clip is left standing on its last pose instead of blending to idle.
  if (ClipIs(Clips::Shield) && CurrentClipPosition() >= 1) return;
  _clipPlayer->SetSpeed(1);
  PlayClip(Clips::Idle, data ? data->_idleAnimation._transitionDuration : 0);
}

// --- loops ---------------------------------------------------------------------------------------

void Character::ManagedUpdate() {
  // Runs before the pause check, so a white flash begun just before a pause still ends.
  TickHitFlash();
  GameManager* manager = GameManager::Instance();
  if (manager && manager->GamePaused()) return;
  if (manager && !DeadStatic()) manager->BlobShadow(GetTransform().Position(), _shadowSize);
  if (!Dead()) _moveInstance.TickUpdate();
  TickBlink();
  UpdateProjectiles();
  if (!MoveExecuting()) LocomotionClips();
}

void Character::TickBlink() {
  if (!_invincibility.Running()) return;
  // The timer may run out while the skin is blinked off, so it is shown again explicitly.
  if (_invincibility.Tick()) {
    SetSkinVisible(true);
    return;
  }
  if (!_flasher.Tick(true)) return;
  // Blinking is flashing a player may turn off; invincibility itself is unchanged.
  if (ReducedFlashing()) return;
  SetSkinVisible(!_skin.Visible());
}

bool Character::ReducedFlashing() {
  SaveManager* save = SaveManager::Instance();
  return save && save->PlayerSettingsPreferences().ReducedFlashing().Value;
}

// Flash and rest start together, and while the rest runs further hits cause no new flash. A quick
// series of hits therefore does not flicker.
void Character::StartHitFlash() {
  // So is the white flash of a hit: the damage numbers and the hit-stop still tell of it.
  if (_hitFlashRest.Running() || ReducedFlashing()) return;
  _hitFlash.Reset();
  _hitFlashRest.Reset();
  _skin.SetFlash(ModelTransform(), true);
}

void Character::TickHitFlash() {
  // Unscaled time keeps the flash equally short when the game is slowed or stopped.
  const float dt = eng::Time::UnscaledDeltaTime();
  _hitFlashRest.Tick(dt);
  if (_skin.Flashing() && _hitFlash.Tick(dt)) _skin.SetFlash(ModelTransform(), false);
}

void Character::SetSkinVisible(bool visible) { _skin.SetVisible(ModelTransform(), visible); }

void Character::TickStun(float step) {  const CharacterData* data = Data();
  const float groundRecovery = _overallStats._groundRecoveryTime;
  if (_stunTime > 0) {
    _stunTime -= step;
    if (_stunTime <= 0) {
      if (_state == state::Hurt || _state == state::Knockback) _state = state::Idle;
      else if (_state == state::Knockup && _grounded) _state = state::Down;
    }
  } else if (_state == state::Hurt || _state == state::Knockback) {
    // A hit without stun still sets the reaction state; without this it would never end.
    _state = state::Idle;
  }
  switch (_state) {
    case state::Knockup:
      if (_grounded) {
        _state = state::Down;
        PlayClip(Clips::Down, data ? data->_downAnimation._transitionDuration : 0);
        _downRecovery = groundRecovery;
      } else {
        // The fall clip waits until the body is really sinking, so the knock-up clip covers the
        // whole rise.
        if (_bodyVelocity.y < 0 && !ClipIs(Clips::Fall))
          PlayClip(Clips::Fall, data ? data->_fallAnimation._transitionDuration : 0);
        // Refilled on each step in the air, so the time on the ground counts from the landing.
        _downRecovery = groundRecovery;
      }
      break;
    case state::Standing:
      if (CurrentClipPosition() >= 1) _state = state::Idle;
      break;
    case state::Down:
      // Recovery waits until the stun is over, so hits on a lying body keep it down longer. A dead
      // one does not recover at all.
      if (!Dead() && _stunTime <= 0) _downRecovery -= step;
      if (_downRecovery <= 0 && !Dead()) {
        _state = state::Standing;
        // Standing ends when its clip's position reaches 1; a clip still at its end from last time
        // would skip it.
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
  // Only time spent lying still is counted. The limit is on the squared speed, so 0.1 means a
  // speed of about 0.32.
  if (_grounded && !DeadStatic() && glm::dot(_bodyVelocity, _bodyVelocity) <= 0.1f) {
    _deadGroundTime += step;
    // Asked again after the time was added, so the body is switched off on the very step it
    // becomes static; the outer test keeps this from repeating.
    if (DeadStatic()) {
      if (_characterCollider) _characterCollider->SetEnabled(false);
      ResetForces();
      ActivateGravity(false);
      ActivateDrag(false);
      _velocity.y = 0;
    }
  }
  if (_deathDespawnTimer.Running() && _deathDespawnTimer.Tick(step)) {
    // Switching the object off leads to OnDisable, which discards projectiles and leaves the loop,
    // so nothing more is done here.
    Owner().SetActive(false);
    return;
  }
  if (_sliced && !_sliceComplete) {
    const DeathTypes* type = _finalDeathType.DeathType();
    // The delay lets the death clip play for a while before the whole body gives way to the
    // pieces.
    _deadTime += step;
    if (type && _deadTime >= type->_sliceDelay) {
      // Set before the spawn so the pieces appear once, whatever the checks below decide.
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
      // Scaling to zero hides the model while its components keep working; RestoreBody reverses
      // it.
      if (_animator) _animator->GetTransform().SetLocalScale(eng::Vec3(0));
    }
  }
}

void Character::ManagedFixedUpdate() {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->GamePaused()) return;
  const float step = eng::Time::FixedDeltaTime();
  // A freeze holds the body, stun, death and move but lets projectiles, cooldowns and footsteps go
  // on. On the step where it runs out, the frozen part resumes at once.
  if (_freezePhysics > 0) {
    _freezePhysics -= step;
    if (_freezePhysics <= 0) RestoreAnimationSpeed();
  }
  TickProjectiles();
  for (auto& [move, cooldown] : _moveCooldowns) cooldown.Timer -= step;
  TickFootSteps();
  if (_freezePhysics > 0) return;
  _movement.ApplyDrag(*this, step);
  _movement.Step(*this, step);
  TickStun(step);
  TickDeath(step);
  _moveInstance.Tick();
  // Comes after the move's tick, so an input remembered during a move can start on the same step
  // in which that move ends.
  TickLeniency();
}

void Character::ManagedLateUpdate() {
  if (!_shakeIsRunning) return;
  eng::Transform* model = ModelTransform();
  const float dt = eng::Time::UnscaledDeltaTime();
  if (shakeDuration > 0) {
    // Each frame drifts towards a point drawn with the amount of the frame before.
    const float previous = shakeAmount;
    // The strength fades in a straight line with the time left: a shake of 0.4 over 0.2 has half
    // its time left at 0.1 and then a strength of 0.2.
    shakePercentage = shakeStartDuration > 0 ? shakeDuration / shakeStartDuration : 0;
    shakeAmount = shakePercentage * shakeStartAmount;
    shakeDuration -= dt;
    if (model) {
      const eng::Vec3 goal = eng::Random::Cosmetic().InsideUnitSphere() * previous;
      model->SetLocalPosition(glm::mix(model->LocalPosition(), goal, eng::Math::Clamp01(dt * 0.1f)));
    }
    return;
  }
  // The time is up: the model returns to its exact place, since the drift would otherwise leave it
  // slightly off.
  if (model) model->SetLocalPosition(eng::Vec3(0));
  _shakeIsRunning = false;
}

// --- projectiles and beams -----------------------------------------------------------------------

// Owners may lose projectiles while they tick (a projectile removes itself when it ends).
void Character::TickProjectiles() {
  for (size_t i = 0; i < _projectiles.size();) {
    ProjectileInstance* projectile = _projectiles[i];
    projectile->Tick();
    // Moves on only if the slot still holds the same projectile. If it removed itself, the next
    // one has slid into this index and would be skipped by counting up.
    if (i < _projectiles.size() && _projectiles[i] == projectile) ++i;
  }
  // Beams report their end through the return value instead, and are erased here, which frees
  // them.
  for (size_t i = 0; i < _beams.size();) {
    if (_beams[i]->Tick())
      ++i;
    else
      _beams.erase(_beams.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Character::UpdateProjectiles() {
  // The list is walked directly, so a projectile must not remove itself during its frame update,
  // as it may in Tick.
  for (ProjectileInstance* projectile : _projectiles) projectile->TickUpdate();
  for (auto& beam : _beams) beam->TickUpdate();
}

Character* Character::ProjectileTarget(const ProjectileFrameData& projectile, const eng::Vec3& from) {
  GameManager* manager = GameManager::Instance();
  if (!manager) return nullptr;
  const eng::Transform& t = GetTransform();
  const ProjectileData& data = projectile._projectile;
  // The cast reaches as far as the projectile can fly: speed 20 with a life of 1.5 searches 30
  // ahead.
  const int count = eng::Physics::BoxCast(from, eng::Vec3(3, 5, 3), t.Forward(), _collisionHits, t.Rotation(),
                                          data._speed * data._lifeTime, static_cast<eng::LayerMask>(_hitsLayer));
  for (int i = 0; i < count; ++i) {
    Character* target = manager->GetCharacter(_collisionHits[static_cast<size_t>(i)].collider);
    if (target && target != this) return target;
  }
  return nullptr;
}

// Changes the position and direction only if a target is found, so callers fill in their defaults
// first.
void Character::AimProjectile(const ProjectileFrameData& projectile, eng::Vec3& position, eng::Vec3& direction,
                              const eng::Vec3& castFrom) {
  if (!projectile._lookAtTarget && !projectile._spawnAtTarget) return;
  Character* target = ProjectileTarget(projectile, castFrom);
  if (!target) return;
  // The position is settled before the direction, because the line to the target has to start from
  // the new spawn point.
  if (projectile._spawnAtTarget) position = target->GetTransform().TransformPoint(projectile._offset);
  if (projectile._lookAtTarget) {
    const eng::Transform* center = target->BodyCenter();
    eng::Vec3 to = (center ? center->Position() : target->GetTransform().Position()) - position;
    if (glm::dot(to, to) > 0) direction = glm::normalize(to);
  }
}

void Character::FireProjectile(const ProjectileFrameData& projectile, DeathTypeReference deathType, float sliceChance) {
  const eng::Transform& t = GetTransform();
  // The offset is in the character's own space here, so it turns with the facing.
  eng::Vec3 position = t.TransformPoint(projectile._offset);
  eng::Vec3 direction = t.Forward();
  AimProjectile(projectile, position, direction, t.Position());
  AddProjectile(&ProjectilePool::ProjectilesPool().GetProjectile(projectile, position, direction, *this, _overlapHits,
                                                                 deathType, sliceChance));
}

void Character::FireProjectile(const ProjectileFrameData& projectile, DeathTypeReference deathType, float sliceChance,
                               const eng::Vec3& spawnPoint) {
  const eng::Transform& t = GetTransform();
  // With a given spawn point the offset is added along the world's axes and does not turn with the
  // character.
  eng::Vec3 position = spawnPoint + projectile._offset;
  eng::Vec3 direction = t.Forward();
  AimProjectile(projectile, position, direction, t.Position());
  ProjectileInstance& instance = ProjectilePool::ProjectilesPool().CreateProjectile();
  instance.Setup(projectile, position, direction, *this, _overlapHits, deathType, sliceChance);
  AddProjectile(&instance);
}

void Character::AddProjectile(ProjectileInstance* projectile) {
  // A projectile entered twice would be ticked twice per step, so known ones are ignored. The list
  // does not own them; they come from the pool.
  if (projectile && std::find(_projectiles.begin(), _projectiles.end(), projectile) == _projectiles.end())
    _projectiles.push_back(projectile);
}

void Character::RemoveProjectile(ProjectileInstance* projectile) {
  auto it = std::find(_projectiles.begin(), _projectiles.end(), projectile);
  if (it != _projectiles.end()) _projectiles.erase(it);
}

void Character::AddBeam(std::unique_ptr<BeamInstance> beam) {
  if (beam) _beams.push_back(std::move(beam));
}

void Character::RemoveBeam(BeamInstance* beam) {
  auto it = std::find_if(_beams.begin(), _beams.end(), [beam](const auto& b) { return b.get() == beam; });
  if (it == _beams.end()) return;
  (*it)->End();
  _beams.erase(it);
}

// --- equipment and looks -------------------------------------------------------------------------

eng::Transform* Character::ModelTransform() const { return _clipPlayer ? &_clipPlayer->GetTransform() : nullptr; }

namespace {
bool IsRolledHand(std::string_view name) { return name == "Hand_Right_jnt" || name == "Hand_Left_jnt"; }

void PlaceWeapon(eng::Transform& weapon, const eng::Transform& holder, const eng::Vec3& positionOffset) {
  const float scale = holder.LossyScale().x;
  // Dividing by the holder's world scale cancels it out: an offset of 50 under a holder scaled
  // 0.01 becomes 50 locally, which is 0.5 in the world. A scale of zero is treated as 1.
  weapon.SetLocalPosition(positionOffset * 0.01f / (scale != 0 ? scale : 1.0f));
}
}  // namespace

// Does two things in turn: exchanges the model in the hand, then loads the clips, first attack and
// footsteps that go with the stance. A null instance leaves the hand empty.
void Character::SetEquipmentVisual(eng::SceneObject* instance, equipmentType type, const eng::Vec3& positionOffset,
                                   const eng::Quat& rotationOffset, float scale, int32_t stance) {
  if (eng::Transform* held = _weaponHolderItemInstance.Get()) eng::Destroy(held->Owner());
  _weaponHolderItemInstance = nullptr;
  eng::Transform* holder = WeaponHolder();
  if (type == equipmentType::Weapon && instance) {
    if (holder) {
      eng::Transform& model = instance->GetTransform();
      model.SetLocalScale(eng::Vec3(scale));
      model.SetParent(holder, false);
      PlaceWeapon(model, *holder, positionOffset);
      model.SetLocalRotation(rotationOffset);
      // Has to follow the line that sets the local rotation, which would otherwise wipe out the
      // half turn.
      if (IsRolledHand(holder->Owner().Name())) model.Rotate(eng::Vec3(0, 0, 180));
      _weaponHolderItemInstance = &model;
    } else {
      // Nowhere to hold it: the model would float at the origin.
      eng::Destroy(*instance);
    }
  }

  const CharacterData* data = Data();
  if (data && stance > 0 && !data->_overrideStances.empty()) {
    // Stances count from 1 and the list from 0; numbers past the end use the last entry. With two
    // entries, stance 1 gives index 0 and stance 5 gives index 1.
    const size_t index = std::min(static_cast<size_t>(stance - 1), data->_overrideStances.size() - 1);
    const CharacterData::OverrideStance& entry = data->_overrideStances[index];
    if (entry._idleAnimation._animation) SetupAnimation(entry._idleAnimation, Clips::Idle);
    if (entry._walkAnimation._animation) SetupAnimation(entry._walkAnimation, Clips::Walk);
    SetupMoveAnimation(entry._attack1.Get());
    _attack1 = entry._attack1.Get();
    // A stance without its own footstep list uses the character's general one.
    _footStepFrames = entry._footStepsFrames.empty() ? data->_footStepsFrames : entry._footStepsFrames;
  } else if (data) {
    SetupAnimation(data->_idleAnimation, Clips::Idle);
    SetupAnimation(data->_walkAnimation, Clips::Walk);
    SetupMoveAnimation(data->_attack1.Get());
    _attack1 = data->_attack1.Get();
    _footStepFrames = data->_footStepsFrames;
  }
  Raise(OnSetStance);
}

// Exchanges the model's children for those of the skin while keeping the model object, on which
// the clip player sits. Whatever pointed into the old model is remembered by name, looked up in
// the new one and bound again.
void Character::SetSkin(const eng::Template& skin) {
  if (!_clipPlayer) _clipPlayer = GetComponentInChildren<eng::ClipPlayer>(true);
  if (!_animator) _animator = GetComponentInChildren<eng::Animator>(true);
  eng::Transform* model = ModelTransform();
  if (!model) return;

  // The names have to be read now, because the transforms they come from are destroyed further
  // down.
  const std::string holderName = _weaponHolder ? _weaponHolder->Owner().Name() : std::string();
  std::vector<std::string> partNames;
  partNames.reserve(_bodyParts.size());
  for (const BodyPart& part : _bodyParts)
    partNames.push_back(part._position ? part._position->Owner().Name() : part._name);
  // The held weapon outlives the old model.
  eng::Transform* weapon = _weaponHolderItemInstance.Get();
  // Parked under the character at its present place in the world, so that destroying the model's
  // children does not take it along.
  if (weapon) weapon->SetParent(&GetTransform(), true);
  while (model->ChildCount() > 0) eng::Engine::Instance().DestroyImmediate(model->GetChild(model->ChildCount() - 1)->Owner());

  eng::SceneObject& instance = eng::Instantiate(skin, model->Position(), model->Rotation(), &GetTransform());
  eng::Transform& root = instance.GetTransform();

  bool fallbackHand = false;
  // Searched from the skin's own root before its pieces are moved, so nothing else under the
  // character can match.
  eng::Transform* holder = holderName.empty() ? nullptr : root.Find(holderName);
  if (!holder) {
    // The new skeleton may name its bones differently; right hands are tried before left ones. A
    // weapon in such a substitute hand gets an extra half turn below.
    for (const char* hand : {"Hand_R", "Hand_Right_jnt", "Hand_L", "Hand_Left_jnt"}) {
      if ((holder = root.Find(hand))) {
        fallbackHand = true;
        break;
      }
    }
  }
  _weaponHolder = holder;
  for (size_t i = 0; i < _bodyParts.size(); ++i) _bodyParts[i]._position = root.Find(partNames[i]);

  if (weapon) {
    if (holder) {
      weapon->SetParent(holder, false);
      const WeaponItem* equipped = _inventory->Weapon();
      // Placed afresh because the new holder may have another scale, which the local offset
      // depends on.
      PlaceWeapon(*weapon, *holder, equipped ? equipped->_positionOffset : eng::Vec3(0));
      if (fallbackHand) weapon->Rotate(eng::Vec3(0, 0, 180));
    } else {
      eng::Destroy(weapon->Owner());
      _weaponHolderItemInstance = nullptr;
    }
  }

  // The skin's pieces join the model; its own (emptied) root goes.
  while (root.ChildCount() > 0) root.GetChild(0)->SetParent(model, false);
  // Safe only after the loop above has moved the children out; they would be destroyed with it
  // otherwise.
  eng::Engine::Instance().DestroyImmediate(instance);
  // The body centre may have been a bone of the old model.
  if (!_bodyCenter) _bodyCenter = GetTransform().Find("BodyCenter");
  _skin.Forget();
  SetupGeneralAnimations();
  // Comes last, once the pieces are in place and the clips are loaded again.
  RefreshAnimator();
}

void Character::RefreshAnimator() {
  if (_animator) _animator->Rebind();
  if (_clipPlayer && _clipPlayer->GetState(Clips::Idle)) _clipPlayer->Play(Clips::Idle);
}

// A new shake replaces one still running instead of adding to it. The start values are kept so
// that ManagedLateUpdate can work out the fade.
void Character::Shake(float amount, float duration) {
  shakeAmount = shakeStartAmount = amount;
  shakeDuration = shakeStartDuration = duration;
  _shakeIsRunning = true;
  if (eng::Transform* model = ModelTransform()) model->SetLocalPosition(eng::Vec3(0));
}

void Character::FreezePhysics(float time) {
  _freezePhysics = time;
  // The clip stands still along with the body; ManagedFixedUpdate restores its speed when the time
  // runs out.
  if (time > 0) SetAnimationSpeed(0);
}

void Character::CrossFadeMoveAnimation(const FightSystem::Move* move) {
  if (!_clipPlayer || !move) return;
  // Without this, a move used again shortly after would blend into wherever its clip had stopped.
  _clipPlayer->Rewind(move->_id);
  _clipPlayer->CrossFade(move->_id, 0.1f);
}

float Character::AnimationSpeed() const { return _clipPlayer ? _clipPlayer->Speed() : 1; }

void Character::SetAnimationSpeed(float speed) {
  if (_clipPlayer) _clipPlayer->SetSpeed(speed);
}

void Character::RestoreAnimationSpeed() {
  if (!_clipPlayer) return;
  // Both the player's overall speed and the current clip's own speed are restored, as either alone
  // could leave the clip running wrongly.
  _clipPlayer->SetSpeed(1);
  if (eng::AnimationState* current = _clipPlayer->CurrentState()) current->RestoreSpeed();
}

eng::Vec3 Character::RootMotionDelta() const { return _animator ? _animator->DeltaPosition() : eng::Vec3(0); }

void Character::TickFootSteps() {
  if (!Data() || _footStepFrames.empty() || Stunned() || Dead()) return;
  const eng::AnimationState* current = _clipPlayer ? _clipPlayer->CurrentState() : nullptr;
  const bool moving = glm::length(_moveInput) > 0.01f;
  if (moving && current) {
    const float time = current->Time();
    // Plays at most one step sound per call. With entries at 0.2 and 0.6, clip time 0.25 plays the
    // first and 0.65 the second. The entries are compared with the clip's time, so they are times
    // and not frame numbers.
    for (size_t i = static_cast<size_t>(_lastFootStep + 1); i < _footStepFrames.size(); ++i) {
      if (_footStepFrames[i] > time) continue;
      const GameSetup* setup = Setup();
      if (const AudioDataAsset* sound = setup ? setup->AudioSettings().FootSteps() : nullptr)
        sound->AudioData().Play(GetTransform().Position());
      // Advanced even when no sound is set, so the same entry is not looked at again.
      _lastFootStep = static_cast<int32_t>(i);
      break;
    }
  }
  // Standing still or reaching the clip's end starts the list over, so the next stride begins with
  // the first entry.
  if (!moving || !current || current->Time() >= current->Length()) _lastFootStep = -1;
}

}  // namespace Bravik::FightSystem
