/*
 * Drives a computer-controlled character through the states idle, chase, attack and fallback.
 * Timed decisions in the fixed step choose an enemy, then a move that fits the distance or a walk.
 * The navigation agent plans the walk, and its next position becomes the move input, while a
 * chosen attack is left in _moveType. Awake finds the agent and subscribes to the character; Start
 * sizes the agent and makes the first activation. _haveDestination links the routines: while it is
 * set, the last one of each step follows the path. Death stops the loop and a spawn starts it
 * again.
 */
#include "control/AiController.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "core/Seams.h"
#include "engine/assets/Asset.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "fight/Move.h"
#include "progression/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr float kNeverPicked = 10000;  // ideal distance from which a move is never chosen
constexpr float kPathEnd = 0.1f;       // path left below which a walk has ended
constexpr float kFallbackSearch = 3;   // how far from the fall-back point the mesh may be
// Distance in front of the leader at which a follower appears in a new room, before the random
// offset.
constexpr float kRoomEntryAhead = 2.5f;

// No root is taken, so the distances in the AI data that are compared with this result are squared
// as well: a reach of 3 units is stored as 9.
float SquaredDistance(const eng::Vec3& a, const eng::Vec3& b) {
  const eng::Vec3 d = a - b;
  return glm::dot(d, d);
}

float CapsuleRadius(const Bravik::FightSystem::Character& character) {
  if (const eng::CapsuleCollider* capsule = character.CharacterCollider()) return capsule->Radius();
  return 0;
}

}  // namespace

// Gives half to the full scale, so a rate of 2 means a wait between 1 and 2. Characters that share
// the same data therefore do not keep acting in step.
float AiController::Uniform(float scale) { return eng::Random::Range(0.5f, 1.0f) * scale; }

// --- set-up -------------------------------------------------------------------------------------

void AiController::Awake() {
  CharacterBaseController::Awake();
  SetAiData(_defaultAiData.Get());
  // The candidates never outnumber the starting moves, so filling this list later does not
  // allocate.
  _idealMoves.reserve(_startingMoves.size());
  _inputsR.reserve(_startingMoves.size());
  Character* character = _character.Get();
  if (!character) return;
  eng::NavMeshAgent* agent = GetComponent<eng::NavMeshAgent>();
  if (!agent) agent = character->GetComponent<eng::NavMeshAgent>();
  if (!agent) agent = &character->Owner().AddComponent<eng::NavMeshAgent>();
  _agent = agent;
  // The agent only plans; the character moves itself.
  agent->SetUpdatePosition(false);
  agent->SetUpdateRotation(false);
  character->OnDamage.Subscribe(this, &AiController::ReactDamage);
  character->OnSpawn.Subscribe(this, &AiController::OnSpawn);
  character->OnDie.Subscribe(this, &AiController::OnDie);
  // The moves are cached per input, and a new stance can make the cache stale.
  character->OnSetStance.Subscribe(this, &AiController::RefreshMoves);
  _listeningToCharacter = true;
}

void AiController::Start() {
  Character* character = _character.Get();
  eng::NavMeshAgent* agent = _agent.Get();
  if (!character || !agent) return;
  if (const eng::CapsuleCollider* capsule = character->CharacterCollider()) {
    agent->SetRadius(capsule->Radius());
    agent->SetHeight(capsule->Height());
  } else {
    agent->SetRadius(character->_collisionSettings._radius);
    agent->SetHeight(character->_collisionSettings._top + character->_collisionSettings._radius);
  }
  // FollowAgentRoutine scales the agent's speed from this value at each step, so a later change to
  // the agent's speed alone does not last.
  _originalNavSpeed = character->Data() ? character->Data()->_stats._forwardSpeed : agent->Speed();
  agent->SetSpeed(_originalNavSpeed);
  agent->SetAcceleration(100);
  agent->SetAngularSpeed(100);
  agent->SetAutoBraking(true);
  agent->SetUpdatePosition(false);
  agent->SetUpdateRotation(false);
  RefreshMoves();
  // The first attack also waits, so a character does not strike in the moment it appears.
  _currentAttackTime = _aiData ? Uniform(_aiData->_attackRate) : 0;
  // Until this is set OnEnable returns early, which leaves the first activation to the OnSpawn
  // call below.
  _started = true;
  OnSpawn();
}

