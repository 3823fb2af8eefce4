// Drives an enemy, a boss or an ally. Decides on a randomised timer, in the physics step: find
// an enemy (the player, or for allies what the leader's surroundings hold), chase it along the
// navigation mesh, attack with a move whose ideal distance fits, chain follow-ups, fall back to a
// point around the enemy; allies keep near their leader. The navigation agent only plans: its
// next path point becomes the character's steering, and the character moves itself.
//
// The agent lives on the character's object (added when missing) so that it starts where the
// body is, also when this controller sits on a wrapper around a character template.
#pragma once

#include "control/AiControllerData.h"
#include "control/AiKinds.h"
#include "control/CharacterBaseController.h"
#include "dungeon/records/RoomType.h"
#include "engine/assets/References.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "fight/HitFrameData.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {
class Collider;
class NavMeshAgent;
}  // namespace eng

namespace Bravik::FightSystem {
class Move;
}

class AiController final : public CharacterBaseController {
 public:
  using Move = Bravik::FightSystem::Move;
  using HitData = Bravik::FightSystem::HitData;

  // Gives a character spawned without a controller (a horde group, an ally from a boon) an AI
  // on its own object, tuned by `ai`.
  static AiController& Attach(Character& character, const AiControllerData* ai);
  // Attach with the tuning `kinds` lists for the character's kind (the shipped list when null);
  // null, and nothing attached, when no tuning is found.
  static AiController* AttachByKind(Character& character, const AiKinds* kinds = nullptr);

  // --- commands
  void SetAiData(const AiControllerData* ai);
  void RefreshMoves();
  void Teleport(const eng::Vec3& point);
  // Forgets the destination and presses `input` now, as an attack.
  void CommandAttack(inputType input);

  // --- event handlers
  void OnSpawn();
  void OnDie(Character* character);
  void ReactDamage(Character* origin, const HitData& hit);
  void OnSetMove(const Move* move);
  void OnEnterRoom(std::string_view roomName, LevelGeneration::RoomType roomType);

  // --- queries (tests, the bot, debugging)
  aiState State() const { return _state; }
  Character* Enemy() const;
  const AiControllerData* AiData() const { return _aiData; }
  eng::NavMeshAgent* Agent() const;
  bool HaveDestination() const { return _haveDestination; }
  float FallbackRadius() const { return _attackDistance; }
  const std::array<const Move*, 5>& StartingMoves() const { return _startingMoves; }
  float ThinkTime() const { return _currentThinkTime; }
  float AttackTime() const { return _currentAttackTime; }
  bool InLoop() const { return _inLoop; }

  // The starting moves fit for squared distance `d` (ready, shield rule, ideal distance), in
  // slot order; empty beyond the data's attack distance.
  const std::vector<const Move*>& IdealMoves(float d);
  // Walks to `point` along the mesh; false while stunned, on an off-mesh link or off the mesh.
  bool SetDestination(const eng::Vec3& point);
  void SetEnemy(Character* enemy);
  void SetState(aiState state) { _state = state; }

  // --- managed loop
  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedFixedUpdate() override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  eng::AssetRef<AiControllerData> _defaultAiData;
  bool _displayHealthbar = true;
  ENG_FIELDS_BASE(CharacterBaseController, _defaultAiData, _displayHealthbar)

 private:
  void DecisionRoutine(float step);
  void DetectionRoutine(float step);
  void FollowLeaderRoutine(float step);
  void AttackRoutine(float step);
  void FollowAgentRoutine();
  void FindEnemy();
  void ChaseOrAttack();
  bool TryFallback(float d);
  bool BestMove(float d);
  void TryFollowUp();
  void StopSteering() { _moveInput = eng::Vec2(0); }
  void Listen(bool on);
  static float Uniform(float scale);

  const AiControllerData* _aiData = nullptr;
  eng::Ref<eng::NavMeshAgent> _agent;
  aiState _state = aiState::Idle;
  eng::Ref<Character> _enemy;
  std::array<eng::Collider*, 4> _collisionHits{};
  std::array<const Move*, 5> _startingMoves{};
  std::vector<const Move*> _idealMoves;
  float _currentThinkTime = 0;
  float _currentAttackTime = 0;
  float _currentComboTime = 0;
  float _currentFallbackTime = 0;
  float _currentDetectionTime = 0;
  float _currentFollowLeaderTime = 0;
  bool _comboChance = false;
  float _originalNavSpeed = 0;
  bool _haveDestination = false;
  std::vector<inputType> _inputsR;
  float _attackDistance = 0;  // square root of the data's: the real fall-back radius
  eng::Ref<eng::Component> _healthbar;

  bool _inLoop = false;
  bool _started = false;
  bool _listeningToCharacter = false;
  bool _listeningToSpawnEvents = false;
  eng::Event<std::string_view, int32_t>::Token _roomToken = 0;
  eng::Ref<eng::Component> _roomSource;  // the game manager listened to
};
