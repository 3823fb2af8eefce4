// The game's one settings record: tunable numbers, layer masks, shared templates and the
// nested UI, pickable, equipment-level and audio settings. Authored in content/setup.json and
// read-only while the game runs; reached through GameManager::Setup().
//
// Fields whose types belong to systems not in the game yet (the ads icon) join this record with
// those systems. The damage, death and team records are header-only fight records, and sound
// entries are held by reference, so the core links nothing of the fight or audio-manager code.
#pragma once

#include "core/tools/SingleLayer.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "fight/records/DamageTypes.h"
#include "fight/records/DeathTypes.h"
#include "fight/records/TeamSettings.h"
#include "fight/records/TeamSettingsReference.h"
#include "progression/LevelProgress.h"

#include <cstdint>
#include <string>
#include <vector>

// Forward declarations are enough for these types because the record only holds references to
// them. Code that looks inside what an accessor returns includes the type's own header.
class AudioDataAsset;
class GameDatabase;
namespace eng {
class AudioClip;
class AudioMixerAsset;
}  // namespace eng

// Plain data with const accessors over public members. Each nested struct has its own ENG_FIELDS
// list, and the outer list takes it in as one member. A member renamed or removed must change in
// the list of its own struct as well.
class GameSetup final : public eng::Asset {
 public:
  // The numbers are written out because the chosen shape is one of the record's listed fields.
  // Give a new shape the next free number and leave 0 and 1 as they are.
  enum class physicCastType : int32_t { Sphere = 0, Box = 1 };

  struct UISettings {
    eng::TemplateRef _healthbarPrefab;
    float _healthbarFadeDelay = 1;        // seconds
    float _flashDamageOpacity = 0.5f;     // 0..1
    float _flashDamageFadeSpeed = 1;      // per second
    eng::TemplateRef _pickableComparerUi;
    float _floatingExperienceFadeDelay = 5;
    float _floatingExperineceFadeSpeed = 0.5f;
    float _floatingExperienceTextSpeed = 1;
    float _floatingLevelUpFadeDelay = 5;
    float _floatingLevelUpFadeSpeed = 1;
    std::string _goHomeMessageConfirmation;
    std::string _notEnoughGoldMessage;
    int32_t _unlockableSkills = 4;
    ENG_FIELDS(_healthbarPrefab, _healthbarFadeDelay, _flashDamageOpacity, _flashDamageFadeSpeed, _pickableComparerUi,
               _floatingExperienceFadeDelay, _floatingExperineceFadeSpeed, _floatingExperienceTextSpeed,
               _floatingLevelUpFadeDelay, _floatingLevelUpFadeSpeed, _goHomeMessageConfirmation, _notEnoughGoldMessage,
               _unlockableSkills)
  };

  struct PickableSettings {
    eng::TemplateRef _pickableUI;
    float _floatTop = 1;
    float _floatBottom = 0;
    float _floatSpeed = 1;
    float _bounciness = 0.5f;
    int32_t _maxBounces = 1;
    float _forcesDrag = 0.5f;
    ENG_FIELDS(_pickableUI, _floatTop, _floatBottom, _floatSpeed, _bounciness, _maxBounces, _forcesDrag)
  };

  // A level carries no id of its own. Its position in EquipmentLevelSettings::_levels is the id
  // that GetEquipmentLevel takes.
  struct EquipmentLevel {
    std::string _name;
    // Opaque white, so a level authored without a colour leaves whatever is multiplied by it
    // unchanged.
    eng::Color _uiColor{1, 1, 1, 1};
    eng::TemplateRef _pickableParticles;
    ENG_FIELDS(_name, _uiColor, _pickableParticles)
  };

