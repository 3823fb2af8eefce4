// The designer's definition of a kind of character (a hero, an enemy, a boss), authored in
// content/characters/*.json: base stats, how it takes hits, its clips, voice lines, default moves
// and experience value. Read-only once loaded and shared by every character of that kind.
#pragma once

#include "audio/records/AudioData.h"
#include "core/RandomChanceItem.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Math.h"
#include "fight/Move.h"
#include "fight/records/AnimationSetting.h"
#include "fight/records/CharacterStats.h"
#include "fight/records/DeathTypesOverride.h"
#include "fight/records/FightEnums.h"
#include "fight/records/TeamSettingsReference.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Template;
}

namespace Bravik::FightSystem {

class CharacterData final : public eng::Asset {
 public:
  enum class healthType : int32_t { Generic = 0, Units = 1 };
  enum class shieldType : int32_t { Block = 0, SecondaryHealth = 1, SecondaryHealthUnits = 2 };

  using AnimationSetting = Bravik::FightSystem::AnimationSetting;

  // Voice lines: one of `_audios` plays with probability `_chances`.
  struct Shouting {
    // Plays a uniformly chosen line at `point` when `_chances` is not 0, there is a line and
    // `_chances` beats a uniform draw in [0, 0.99].
    void Shout(const eng::Vec3& point) const;

    float _chances = 0.25f;
    std::vector<AudioData> _audios;
    ENG_FIELDS(_chances, _audios)
  };

  // A weapon's stance: replaces idle, walk, the first attack and the footsteps.
  struct OverrideStance {
    std::string _name;
    std::vector<float> _footStepsFrames;  // empty: the data's own
    AnimationSetting _idleAnimation;
    AnimationSetting _walkAnimation;
    eng::AssetRef<Move> _attack1;
    ENG_FIELDS(_name, _footStepsFrames, _idleAnimation, _walkAnimation, _attack1)
  };

  // Knock-up setting for Knockup, knock-back setting for Knockback, hurt setting otherwise.
  const AnimationSetting& GetDamageAnimation(hitType hit) const;
  // 1 ... 5 when `move` is `_attack1` ... `_attack5`, else 0.
  int32_t GetAttackInput(const Move* move) const;
  // The template the character is built from (its model and components). The character
  // component on it is found by whoever instantiates it.
  const eng::Template* GetCharacterPrefab() const { return _prefab.Get(); }

  CharacterStats _stats;
  float _invincibilityTime = 0;  // seconds after a hit
  int32_t _experience = 0;       // the player's gain when this character dies
  eng::AssetRef<Bravik::Tools::RandomChanceItem> _loot;  // what may drop at death
  healthType _healthType = healthType::Generic;
  shieldType _shieldType = shieldType::Block;
  TeamSettingsReference _defaultTeam;
  bool _knockedupResistant = false;  // knock-ups become knock-backs, no vertical push
  bool _stunResistant = false;       // hits never cancel its move, stun it or play a reaction
  eng::TemplateRef _prefab;
  AnimationSetting _idleAnimation;
  AnimationSetting _walkAnimation;
  AnimationSetting _hurtAnimation;
  AnimationSetting _shieldAnimation;
  AnimationSetting _knockbackAnimation;
  AnimationSetting _knockupAnimation;
  AnimationSetting _juggleAnimation;
  AnimationSetting _fallAnimation;
  AnimationSetting _downAnimation;
  AnimationSetting _standAnimation;
  AnimationSetting _pickAnimation;
  std::vector<float> _footStepsFrames;  // walk-clip times of footsteps
  Shouting _battleCryShout;
  Shouting _hurtShout;
  Shouting _attackShout;
  Shouting _deathShout;
  DeathTypesOverride _deathTypes;
  eng::AssetRef<Move> _attack1;
  eng::AssetRef<Move> _attack2;
  eng::AssetRef<Move> _attack3;
  eng::AssetRef<Move> _attack4;
  eng::AssetRef<Move> _attack5;
  std::vector<OverrideStance> _overrideStances;  // weapon stances 1, 2, ...
  ENG_RANGES({"_stats/_health", eng::Positive()}, {"_stats/_shield", eng::AtLeast(0)},
             {"_stats/_shieldRecoveryDelay", eng::AtLeast(0)}, {"_stats/_shieldRecoverySpeed", eng::AtLeast(0)},
             {"_stats/_damage", eng::AtLeast(0)}, {"_stats/_forwardSpeed", eng::AtLeast(0)},
             {"_stats/_rotationSpeed", eng::AtLeast(0)}, {"_invincibilityTime", eng::AtLeast(0)},
             {"_experience", eng::AtLeast(0)})
  ENG_FIELDS(_stats, _invincibilityTime, _experience, _loot, _healthType, _shieldType, _defaultTeam, _knockedupResistant,
             _stunResistant, _prefab, _idleAnimation, _walkAnimation, _hurtAnimation, _shieldAnimation,
             _knockbackAnimation, _knockupAnimation, _juggleAnimation, _fallAnimation, _downAnimation, _standAnimation,
             _pickAnimation, _footStepsFrames, _battleCryShout, _hurtShout, _attackShout, _deathShout, _deathTypes,
             _attack1, _attack2, _attack3, _attack4, _attack5, _overrideStances)
};

}  // namespace Bravik::FightSystem