void AiController::OnEnable() {
  // Switched back on without a respawn (a pool, a room's wave): think again if alive.
  const Character* character = _character.Get();
  if (!_started || !character || character->Dead()) return;
  AddUpdateable();
  Listen(true);
}

void AiController::OnDisable() {
  RemoveUpdateable();
  Listen(false);
}

void AiController::OnDestroy() {
  RemoveUpdateable();
  Listen(false);
  if (Character* character = _character.Get(); character && _listeningToCharacter) {
    character->OnDamage.Unsubscribe(this, &AiController::ReactDamage);
    character->OnSpawn.Unsubscribe(this, &AiController::OnSpawn);
    character->OnDie.Unsubscribe(this, &AiController::OnDie);
    character->OnSetStance.Unsubscribe(this, &AiController::RefreshMoves);
  }
  _listeningToCharacter = false;
}

void AiController::AddUpdateable() {
  CharacterBaseController::AddUpdateable();
  _inLoop = GameManager::Instance() != nullptr;
}

void AiController::RemoveUpdateable() {
  CharacterBaseController::RemoveUpdateable();
  _inLoop = false;
}

AiController& AiController::Attach(Character& character, const AiControllerData* ai) {
  AiController* controller = character.GetComponent<AiController>();
  if (!controller) controller = &character.Owner().AddComponent<AiController>();
  // Both are set because Awake copies the default into the active data. The result is then the
  // same whether Awake runs before or after this call.
  controller->_defaultAiData = eng::AssetRef<AiControllerData>(ai);
  controller->SetAiData(ai);
  return *controller;
}

// Without a list the shipped one is loaded. A character for which no AI data is found gets no
// controller, and the result is null.
AiController* AiController::AttachByKind(Character& character, const AiKinds* kinds) {
  if (!kinds) kinds = eng::Assets::Load<AiKinds>(AiKinds::kShippedPath);
  const AiControllerData* ai = kinds ? kinds->For(character.Data()) : nullptr;
  return ai ? &Attach(character, ai) : nullptr;
}

AiController::Character* AiController::Enemy() const { return _enemy.Get(); }

void AiController::SetEnemy(Character* enemy) { _enemy = enemy; }

eng::NavMeshAgent* AiController::Agent() const { return _agent.Get(); }

void AiController::SetAiData(const AiControllerData* ai) {
  _aiData = ai;
  // The data holds a squared distance, but TryFallback needs a length: 9 becomes 3. Negative
  // values count as 0.
  _attackDistance = ai ? std::sqrt(std::max(0.0f, ai->_attackDistance)) : 0;
}

void AiController::RefreshMoves() {
  Character* character = _character.Get();
  if (!character) return;
  const inputType inputs[] = {inputType::AttackA, inputType::AttackB, inputType::AttackC, inputType::AttackD,
                              inputType::AttackE};
  // Slot i belongs to inputs[i], so there must not be more slots than inputs. A slot may be null;
  // IdealMoves skips it.
  for (size_t i = 0; i < _startingMoves.size(); ++i) _startingMoves[i] = character->GetMove(inputs[i]);
}

void AiController::OnSetMove(const Move*) { RefreshMoves(); }

// The flag makes repeated calls harmless: OnSpawn and OnEnable may both switch listening on, and
// OnDie and OnDisable may both switch it off, without a double subscription.
void AiController::Listen(bool on) {
  Character* character = _character.Get();
  if (on && !_listeningToSpawnEvents && character) {
    GameManager* manager = GameManager::Instance();
    character->OnSetAttackMove.Subscribe(this, &AiController::OnSetMove);
    if (manager) {
      // A lambda cannot be named again when unsubscribing, so the token is kept together with the
      // manager that issued it.
      _roomToken = manager->OnRoomEntered.Subscribe([this](std::string_view name, LevelGeneration::RoomType type) {
        OnEnterRoom(name, type);
      });
      _roomSource = manager;
    }
    _listeningToSpawnEvents = true;
  } else if (!on && _listeningToSpawnEvents) {
    if (character) character->OnSetAttackMove.Unsubscribe(this, &AiController::OnSetMove);
    // Only from the manager subscribed to, and only while it lives (a scene change ends it first).
    if (auto* source = static_cast<GameManager*>(_roomSource.Get()); source && _roomToken)
      source->OnRoomEntered.Unsubscribe(_roomToken);
    _roomSource = nullptr;
    _roomToken = 0;
    _listeningToSpawnEvents = false;
  }
}