  // Sound entries are shared sound assets; the music entries are clips.
  struct AudioSetting {
    eng::AssetRef<eng::AudioMixerAsset> _audioMixer;
    eng::AssetRef<AudioDataAsset> _footSteps;
    eng::AssetRef<eng::AudioClip> _normalMusic;
    eng::AssetRef<eng::AudioClip> _bossMusic;
    eng::AssetRef<AudioDataAsset> _successUnlockSkillAudio;
    eng::AssetRef<AudioDataAsset> _errorUnlockSkillAudio;
    eng::AssetRef<AudioDataAsset> _rerollSkillsAudio;
    eng::AssetRef<AudioDataAsset> _equipSkillAudio;
    eng::AssetRef<AudioDataAsset> _cannotEquipSkillAudio;
    eng::AssetRef<AudioDataAsset> _unequipSkillAudio;
    eng::AssetRef<AudioDataAsset> _levelUpAudio;
    eng::AssetRef<AudioDataAsset> _purchaseAudio;
    // These accessors return pointers to const, so callers can use a shared asset but cannot
    // change it through them.
    const eng::AudioMixerAsset* AudioMixer() const { return _audioMixer.Get(); }
    const AudioDataAsset* FootSteps() const { return _footSteps.Get(); }
    const eng::AudioClip* NormalMusic() const { return _normalMusic.Get(); }
    const eng::AudioClip* BossMusic() const { return _bossMusic.Get(); }
    const AudioDataAsset* SuccessUnlockSkillAudio() const { return _successUnlockSkillAudio.Get(); }
    const AudioDataAsset* ErrorUnlockSkillAudio() const { return _errorUnlockSkillAudio.Get(); }
    const AudioDataAsset* RerollSkillsAudio() const { return _rerollSkillsAudio.Get(); }
    const AudioDataAsset* EquipSkillAudio() const { return _equipSkillAudio.Get(); }
    const AudioDataAsset* CannotEquipSkillAudio() const { return _cannotEquipSkillAudio.Get(); }
    const AudioDataAsset* UnequipSkillAudio() const { return _unequipSkillAudio.Get(); }
    const AudioDataAsset* LevelUpAudio() const { return _levelUpAudio.Get(); }
    const AudioDataAsset* PurchaseAudio() const { return _purchaseAudio.Get(); }
    ENG_FIELDS(_audioMixer, _footSteps, _normalMusic, _bossMusic, _successUnlockSkillAudio, _errorUnlockSkillAudio,
               _rerollSkillsAudio, _equipSkillAudio, _cannotEquipSkillAudio, _unequipSkillAudio, _levelUpAudio,
               _purchaseAudio)
  };

  // Wraps the list so that it is one named entry of the record. Order matters: inserting a level
  // at the front moves the old level 0 to id 1, and every stored id then means a different level.
  struct EquipmentLevelSettings {
    std::vector<EquipmentLevel> _levels;
    ENG_FIELDS(_levels)
  };

  // Fixed clip names shared by every character's clip player.
  struct AnimationSettings {
    // These names are static constants, so they take no room in the record and are not among its
    // authored fields. They are C strings: compare their text, since == between two const char
    // pointers compares addresses.
    static constexpr const char* Attack1 = "Attack1";
    static constexpr const char* Attack2 = "Attack2";
    static constexpr const char* Attack3 = "Attack3";
    static constexpr const char* Idle = "Idle";
    static constexpr const char* Walk = "Walk";
    static constexpr const char* Hurt = "Hurt";
    static constexpr const char* Shield = "Shield";
    static constexpr const char* Knockback = "Knockback";
    // The text has a small u although the constant has a capital one. Use the constant rather than
    // typing the name, as a case-sensitive lookup of "KnockUp" would miss it.
    static constexpr const char* KnockUp = "Knockup";
    static constexpr const char* Juggle = "Juggle";
    static constexpr const char* Fall = "Fall";
    static constexpr const char* Down = "Down";
    static constexpr const char* Standing = "Standing";
    static constexpr const char* Pickup = "Pickup";
  };

