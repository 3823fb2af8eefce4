// Raises one enemy the caster killed as its ally, with a chance, after a delay: one at a time, and
// allies do not outlive a boss room. An ally raised while the hero changes room is brought next to
// the hero when it stands up.
#pragma once

#include "dungeon/records/RoomType.h"
#include "engine/assets/References.h"
#include "engine/core/Ref.h"
#include "progression/skills/Skill.h"

#include <string_view>

class GameManager;
namespace eng {
class Transform;
}

class ResurrectionSkill final : public Skill {
 public:
  void Activate(Character& caster) override;
  void Deactivate() override;
  void Tick() override;
  KF_SKILL_CLONE(ResurrectionSkill)

  void Resurrect(Character* target);
  void OnKillCharacter(Character* character);
  void BossFinished();
  void NewRoom(std::string_view roomName, LevelGeneration::RoomType roomType);

  Character* ResurrectedCharacter() const { return _resurrectedCharacter.Get(); }
  bool Resurrecting() const { return _resurrecting; }
  bool TeleportationPending() const { return _teleportationPending; }
  eng::Transform* IndicatorInstance() const { return _resurrectionIndicatorInstance.Get(); }

  float _chances = 0;             // 0..1 against a draw in [0, 0.99]
  float _healthRestoration = 0;   // fraction of the ally's maximum health
  float _resurrectionDelay = 0;   // seconds
  eng::TemplateRef _startingEffect;
  eng::TemplateRef _resurrectionEffect;
  eng::TemplateRef _resurrectionIndicator;
  ENG_FIELDS_BASE(Skill, _chances, _healthRestoration, _resurrectionDelay, _startingEffect, _resurrectionEffect,
                  _resurrectionIndicator)

 private:
  void Raise();
  eng::Vec3 TopPoint(const Character& character) const;

  eng::Ref<Character> _resurrectedCharacter;
  eng::Ref<eng::Transform> _resurrectionIndicatorInstance;
  float _killTime = 0;
  bool _resurrecting = false;
  bool _teleportationPending = false;
  eng::Ref<GameManager> _roomEvents;
};
