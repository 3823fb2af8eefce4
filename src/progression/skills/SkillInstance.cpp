#include "progression/skills/SkillInstance.h"

namespace {
constexpr float kStepTolerance = 1e-4f;
}  // namespace

SkillInstance::SkillInstance(Character& caster, const Skill& skill, float lifeTime) {
  SetLifeTime(lifeTime);
  Setup(caster, skill);
}

void SkillInstance::Setup(Character& caster, const Skill& skill) {
  _caster = &caster;
  _originalSkill = &skill;
  _instance = skill.Clone();
  _instance->SetSource(&skill.Source());
  _instance->Activate(caster);
}

void SkillInstance::SetLifeTime(float duration) {
  _lifeTime = duration;
  _haveLifeTime = duration > 0;
}

void SkillInstance::Deactivate() {
  if (_instance) _instance->Deactivate();
}

bool SkillInstance::Tick(float step) {
  if (_instance) _instance->Tick();
  if (!_haveLifeTime || _lifeTime <= 0) return false;
  _lifeTime -= step;
  // Steps of 0.02 s never sum exactly: a life time within a hair of 0 has run out.
  return _lifeTime <= kStepTolerance;
}
