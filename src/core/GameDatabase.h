// The catalogue of playable characters, skills, permanent upgrades and weapons, reached through
// GameManager::Database().
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "progression/EquipmentLevelReference.h"
#include "progression/SkillBase.h"
#include "progression/WeaponItem.h"

#include <cstdint>
#include <string>
#include <vector>

class GameDatabase final : public eng::Asset {
 public:
  struct SelectableCharacter {
    std::string _name;
    eng::TemplateRef _object;  // the hero's model, given to SetSkin
    int32_t _price = 0;        // gold
    bool _lockedByDefault = false;
    const std::string& Name() const { return _name; }
    const eng::TemplateRef& Object() const { return _object; }
    int32_t Price() const { return _price; }
    bool LockedByDefault() const { return _lockedByDefault; }
    ENG_FIELDS(_name, _object, _price, _lockedByDefault)
  };

  struct Upgrade {
    enum class type : int32_t { Health = 0, Damage = 1, Shield = 2 };
    struct Step {
      int32_t _cost = 0;   // gold
      float _amount = 0;   // stat increase of this step
      int32_t Cost() const { return _cost; }
      float Amount() const { return _amount; }
      ENG_FIELDS(_cost, _amount)
    };
    std::string _name;
    type _upgradeType = type::Health;
    std::string _description;
    std::vector<Step> _steps;

    const std::string& Name() const { return _name; }
    const std::vector<Step>& Steps() const { return _steps; }
    const std::string& Description() const { return _description; }
    type UpgradeType() const { return _upgradeType; }
    // The step at that index, or null when negative or past the end (a fully bought upgrade).
    const Step* GetStep(int32_t id) const;
    // Sum of the amounts of steps 0..step; 0 for a negative step.
    float GetAccumulatedAmount(int32_t step) const;
    ENG_FIELDS(_name, _upgradeType, _description, _steps)
  };

  const std::vector<SelectableCharacter>& PlayableCharacters() const { return _playableCharacters; }
  const SkillBase* MandatorySkill() const { return _mandatorySkill.Get(); }
  const std::vector<eng::AssetRef<SkillBase>>& Skills() const { return _skills; }
  const std::vector<Upgrade>& Upgrades() const { return _upgrades; }
  const std::vector<eng::AssetRef<WeaponItem>>& Weapons() const { return _weapons; }

  // Null for a negative id; an id past the end gives the last character.
  const SelectableCharacter* GetPlayableCharacter(int32_t id) const;
  // -2: the mandatory skill; any other negative id: null; past the end: the last skill.
  const SkillBase* GetSkill(int32_t id) const;
  // The first index of the skill in the catalogue; else -2 for the mandatory skill, else -1.
  int32_t GetSkillId(const SkillBase* skill) const;
  // Null for a negative id or one past the end.
  const Upgrade* GetUpgrade(int32_t id) const;
  // The first index of the weapon in the catalogue (its saved id), or -1.
  int32_t GetWeaponId(const WeaponItem* weapon) const;
  // A uniform pick among the weapons of that equipment level, or null when none has it.
  const WeaponItem* GetRandomItemByLevel(const EquipmentLevelReference& level) const;
  const WeaponItem* GetRandomItemByLevel(int32_t level) const;

  std::vector<SelectableCharacter> _playableCharacters;
  eng::AssetRef<SkillBase> _mandatorySkill;  // every hero has it; its id is -2
  std::vector<eng::AssetRef<SkillBase>> _skills;  // index = skill id
  std::vector<Upgrade> _upgrades;
  std::vector<eng::AssetRef<WeaponItem>> _weapons;  // index = weapon id
  ENG_FIELDS(_playableCharacters, _mandatorySkill, _skills, _upgrades, _weapons)
};