  float LevelUpFreezeTime() const { return _levelUpFreezeTime; }
  float HitStopTime() const { return _hitStopTime; }
  // Strings, vectors, structs and Vec3 values come back by const reference, here and below, so
  // nothing is copied. The reference is good only as long as the setup record itself.
  const std::string& HomeScene() const { return _homeScene; }
  int32_t PlayerStartingGold() const { return _playerStartingGold; }
  float GravityMultiplier() const { return _gravityMultiplier; }
  float MaximumGravity() const { return _maximumGravity; }
  float GlobalDrag() const { return _globalDrag; }
  float BlobShadowOffset() const { return _blobShadowOffset; }
  const LevelProgress* PlayerLevelProgress() const { return _playerLevelProgress.Get(); }
  const eng::TemplateRef& ShieldBreak() const { return _shieldBreak; }
  // The whole list, for callers that walk it. To look up one id use GetDamageType, which checks
  // the range; indexing this vector with a bad id is undefined behaviour.
  const std::vector<eng::AssetRef<Bravik::FightSystem::DamageTypes>>& DamageTypes() const { return _damageTypes; }
  const std::vector<eng::AssetRef<Bravik::FightSystem::DeathTypes>>& DeathTypes() const { return _deathTypes; }
  float InputLeniency() const { return _inputLeniency; }
  physicCastType AutoTargetShape() const { return _autoTargetShape; }
  float AutoTargetRadius() const { return _autoTargetRadius; }
  const eng::Vec3& AutoTargetBoxSize() const { return _autoTargetBoxSize; }
  const eng::Vec3& AutoTargetOffset() const { return _autoTargetOffset; }
  float InteractableInteractiongRange() const { return _interactableInteractiongRange; }
  const SingleLayer& InteractableLayer() const { return _interactableLayer; }
  // A plain integer mask that can hold several layers at once, while DefaultTerrainLayer is a
  // SingleLayer. The two are different types and do not stand in for each other; the obstacle pair
  // below works the same way.
  int32_t TerrainLayer() const { return _terrainLayer; }
  const SingleLayer& DefaultTerrainLayer() const { return _defaultTerrainLayer; }
  int32_t ObstacleLayer() const { return _obstacleLayer; }
  const SingleLayer& DefaultObstacleLayer() const { return _defaultObstacleLayer; }
  int32_t ProjectilesObstacle() const { return _projectilesObstacle; }
  int32_t ProjectilesGroundObstacle() const { return _projectilesGroundObstacle; }
  const Bravik::FightSystem::TeamSettingsReference& PlayerTeam() const { return _playerTeam; }
  const std::vector<eng::AssetRef<Bravik::FightSystem::TeamSettings>>& Teams() const { return _teams; }
  const UISettings& UiSettings() const { return _uiSettings; }
  // PickableSettings and EquipmentLevelSettings already name nested types, so these two accessors
  // use the singular. AudioSetting is the other way round: the type is singular and the accessor
  // plural. A method named like its type would hide the type in this class.
  const PickableSettings& PickableSetting() const { return _pickableSettings; }
  const EquipmentLevelSettings& EquipmentLevelSetting() const { return _equipmentLevelSettings; }
  int32_t SkillsPerRow() const { return _skillsPerRow; }
  int32_t SkillPointsByLevelUp() const { return _skillPointsByLevelUp; }
  const AudioSetting& AudioSettings() const { return _audioSettings; }
  const GameDatabase* Database() const { return _database.Get(); }

  // The level at that index, or null outside the array.
  const EquipmentLevel* GetEquipmentLevel(int32_t id) const;
  // The catalogue entry at that index, or null outside the array.
  const Bravik::FightSystem::DamageTypes* GetDamageType(int32_t id) const { return At(_damageTypes, id); }
  // Same range check as GetDamageType, so the -1 that GetRandomDeathIndex gives for an empty list
  // can be passed straight in and yields null.
  const Bravik::FightSystem::DeathTypes* GetDeathType(int32_t id) const { return At(_deathTypes, id); }
  const Bravik::FightSystem::TeamSettings* GetTeam(int32_t id) const { return At(_teams, id); }
  // A uniform index over the death types; -1 when there are none.
  int32_t GetRandomDeathIndex() const {
    // The empty list is answered before the draw, so Range is never asked for an empty span. With
    // 3 death types the call is Range(0, 3) and the index is 0, 1 or 2.
    return _deathTypes.empty() ? -1 : eng::Random::Range(0, static_cast<int32_t>(_deathTypes.size()));
  }
  // Null when there are no death types: the index is then -1, which At rejects. Each call draws
  // again, so a caller that needs both the index and the type should draw the index once and pass
  // it to GetDeathType.
  const Bravik::FightSystem::DeathTypes* GetRandomDeathType() const { return GetDeathType(GetRandomDeathIndex()); }

