// One skill running on one character: the catalogue asset it came from, its private copy and
// how long it has left. Made by CharacterSkills when a character receives a skill.
#pragma once

#include "progression/skills/Skill.h"

#include <memory>

class SkillInstance {
 public:
  using Character = Bravik::FightSystem::Character;

  // Activates a copy of `skill` on `caster`; a life time above 0 ends the skill after that many
  // seconds of physics steps, otherwise it runs until removed.
  SkillInstance(Character& caster, const Skill& skill) : SkillInstance(caster, skill, 0) {}
  SkillInstance(Character& caster, const Skill& skill, float lifeTime);

  void Setup(Character& caster, const Skill& skill);
  void SetLifeTime(float duration);
  void Deactivate();
  // Ticks the copy, then counts the life time down by `step`; true once it has run out (the
  // owner then removes the skill).
  bool Tick(float step);

  Character* Caster() const { return _caster.Get(); }
  const Skill* OriginalSkill() const { return _originalSkill; }
  Skill* Instance() const { return _instance.get(); }
  float LifeTime() const { return _lifeTime; }
  bool HaveLifeTime() const { return _haveLifeTime; }

 private:
  eng::Ref<Character> _caster;
  const Skill* _originalSkill = nullptr;
  std::unique_ptr<Skill> _instance;
  float _lifeTime = 0;
  bool _haveLifeTime = false;
};
