// The running state of the move a character performs. The character's physics step calls Tick,
// which advances move time by the move's speed factor, ends the move once its clip has played,
// and applies the move's frame data in a fixed order: hit window, particles, self-applied
// forces, projectiles, beams, skills, sounds, attack marker, teleport, spell indicator. Follow-up moves
// replace the running one through SetMove without a Cancel in between.
#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "fight/HitsRecord.h"
#include "fight/records/FightEnums.h"

#include <array>
#include <vector>

namespace eng {
class Collider;
class SpellIndicator;
}  // namespace eng

namespace Bravik::FightSystem {

class Character;
class Move;
struct AttackMarkerFrameData;
struct BeamFrameData;
struct ForcesFrameData;
struct HitFrameData;
struct ParticleFrameData;
struct ProjectileFrameData;
struct SkillFrameData;
struct SoundFrameData;

class MoveInstance {
 public:
  explicit MoveInstance(Character& owner);

  bool Executing() const { return _executing; }
  const Move* CurrentMove() const { return _currentMove; }
  float Lifetime() const { return _time; }
  // Length of the current move's clip; 0 without a move.
  float Duration() const;
  float Completion() const;

  // Starts `move` from time 0 (also used to switch straight to a follow-up move).
  void SetMove(const Move* move);
  // Stops the current move: gravity and drag back on, its spell indicator despawned.
  void Cancel();
  // Physics step: advance time, end the move or process its frames.
  void Tick();
  // Frame update: root motion of moves that apply it.
  void TickUpdate();

  bool CanMove() const;
  bool CanRotate() const;
  bool TryDoCombo(inputType input, const Move*& move, const Move* defaultMove, inputType holdInput) const;
  bool CanDoCombo() const;
  bool CanDoCombo(inputType input) const;
  // The running move's open link inputs; empty when nothing runs.
  const std::vector<inputType>& GetComboMoveInput() const;

  const HitRecords& HitCharacters() const { return _hitCharacters; }
  eng::Collider* LastHit() const { return _lastHit; }
  std::span<eng::RaycastHit> RayHits() { return _rayHits; }

 private:
  void ProcessFrames();
  void ReleaseSpellIndicator();

  Character* _owner;
  const Move* _currentMove = nullptr;
  float _time = 0;
  bool _executing = false;
  HitRecords _hitCharacters;
  std::array<eng::Collider*, 5> _hitCollisions{};
  std::array<eng::RaycastHit, 5> _rayHits{};  // shared by the beams this instance creates
  const HitFrameData* _currentHitFrame = nullptr;
  const ParticleFrameData* _currentParticleFrame = nullptr;
  const AttackMarkerFrameData* _currentAttackMarker = nullptr;
  const ForcesFrameData* _currentSelfForcesFrame = nullptr;
  bool _teleported = false;
  eng::Ref<eng::SpellIndicator> _spellIndicatorInstance;
  std::vector<const ProjectileFrameData*> _castedProjectiles;
  std::vector<const BeamFrameData*> _castedBeams;
  std::vector<const SkillFrameData*> _castedSkills;
  std::vector<const SoundFrameData*> _castedSounds;
  eng::Collider* _lastHit = nullptr;
  static inline const std::vector<inputType> kNoInputs{};
};

}  // namespace Bravik::FightSystem
