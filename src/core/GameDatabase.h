// The catalogue of playable characters and permanent upgrades, reached through
// GameManager::Database(). Skills and weapons join it with the skill and inventory systems.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"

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
  const std::vector<Upgrade>& Upgrades() const { return _upgrades; }

  // Null for a negative id; an id past the end gives the last character.
  const SelectableCharacter* GetPlayableCharacter(int32_t id) const;
  // Null for a negative id or one past the end.
  const Upgrade* GetUpgrade(int32_t id) const;

  std::vector<SelectableCharacter> _playableCharacters;
  std::vector<Upgrade> _upgrades;
  ENG_FIELDS(_playableCharacters, _upgrades)
};
