/*
 * Enters the skill kinds and the list that holds them on a character into the engine's type
 * registry, each under a text name. It has to run before anything looks these types up there.
 */
#include "progression/skills/SkillsTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "progression/skills/CharacterSkills.h"
#include "progression/skills/ExperienceKillRewardSkill.h"
#include "progression/skills/ExplosionInvulnerabilitySkill.h"
#include "progression/skills/HealKillRewardSkill.h"
#include "progression/skills/LevelUpRestore.h"
#include "progression/skills/MoveProjectilesSkill.h"
#include "progression/skills/MoveSkill.h"
#include "progression/skills/OrbSkill.h"
#include "progression/skills/ResurrectionSkill.h"
#include "progression/skills/ShieldRecoverSkill.h"
#include "progression/skills/StatsBoostSkill.h"
#include "progression/skills/StrikeSkill.h"

void RegisterSkillsTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  // A component, because it lives on a character's scene object; Skill::GiveTo reaches it through
  // CharacterSkills::Of. The skill kinds below are assets.
  registry.RegisterComponent<CharacterSkills>("CharacterSkills");
  // Each name is given as text, apart from the class: renaming a class does not change the name it
  // is registered under.
  registry.RegisterAsset<MoveSkill>("MoveSkill");
  registry.RegisterAsset<StatsBoostSkill>("StatsBoostSkill");
  registry.RegisterAsset<ShieldRecoverSkill>("ShieldRecoverSkill");
  registry.RegisterAsset<HealKillRewardSkill>("HealKillRewardSkill");
  registry.RegisterAsset<ExperienceKillRewardSkill>("ExperienceKillRewardSkill");
  registry.RegisterAsset<LevelUpRestore>("LevelUpRestore");
  registry.RegisterAsset<StrikeSkill>("StrikeSkill");
  registry.RegisterAsset<MoveProjectilesSkill>("MoveProjectilesSkill");
  registry.RegisterAsset<ExplosionInvulnerabilitySkill>("ExplosionInvulnerabilitySkill");
  registry.RegisterAsset<OrbSkill>("OrbSkill");
  registry.RegisterAsset<ResurrectionSkill>("ResurrectionSkill");
}
