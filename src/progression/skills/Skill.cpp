/*
 * Shared part of all skills: it remembers the caster and plays the sounds.
 */
#include "progression/skills/Skill.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "progression/skills/CharacterSkills.h"

void Skill::Activate(Character& caster) {
  // Must come before the sound, because CasterPosition reads this reference.
  _caster = &caster;
  _activationAudio.Play(CasterPosition());
}

void Skill::Deactivate() { _deactivationAudio.Play(CasterPosition()); }

void Skill::GiveTo(eng::SceneObject& character, float lifeTime) const {
  Character* fighter = character.GetComponent<Character>();
  // An object without a Character is silently ignored.
  if (!fighter) return;
  CharacterSkills::Of(*fighter).AddSkill(*this, lifeTime);
}

eng::Vec3 Skill::CasterPosition() const {
  Character* caster = _caster.Get();
  return caster ? caster->GetTransform().Position() : eng::Vec3(0);
}
