// A strike on activation: every character on the caster's hit layers within `_range` takes
// `_hitData` once, with the strike effect at its feet.
#pragma once

#include "engine/assets/References.h"
#include "fight/HitFrameData.h"
#include "fight/HitsRecord.h"
#include "fight/records/DeathTypeReference.h"
#include "progression/skills/Skill.h"

#include <array>

namespace eng {
class Collider;
}

class StrikeSkill final : public Skill {
 public:
  void Activate(Character& caster) override;
  KF_SKILL_CLONE(StrikeSkill)

  Bravik::FightSystem::HitFrameData _hitData;
  float _range = 10;
  eng::TemplateRef _strikeEffect;
  Bravik::FightSystem::DeathTypeReference _deathType;
  float _sliceChance = 0;
  ENG_FIELDS_BASE(Skill, _hitData, _range, _strikeEffect, _deathType, _sliceChance)

 private:
  std::array<eng::Collider*, 10> _detectionHits{};  // targets past the tenth are not seen
  Bravik::FightSystem::HitRecords _hitsRecord;
};
