// The run snapshot of a play scene: scene, dungeon level, kills, deaths, weapon, keys,
// experience, skill points, skills, the hero's health and shield and the stat bonuses gained in
// the run, kept in the save file. Taken when the run changes (or only after boss rooms),
// restored into a fresh play scene unless the saved run ended in defeat, and returned to the last
// checkpoint (with one more death) on a game over.
//
// A change is taken at once and written with the save manager's one-second window (see
// SaveManager::SaveLater): a burst of pickups costs one file replacement, holding the last state.
// The checkpoint after a boss room, a game over and going home are written at once, and quitting
// writes what is still waiting.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "progression/InventoryItem.h"
#include "progression/PlayerStats.h"
#include "progression/SaveManager.h"
#include "progression/Saveable.h"
#include "progression/SaveableStatsProperty.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Bravik::FightSystem {
class Character;
}
namespace Bravik::UI {
class ActiveSkillSlot;
}

class ProgressManager final : public eng::Component {
 public:
  class ProgressData {
   public:
    // The property list, built once, in stored order.
    void Init();
    void Load();
    bool Save();
    void SaveLater();
    std::string GetJson();
    // False (nothing changed) when the text is not a snapshot document.
    bool SetFromJson(const std::string& json);
    // A copy of every value (arrays and stats included).
    static std::unique_ptr<ProgressData> DeepCopy(const ProgressData& origin);

    bool ProgressSaved() const { return _progressSaved.Value; }
    void SetProgressSaved(bool v) { _progressSaved.Value = v; }
    bool Defeated() const { return _defeated.Value; }
    void SetDefeated(bool v) { _defeated.Value = v; }
    const std::string& ProgressScene() const { return _progressScene.Value; }
    void SetProgressScene(std::string v) { _progressScene.Value = std::move(v); }
    int32_t Deaths() const { return _deaths.Value; }
    void SetDeaths(int32_t v) { _deaths.Value = v; }
    int32_t Kills() const { return _kills.Value; }
    void SetKills(int32_t v) { _kills.Value = v; }
    int32_t DungeonLevel() const { return _dungeonLevel.Value; }
    void SetDungeonLevel(int32_t v) { _dungeonLevel.Value = v; }
    int32_t Weapon() const { return _weapon.Value; }
    void SetWeapon(int32_t v) { _weapon.Value = v; }
    const std::vector<int32_t>& UnlockedSkills() const { return _unlockedSkills.Value; }
    void SetUnlockedSkills(std::vector<int32_t> v) { _unlockedSkills.Value = std::move(v); }
    const std::vector<int32_t>& EquipedSkills() const { return _equipedSkills.Value; }
    void SetEquipedSkills(std::vector<int32_t> v) { _equipedSkills.Value = std::move(v); }
    int64_t CurrentHealth() const { return _currentHealth.Value; }
    void SetCurrentHealth(int64_t v) { _currentHealth.Value = v; }
    int64_t CurrentShield() const { return _currentShield.Value; }
    void SetCurrentShield(int64_t v) { _currentShield.Value = v; }
    int32_t Experience() const { return _experience.Value; }
    void SetExperience(int32_t v) { _experience.Value = v; }
    int32_t Keys() const { return _keys.Value; }
    void SetKeys(int32_t v) { _keys.Value = v; }
    int32_t SkillPoints() const { return _skillPoints.Value; }
    void SetSkillPoints(int32_t v) { _skillPoints.Value = v; }
    const eng::StatsRecord& Stats() const { return _stats.Value; }
    void SetStats(const eng::StatsRecord& v) { _stats.Value = v; }

   private:
    SaveableBool _progressSaved{"ProgressSaved", false};
    SaveableBool _defeated{"Defeated", false};
    SaveableString _progressScene{"ProgressScene", ""};
    SaveableInt _deaths{"ProgressDeaths", 0};
    SaveableInt _kills{"ProgressKills", 0};
    SaveableInt _dungeonLevel{"ProgressDungeonLevel", 0};
    SaveableInt _weapon{"ProgressWeapon", -1};
    SaveableIntArray _unlockedSkills{"ProgressUnlockedSkills", {}};
    SaveableIntArray _equipedSkills{"ProgressEquipedSkills", {}};
    SaveableLong _currentHealth{"ProgressCurrentHealth", 0};
    SaveableLong _currentShield{"ProgressCurrentShield", 0};
    SaveableInt _experience{"ProgressExperience", 0};
    SaveableInt _keys{"ProgressKeys", 0};
    SaveableInt _skillPoints{"ProgressSkillPoints", 0};
    SaveableStatsProperty _stats{"ProgressStats", {}};
    bool _init = false;
    SaveManager::SaveableList _saveables;
  };

  static ProgressManager* Instance() { return _instance; }
  ProgressData& Progress() { return *_progressData; }

  // Takes the run's state now and writes it within a second.
  void SaveData();
  // Takes the run's state and writes it now (the checkpoint after a boss room).
  void SaveCheckpoint();
  void ApplyData();
  void OnDeath();
  void GoHome();
  void RefreshUpgrades(int32_t upgradeId);

  void OnInventoryChange() { SaveData(); }
  void OnGoldChange(int32_t gold);
  void OnSkillsUpdate() { SaveData(); }
  void OnStatsUpdate() { SaveData(); }
  void OnSetSkills(Bravik::UI::ActiveSkillSlot*, Bravik::UI::ActiveSkillSlot*, Bravik::UI::ActiveSkillSlot*) {
    SaveData();
  }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool _resetProgressAfterGoingHome = false;
  bool _automaticallyLoadProgress = false;
  bool _saveOnBosses = false;
  eng::AssetRef<InventoryItem> _keyItem;
  ENG_FIELDS(_resetProgressAfterGoingHome, _automaticallyLoadProgress, _saveOnBosses, _keyItem)

 private:
  using Character = Bravik::FightSystem::Character;
  void Subscribe();
  void Unsubscribe();
  static std::string ActiveSceneName();
  // A saved, undefeated run that belongs in this scene (not one auto-loading switches away to).
  bool ResumesInThisScene() const;
  void TakeSnapshot();
  void WriteSnapshot();

  static inline ProgressManager* _instance = nullptr;
  std::unique_ptr<ProgressData> _progressData = std::make_unique<ProgressData>();
  std::unique_ptr<ProgressData> _startingData;
  std::vector<int32_t> _skillStates;
  std::vector<int32_t> _equipedSkills = std::vector<int32_t>(3, -1);
  std::vector<int32_t> _startingSkillStates;
  std::vector<int32_t> _startingEquipedSkills = std::vector<int32_t>(3, -1);
  // What Start subscribed to, so that OnDestroy removes exactly that.
  eng::Ref<Character> _hero;
  PlayerStats* _player = nullptr;
  bool _dungeon = false;
  bool _changesSubscribed = false;
  bool _skillsScreenSubscribed = false;
  bool _upgradesSubscribed = false;
  // Awake handed the saved depth to the generator's own first build, so the resume builds no level.
  bool _levelLeftToGenerator = false;
};