// --- events -------------------------------------------------------------------------------------

void AiController::OnSpawn() {
  AddUpdateable();
  Character* character = _character.Get();
  // A bar is made only when none is held. OnDie clears the reference, so a respawned character
  // gets a new one.
  HealthbarFactory* healthbars = _displayHealthbar && character && !_healthbar ? HealthbarFactory::Required() : nullptr;
  if (healthbars) {
    if (eng::Component* bar = healthbars->CreateHealthbar(*character)) {
      _healthbar = bar;
      bar->Owner().SetName(character->Owner().Name());
    }
  }
  Listen(true);
}

void AiController::OnDie(Character* character) {
  RemoveUpdateable();
  // The bar ends itself on its character's death.
  _healthbar = nullptr;
  const GameManager* manager = GameManager::Instance();
  const GameSetup* setup = manager ? manager->Setup() : nullptr;
  // The player's team comes from the setup, or from the player character when there is no setup.
  // With neither it stays -1, and a character of any other team number gives experience.
  int32_t playerTeam = setup ? setup->PlayerTeam()._index : -1;
  if (!setup && manager && manager->Player()) playerTeam = manager->Player()->Team();
  if (character && character->Team() != playerTeam && character->Data())
    if (PlayerStats* player = GameManager::PlayerData()) player->AddExperience(character->Data()->_experience);
  _enemy = nullptr;
  _haveDestination = false;
  StopSteering();
  _moveType = inputType::None;
  // The agent stays off until SetDestination begins the next walk.
  if (eng::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
  Listen(false);
}

void AiController::ReactDamage(Character* origin, const HitData&) {
  if (!origin || !_aiData) return;
  // Not walking on towards the old destination once the stun is over.
  _haveDestination = false;
  StopSteering();
  // The roll starts at 0.01, so a chance of 0 never succeeds and a chance of 1 always does.
  if (eng::Random::Range(0.01f, 1.0f) <= _aiData->_revengeChance) {
    _enemy = origin;
    // Only an idle character changes state here. One that is already chasing or falling back keeps
    // its state and uses the new enemy at its next decision.
    if (_state == aiState::Idle) _state = aiState::Attack;
  }
}

void AiController::OnEnterRoom(std::string_view, LevelGeneration::RoomType) {
  const Character* character = _character.Get();
  const Character* leader = character ? character->Leader() : nullptr;
  // Only a follower with a living leader is moved; others stay where they are.
  if (!leader || leader->Dead()) return;
  const eng::Transform& t = leader->GetTransform();
  const eng::Vec3 at = t.Position();
  const eng::Vec3 forward = t.Forward();
  const eng::Vec3 r = eng::Random::InsideUnitSphere();
  // The random offset applies to x and z only, and the height is the leader's. A leader at the
  // origin facing along z puts the follower near (0, 0, 2.5).
  Teleport({at.x + forward.x * kRoomEntryAhead + r.x, at.y, at.z + forward.z * kRoomEntryAhead + r.z});
}

// Body and agent move together. If only the body moved, FollowAgentRoutine would find a gap
// between them and have to plan the path again.
void AiController::Teleport(const eng::Vec3& point) {
  if (Character* character = _character.Get()) character->TeleportBody(point);
  if (eng::NavMeshAgent* agent = _agent.Get(); agent && agent->IsActiveAndEnabled()) agent->Warp(point);
}

// Sets the input directly, without the distance, readiness and waiting checks that BestMove makes.
void AiController::CommandAttack(inputType input) {
  _haveDestination = false;
  _state = aiState::Attack;
  _moveType = input;
}

// --- the physics step ---------------------------------------------------------------------------

void AiController::ManagedFixedUpdate() {
  Character* character = _character.Get();
  if (!character || character->Dead() || !_aiData) return;
  // Returns before any timer is reduced, so waits go on after a pause from where they stopped.
  if (const GameManager* manager = GameManager::Instance(); manager && manager->GamePaused()) return;
  const float step = eng::Time::FixedDeltaTime();
  // The order matters: decisions, detection and following may set or cancel a destination, and
  // steering comes last so that it acts on the outcome in the same step.
  DecisionRoutine(step);
  DetectionRoutine(step);
  FollowLeaderRoutine(step);
  AttackRoutine(step);
  FollowAgentRoutine();
}

void AiController::DecisionRoutine(float step) {
  // These three waits run down at every step, although the decision below is made only when the
  // think time is over.
  _currentThinkTime -= step;
  _currentFallbackTime -= step;
  _currentAttackTime -= step;
  if (_currentThinkTime > 0) return;
  _currentThinkTime = Uniform(_aiData->_thinkRate);
  // Rolled once per decision and kept until the next one, so TryFollowUp sees the same answer in
  // all the steps between.
  _comboChance = eng::Random::Range(0.01f, 1.0f) <= _aiData->_comboEfficiency;
  if (const Character* enemy = _enemy.Get(); enemy && enemy->Dead()) {
    _enemy = nullptr;
    _state = aiState::Idle;
  }
  if (_state == aiState::Idle)
    FindEnemy();
  else
    ChaseOrAttack();
}

// Without a leader the target is the player. A follower is never sent after the player here; it
// takes up an enemy that DetectionRoutine or ReactDamage has stored. The neutral flag holds back
// only characters without a leader.
void AiController::FindEnemy() {
  const Character* character = _character.Get();
  const bool haveLeader = character->Leader() != nullptr;
  if (_aiData->_neutral && !haveLeader) return;
  if (!haveLeader) {
    const GameManager* manager = GameManager::Instance();
    _enemy = manager ? manager->Player() : nullptr;
    if (_enemy && !_enemy->Dead()) ChaseOrAttack();
  } else if (_enemy) {
    _state = aiState::Attack;
  }
}

// Tries the options in a fixed order: finish a running fallback, start a new one, use a move that
// fits, and otherwise chase. Nothing is decided while a move is executing, so a move is not broken
// off by a walk.
void AiController::ChaseOrAttack() {
  Character* character = _character.Get();
  const Character* enemy = _enemy.Get();
  if (!enemy || character->MoveExecuting()) return;
  if (_state == aiState::Fallback) {
    const eng::NavMeshAgent* agent = _agent.Get();
    if (agent && agent->IsOnNavMesh() && agent->RemainingDistance() > kPathEnd) return;
    _state = aiState::Attack;
  }
  const float radius = CapsuleRadius(*enemy);
  // Still a squared value, reduced by the square of the enemy's radius. Centres 3 units apart and
  // a radius of 0.5 give 9 - 0.25 = 8.75.
  const float d = SquaredDistance(character->GetTransform().Position(), enemy->GetTransform().Position()) - radius * radius;
  // The factor scales a squared distance: an attack distance of 9 and a factor of 0.25 make the
  // character back off below 2.25, about 1.5 units.
  if (_aiData->_fallback && d < _aiData->_attackDistance * _aiData->_fallbackFactor && TryFallback(d)) return;
  if (BestMove(d)) return;
  _state = aiState::Chase;
  // Each further decision without a fitting move sets this again, which keeps the path aimed at a
  // moving enemy.
  SetDestination(enemy->GetTransform().Position());
}

bool AiController::TryFallback(float d) {
  if (_currentFallbackTime > 0) return false;
  // The wait starts before the mesh is searched, so a failed search also delays the next attempt.
  _currentFallbackTime = _aiData->_fallbackRate;
  _state = aiState::Fallback;
  const float angle = eng::Random::Range(0.0f, 2 * glm::pi<float>());
  const eng::Vec3 direction(std::cos(angle), 0, std::sin(angle));
  // A random point on a circle around the enemy, with the attack distance as radius. It can lie on
  // any side of the enemy, also beyond it.
  eng::Vec3 point = _enemy->GetTransform().Position() + direction * _attackDistance;
  point.y = _character->GetTransform().Position().y;
  eng::NavMeshHit hit;
  if (eng::NavMesh::SamplePosition(point, hit, kFallbackSearch, eng::kAllAreas)) {
    SetDestination(hit.position);
    return true;
  }
  BestMove(d);
  return false;
}

// Returns a reference to a shared list that the next call overwrites, so use the result before
// asking again. The list is empty when the enemy is beyond the attack distance.
const std::vector<const AiController::Move*>& AiController::IdealMoves(float d) {
  _idealMoves.clear();
  const Character* character = _character.Get();
  if (!character || !_aiData || d > _aiData->_attackDistance) return _idealMoves;
  const bool shieldUp = const_cast<Character*>(character)->GetHealth().HaveShield();
  for (const Move* move : _startingMoves) {
    if (!move || !character->MoveIsReady(move)) continue;
    // The ideal distance is an upper limit on the squared scale: a move with 4 is a candidate at
    // 3.5 but not at 5. Nearer is always accepted.
    if (move->_idealDistance >= kNeverPicked || d > move->_idealDistance) continue;
    if (move->_shieldOnly && !shieldUp) continue;
    _idealMoves.push_back(move);
  }
  return _idealMoves;
}

// True means that a move fits the distance, not that one was started. While the attack wait runs,
// the character takes the attack state and holds its ground, and the caller does not chase.
bool AiController::BestMove(float d) {
  const std::vector<const Move*>& candidates = IdealMoves(d);
  if (candidates.empty()) return false;
  const Move* move = candidates[eng::Random::Range(0, static_cast<int32_t>(candidates.size()))];
  _state = aiState::Attack;
  StopSteering();
  if (_currentAttackTime > 0) return true;
  _currentAttackTime = Uniform(_aiData->_attackRate);
  _haveDestination = false;
  // The move is mapped back to its input, because attacks are requested through _moveType.
  _moveType = static_cast<inputType>(_character->GetAttackInput(move));
  return true;
}

void AiController::AttackRoutine(float step) {
  _currentComboTime -= step;
  if (_state != aiState::Attack) return;
  Character* character = _character.Get();
  Character* enemy = _enemy.Get();
  if (!enemy) {
    _state = aiState::Idle;
    return;
  }
  if (enemy->Dead()) {
    StopSteering();
    _state = aiState::Idle;
    _enemy = nullptr;
    return;
  }
  // An attacking character stands and turns to its enemy, so the agent is switched off.
  // SetDestination turns it on again if the choice below is to walk.
  if (eng::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
  StopSteering();
  character->LookAt(enemy->GetTransform().Position());
  TryFollowUp();
  // When the attack wait is over, the next choice is made in this step and not at the next
  // decision.
  if (_currentAttackTime <= 0) ChaseOrAttack();
}

void AiController::TryFollowUp() {
  const Character* character = _character.Get();
  // A follow-up needs a running move, a successful roll from the last decision and an expired
  // combo wait.
  if (!character->MoveExecuting() || !_comboChance || _currentComboTime > 0) return;
  // Restarted before the move is asked, so a try outside the combo window also uses up the wait.
  _currentComboTime = Uniform(_aiData->_comboSpeed);
  const Move* running = character->RunningMove();
  const float time = character->MoveTime();
  if (!running->CanDoCombo(time)) return;
  const std::vector<inputType>& open = running->GetComboMoveInput(time, character);
  _inputsR.assign(open.begin(), open.end());
  if (_inputsR.empty()) return;
  _haveDestination = false;
  _state = aiState::Attack;
  _moveType = _inputsR[eng::Random::Range(0, static_cast<int32_t>(_inputsR.size()))];
}

// Looks for enemies on behalf of a follower that has none. The enemy found is only stored; an idle
// character starts its attack at the next decision, through FindEnemy.
void AiController::DetectionRoutine(float step) {
  Character* character = _character.Get();
  const Character* leader = character->Leader();
  if (!leader || _enemy) return;
  _currentDetectionTime -= step;
  if (_currentDetectionTime > 0) return;
  _currentDetectionTime = _aiData->_detectionRate;
  const GameManager* manager = GameManager::Instance();
  if (!manager) return;
  _collisionHits.fill(nullptr);
  // The sphere is centred on the leader, so a follower picks up what comes near the leader, even
  // when it is far away itself.
  const int count = eng::Physics::OverlapSphere(leader->GetTransform().Position(), _aiData->_detectionRange,
                                                std::span<eng::Collider*>(_collisionHits),
                                                static_cast<eng::LayerMask>(character->HitsLayer()));
  for (int i = 0; i < count && i < static_cast<int>(_collisionHits.size()); ++i) {
    Character* found = _collisionHits[i] ? manager->GetCharacter(_collisionHits[i]) : nullptr;
    // The loop does not stop at a match, so with several candidates the last one in the buffer is
    // taken, not the nearest.
    if (found && found != character && found != leader && !found->Dead()) _enemy = found;
  }
}

void AiController::FollowLeaderRoutine(float step) {
  const Character* character = _character.Get();
  const Character* leader = character->Leader();
  if (!leader || _enemy) return;
  _currentFollowLeaderTime -= step;
  if (_currentFollowLeaderTime > 0) return;
  _currentFollowLeaderTime = _aiData->_followRate;
  const eng::Vec3 at = leader->GetTransform().Position();
  // Compared with a squared distance: a _leaderDistance of 16 lets the follower stay within 4
  // units.
  if (SquaredDistance(character->GetTransform().Position(), at) > _aiData->_leaderDistance) {
    // The random offset of up to 2 units keeps several followers from heading for the same spot.
    SetDestination(at + eng::Random::InsideUnitSphere() * 2.0f);
  } else {
    // Close enough: the walk ends here rather than at the point chosen from farther away.
    _haveDestination = false;
    StopSteering();
  }
}

// Returns whether a walk is under way, not whether this point was accepted: if the agent refuses
// the point during a walk, the old destination stays and the result is true. A stunned character
// or an agent on an off-mesh link gets false.
bool AiController::SetDestination(const eng::Vec3& point) {
  Character* character = _character.Get();
  eng::NavMeshAgent* agent = _agent.Get();
  if (!character || !agent || character->Stunned() || agent->IsOnOffMeshLink()) return false;
  agent->SetEnabled(true);
  // The agent does not move the body, so between walks the two can be apart. A new walk has to be
  // planned from where the body stands.
  if (!_haveDestination) agent->Warp(character->GetTransform().Position());
  if (!agent->IsOnNavMesh()) return _haveDestination;
  if (agent->SetDestination(point)) _haveDestination = true;
  return _haveDestination;
}

void AiController::FollowAgentRoutine() {
  if (!_haveDestination) return;
  Character* character = _character.Get();
  eng::NavMeshAgent* agent = _agent.Get();
  if (!agent) return;
  agent->SetEnabled(true);
  if (agent->RemainingDistance() < kPathEnd) {
    StopSteering();
    return;
  }
  const eng::Vec3 next = agent->NextPosition();
  // The agent's simulated position runs ahead and the body is steered towards it, which is why the
  // gap between them is checked below.
  _moveInput = character->GetMoveInput(next);
  if (agent->IsOnOffMeshLink()) return;
  const eng::Vec3 body = character->GetTransform().Position();
  // Squared gap between body and agent: above 4 they are more than 2 units apart, and the agent is
  // brought back to the body.
  const float s = SquaredDistance(body, next);
  if (s > 4) {
    // Warping drops the path: plan again from where the body is.
    const eng::Vec3 destination = agent->Destination();
    agent->Warp(body);
    agent->SetDestination(destination);
  } else {
    // Keeps the agent a little ahead of the body. With a base speed of 4, a gap of 1.5 units
    // (2.25) slows it to 3, a gap of 0.5 (0.25) speeds it up to 5, and a gap of 1.2 (1.44) leaves
    // it at 4.
    agent->SetSpeed(_originalNavSpeed * (s > 2 ? 0.75f : s < 1 ? 1.25f : 1.0f));
  }
}