  float _levelUpFreezeTime = 1;  // seconds
  // At 60 frames per second the default 0.05 seconds is 3 frames.
  float _hitStopTime = 0.05f;    // seconds a heavy hit on or by the hero holds the game; 0: none
  std::string _homeScene;
  int32_t _playerStartingGold = 0;
  // Starts at 0 rather than 1, and so does the maximum below. A record that authors neither gives
  // callers 0 for both.
  float _gravityMultiplier = 0;
  float _maximumGravity = 0;
  float _globalDrag = 1;
  float _blobShadowOffset = 0.05f;
  eng::AssetRef<LevelProgress> _playerLevelProgress;  // the hero's experience curve
  eng::TemplateRef _shieldBreak;
  // References hold positions in this array, so append new entries at the end. Inserting one at
  // index 0 would make a stored 2 pick what used to be entry 1.
  std::vector<eng::AssetRef<Bravik::FightSystem::DamageTypes>> _damageTypes;  // indexed by damage-type references
  std::vector<eng::AssetRef<Bravik::FightSystem::DeathTypes>> _deathTypes;    // indexed by death-type references
  // Relative to the move's length, not in seconds: 0.2 on a move lasting 0.5 seconds is 0.1
  // seconds. The default 0 allows none.
  float _inputLeniency = 0;  // fraction of a move
  physicCastType _autoTargetShape = physicCastType::Sphere;
  // Radius and box size both start at 0, so whichever shape is chosen has no extent until its size
  // is authored.
  float _autoTargetRadius = 0;
  eng::Vec3 _autoTargetBoxSize{0};
  eng::Vec3 _autoTargetOffset{0};
  float _interactableInteractiongRange = 1;
  SingleLayer _interactableLayer;
  // Each set bit is one layer, so layers 3 and 8 together are 8 + 256 = 264. The default 0 selects
  // no layer at all.
  int32_t _terrainLayer = 0;  // layer mask bits
  SingleLayer _defaultTerrainLayer;
  int32_t _obstacleLayer = 0;
  SingleLayer _defaultObstacleLayer;
  int32_t _projectilesObstacle = 0;
  int32_t _projectilesGroundObstacle = 0;
  Bravik::FightSystem::TeamSettingsReference _playerTeam;  // the hero's team
  // Positions are identities here too: reordering the teams changes which team each stored index
  // means.
  std::vector<eng::AssetRef<Bravik::FightSystem::TeamSettings>> _teams;  // indexed by team references
  UISettings _uiSettings;
  PickableSettings _pickableSettings;
  EquipmentLevelSettings _equipmentLevelSettings;
  int32_t _skillsPerRow = 3;
  int32_t _skillPointsByLevelUp = 1;
  AudioSetting _audioSettings;
  eng::AssetRef<GameDatabase> _database;

  // Members are listed exactly as they are spelled above, odd spellings included.
  ENG_FIELDS(_levelUpFreezeTime, _hitStopTime, _homeScene, _playerStartingGold, _gravityMultiplier, _maximumGravity, _globalDrag,
             _blobShadowOffset, _playerLevelProgress, _shieldBreak, _damageTypes, _deathTypes, _inputLeniency, _autoTargetShape, _autoTargetRadius, _autoTargetBoxSize,
             _autoTargetOffset, _interactableInteractiongRange, _interactableLayer, _terrainLayer, _defaultTerrainLayer,
             _obstacleLayer, _defaultObstacleLayer, _projectilesObstacle, _projectilesGroundObstacle, _playerTeam, _teams, _uiSettings,
             _pickableSettings, _equipmentLevelSettings, _skillsPerRow, _skillPointsByLevelUp, _audioSettings, _database)

 private:
  // Shared lookup for the lists of asset references; T is deduced from the list. Equipment levels
  // are stored by value rather than as AssetRef, so GetEquipmentLevel cannot use it.
  template <class T>
  static const T* At(const std::vector<eng::AssetRef<T>>& list, int32_t id) {
    // The sign is tested before the cast, because -1 turned into size_t is a huge number. With 4
    // entries, id 3 gives the last one, while 4 and -1 give null.
    return id >= 0 && static_cast<size_t>(id) < list.size() ? list[static_cast<size_t>(id)].Get() : nullptr;
  }
};
