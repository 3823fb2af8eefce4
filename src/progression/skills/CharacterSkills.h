// The skills one character runs, kept on the character's own object: added by unlocking a
// passive skill or by a move's skill frame, ticked every physics step in the order they came,
// removed (and deactivated) when their life time runs out, when asked, or with the character.
// One per character, made on first use by Of().
#pragma once

#include "core/IUpdateable.h"
#include "engine/core/Component.h"
#include "fight/Character.h"
#include "progression/skills/SkillInstance.h"

#include <memory>
#include <vector>

class CharacterSkills final : public eng::Component, public IUpdateable {
 public:
  using Character = Bravik::FightSystem::Character;

  // The character's skill list, added to its object when it has none.
  static CharacterSkills& Of(Character& character);

  // Nothing when an instance of that catalogue skill runs already; otherwise a new instance.
  void AddSkill(const Skill& skill, float lifeTime);
  // Deactivates and drops the first instance of that catalogue skill; false when there is none.
  bool RemoveSkill(const Skill& skill);
  bool HaveSkill(const Skill& skill) const;
  // Every skill ends (deactivated in order): the end of a run.
  void ClearSkills();
  const std::vector<std::unique_ptr<SkillInstance>>& Skills() const { return _skills; }

  // The skills step: ticks every instance of `step` seconds in list order.
  void TickSkills(float step);

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override {}
  void ManagedFixedUpdate() override;
  void ManagedLateUpdate() override {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  eng::Ref<Character> _character;
  std::vector<std::unique_ptr<SkillInstance>> _skills;
  bool _registered = false;
};
