/*
 * Keeps a snapshot of the current run and brings the run back from it. The record is loaded in
 * Awake; Start then either switches to the saved scene or applies the record to the player, hero,
 * screens and level generator, and only afterwards subscribes to game events. Those events refill
 * the record from the live objects and write it at once or later. A second copy, the starting
 * data, follows each snapshot and is what a death rolls the record back to.
 */
#include "progression/run/ProgressManager.h"

#include "core/GameManager.h"
#include "dungeon/LevelPrefabSticher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "progression/JsonableData.h"
#include "progression/run/SummaryTracker.h"
#include "ui/ActiveSkillSlot.h"
#include "ui/SkillsUI.h"
#include "ui/UpgradesUI.h"

#include <cmath>

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterStats;
using Bravik::UI::SkillsUI;
using Bravik::UI::UpgradesUI;
using LevelGeneration::LevelPrefabSticher;

namespace {
// Lets every unlock of a restored run pass; the saved points are put back afterwards.
constexpr int32_t kRestorePoints = 10'000'000;

// Looked up anew on each call, and null without a game manager or a player, so callers must check
// it.
Character* Hero() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Player() : nullptr;
}
}  // namespace

// --- ProgressData --------------------------------------------------------------------------------

void ProgressManager::ProgressData::Init() {
  // The list is built once, on first use; each load, save and JSON method calls this first, so a
  // fresh copy needs no separate setup.
  if (_init) return;
  _init = true;
  // These pointers aim at this object's own members. A new field has to be added both here, or it
  // is not stored, and in DeepCopy, or it is lost at the first rollback.
  _saveables = {&_progressSaved, &_progressScene, &_deaths,        &_kills,         &_dungeonLevel,
                &_weapon,        &_unlockedSkills, &_equipedSkills, &_currentHealth, &_currentShield,
                &_experience,    &_keys,          &_skillPoints,   &_stats,         &_defeated};
}

void ProgressManager::ProgressData::Load() {
  Init();
  if (SaveManager* save = SaveManager::Instance()) save->Load(_saveables);
}

// False also when there is no save manager, in which case nothing is written.
bool ProgressManager::ProgressData::Save() {
  Init();
  SaveManager* save = SaveManager::Instance();
  return save && save->Save(_saveables);
}

void ProgressManager::ProgressData::SaveLater() {
  Init();
  if (SaveManager* save = SaveManager::Instance()) save->SaveLater(_saveables);
}

std::string ProgressManager::ProgressData::GetJson() {
  Init();
  JsonableData data;
  for (SaveablePropertyBase* saveable : _saveables) saveable->AddToJsonable(data);
  return data.Json();
}

// Parsing comes before any field is touched, so a malformed document leaves the record as it was.
// A valid but partial one is not merged: a field whose key is missing takes its type's empty
// value.
bool ProgressManager::ProgressData::SetFromJson(const std::string& json) {
  Init();
  std::string error;
  std::optional<JsonableData> data = JsonableData::Parse(json, error);
  if (!data) {
    eng::Log::Warning("ProgressData: not a snapshot document: " + error);
    return false;
  }
  for (SaveablePropertyBase* saveable : _saveables) saveable->FromJsonable(*data);
  return true;
}

// Copies the values one by one, because a memberwise copy of an initialised record would also
// carry over the pointer list, which would still point into the origin. The copy builds its own
// list when first loaded or saved.
std::unique_ptr<ProgressManager::ProgressData> ProgressManager::ProgressData::DeepCopy(const ProgressData& origin) {
  auto copy = std::make_unique<ProgressData>();
  copy->_progressSaved.Value = origin._progressSaved.Value;
  copy->_defeated.Value = origin._defeated.Value;
  copy->_progressScene.Value = origin._progressScene.Value;
  copy->_deaths.Value = origin._deaths.Value;
  copy->_kills.Value = origin._kills.Value;
  copy->_dungeonLevel.Value = origin._dungeonLevel.Value;
  copy->_weapon.Value = origin._weapon.Value;
  copy->_unlockedSkills.Value = origin._unlockedSkills.Value;
  copy->_equipedSkills.Value = origin._equipedSkills.Value;
  copy->_currentHealth.Value = origin._currentHealth.Value;
  copy->_currentShield.Value = origin._currentShield.Value;
  copy->_experience.Value = origin._experience.Value;
  copy->_keys.Value = origin._keys.Value;
  copy->_skillPoints.Value = origin._skillPoints.Value;
  copy->_stats.Value = origin._stats.Value;
  return copy;
}

// --- ProgressManager -----------------------------------------------------------------------------

void ProgressManager::Awake() {
  // Set before Start so that other objects can find the manager early; a later manager simply
  // takes the place of an earlier one.
  _instance = this;
  // Read before any Start: a generator that builds on start then builds the saved depth itself,
  // and the resume does not build the level a second time.
  _progressData->Load();
  LevelPrefabSticher* generator = LevelPrefabSticher::Instance();
  // Handing over the saved depth works only while the generator's own build is still to come. The
  // flag then tells ApplyData to skip its build.
  if (generator && generator->StartBuildPending() && ResumesInThisScene()) {
    generator->dungeonLevel = _progressData->DungeonLevel();
    _levelLeftToGenerator = true;
  }
}

// True when the saved run should be applied right here. With automatic loading on, a run saved in
// another scene gives false, and Start loads that scene instead; with it off, or with no scene
// name saved, the run resumes in whichever scene is active.
bool ProgressManager::ResumesInThisScene() const {
  if (!_progressData->ProgressSaved() || _progressData->Defeated()) return false;
  const std::string& scene = _progressData->ProgressScene();
  return !_automaticallyLoadProgress || scene.empty() || scene == ActiveSceneName();
}

std::string ProgressManager::ActiveSceneName() { return eng::Engine::Instance().ActiveScene().Name(); }

void ProgressManager::Start() {
  GameManager* manager = GameManager::Instance();
  const GameDatabase* database = manager ? manager->Database() : nullptr;
  const size_t skills = database ? database->Skills().size() : 0;
  // One zero, meaning not unlocked, for each catalogue skill; without a database the list is
  // empty. A resume replaces it with the saved states.
  _skillStates.assign(skills, 0);
  _startingSkillStates = _skillStates;

  // Taken before anything is applied, so a death before the first snapshot falls back to the
  // record as it was loaded.
  _startingData = ProgressData::DeepCopy(*_progressData);

  if (_progressData->ProgressSaved() && !_progressData->Defeated()) {
    if (!ResumesInThisScene()) {
      // Returns without subscribing: this scene is being left, and its events must not overwrite
      // the saved run.
      eng::Engine::Instance().LoadScene(_progressData->ProgressScene());
      return;
    }
    // Restoring comes before Subscribe, so events raised while the hero and player are being
    // filled cannot trigger a snapshot of a half-restored run.
    ApplyData();
  }
  Subscribe();
}

// Attaches the handlers that fit this scene and records in flags and pointers what was attached,
// which Unsubscribe relies on. Boss-room checkpoints need a level generator; game over, going home
// and upgrade purchases are followed in scenes without one too.
void ProgressManager::Subscribe() {
  GameManager* manager = GameManager::Instance();
  if (LevelPrefabSticher* generator = LevelPrefabSticher::Instance()) {
    _dungeon = true;
    generator->OnBossRoomFinished.Subscribe(this, &ProgressManager::SaveCheckpoint);
    // When saving is limited to bosses, changes to inventory, stats, gold and skills are not
    // followed, and the boss-room event is the one that takes snapshots.
    if (!_saveOnBosses) {
      _changesSubscribed = true;
      if ((_hero = Hero())) {
        _hero->Inventory().OnInventoryChange.Subscribe(this, &ProgressManager::OnInventoryChange);
        _hero->OnStatsUpdated.Subscribe(this, &ProgressManager::OnStatsUpdate);
      }
      if ((_player = GameManager::PlayerData())) {
        _player->OnAddGold.Subscribe(this, &ProgressManager::OnGoldChange);
        _player->OnUnlockSkill.Subscribe(this, &ProgressManager::OnSkillsUpdate);
        _player->OnOwnSkill.Subscribe(this, &ProgressManager::OnSkillsUpdate);
        _player->OnSkillPointsChange.Subscribe(this, &ProgressManager::OnSkillsUpdate);
      }
      if (SkillsUI* screen = SkillsUI::Instance()) {
        screen->OnSetActiveSkills.Subscribe(this, &ProgressManager::OnSetSkills);
        _skillsScreenSubscribed = true;
      }
    }
    // Entering a dungeon starts a live run again. This changes the record in memory only; the next
    // write stores it.
    _progressData->SetDefeated(false);
  }
  if (manager) {
    manager->OnGameOver.Subscribe(this, &ProgressManager::OnDeath);
    manager->OnGoHome.Subscribe(this, &ProgressManager::GoHome);
  }
  if (UpgradesUI* upgrades = UpgradesUI::Instance()) {
    upgrades->OnPurchaseUpgrade.Subscribe(this, &ProgressManager::RefreshUpgrades);
    _upgradesSubscribed = true;
  }
}

void ProgressManager::Unsubscribe() {
  if (LevelPrefabSticher* generator = LevelPrefabSticher::Instance(); generator && _dungeon)
    generator->OnBossRoomFinished.Unsubscribe(this, &ProgressManager::SaveCheckpoint);
  if (_changesSubscribed) {
    // The hero may be gone before this manager, so the kept handle is asked again and a null
    // result skips the hero's events.
    if (Character* hero = _hero.Get()) {
      hero->Inventory().OnInventoryChange.Unsubscribe(this, &ProgressManager::OnInventoryChange);
      hero->OnStatsUpdated.Unsubscribe(this, &ProgressManager::OnStatsUpdate);
    }
    // PlayerData outlives scenes; it may have been replaced since (a fresh start).
    if (_player && _player == GameManager::PlayerData()) {
      _player->OnAddGold.Unsubscribe(this, &ProgressManager::OnGoldChange);
      _player->OnUnlockSkill.Unsubscribe(this, &ProgressManager::OnSkillsUpdate);
      _player->OnOwnSkill.Unsubscribe(this, &ProgressManager::OnSkillsUpdate);
      _player->OnSkillPointsChange.Unsubscribe(this, &ProgressManager::OnSkillsUpdate);
    }
  }
  if (SkillsUI* screen = SkillsUI::Instance(); screen && _skillsScreenSubscribed)
    screen->OnSetActiveSkills.Unsubscribe(this, &ProgressManager::OnSetSkills);
  if (GameManager* manager = GameManager::Instance()) {
    manager->OnGameOver.Unsubscribe(this, &ProgressManager::OnDeath);
    manager->OnGoHome.Unsubscribe(this, &ProgressManager::GoHome);
  }
  if (UpgradesUI* upgrades = UpgradesUI::Instance(); upgrades && _upgradesSubscribed)
    upgrades->OnPurchaseUpgrade.Unsubscribe(this, &ProgressManager::RefreshUpgrades);
  // Clearing the flags makes a repeated call skip the parts they guard.
  _changesSubscribed = _skillsScreenSubscribed = _upgradesSubscribed = _dungeon = false;
}

void ProgressManager::OnDestroy() {
  Unsubscribe();
  // Another manager may already have registered itself in Awake; its registration must survive the
  // destruction of this one.
  if (_instance == this) _instance = nullptr;
}

// Only a negative amount saves: spending 50 arrives as -50 and queues a save, while gaining 50
// does not.
void ProgressManager::OnGoldChange(int32_t gold) {
  if (gold < 0) SaveData();
}

// Puts the record back into the live objects in a fixed order. Without a generator it does nothing
// at all; a missing player, hero or screen skips just the steps that need it.
void ProgressManager::ApplyData() {
  LevelPrefabSticher* generator = LevelPrefabSticher::Instance();
  if (!generator) return;
  GameManager* manager = GameManager::Instance();
  PlayerStats* player = GameManager::PlayerData();
  Character* hero = Hero();
  const GameDatabase* database = manager ? manager->Database() : nullptr;
  ProgressData& data = *_progressData;

  // 1. deaths and kills
  if (player) player->SetDeaths(data.Deaths());
  if (SummaryTracker* tracker = SummaryTracker::Instance()) tracker->SetKills(data.Kills());
  // 2. weapon
  if (hero) {
    // The current weapon goes first, so a saved id of -1, or one outside the catalogue, leaves the
    // hero without a weapon.
    hero->Inventory().DeleteWeapon();
    const auto& weapons = database ? database->Weapons() : std::vector<eng::AssetRef<WeaponItem>>{};
    const int32_t id = data.Weapon();
    if (id >= 0 && id < static_cast<int32_t>(weapons.size()) && weapons[static_cast<size_t>(id)])
      hero->Inventory().AddItem(weapons[static_cast<size_t>(id)].Get());
  }
  // 3. experience, 4. keys
  if (player) player->SetExperience(data.Experience());
  // Keys are ordinary inventory items, added one at a time; a count of 0 adds none.
  if (hero && _keyItem)
    for (int32_t i = 0; i < data.Keys(); ++i) hero->Inventory().AddItem(_keyItem.Get());
  // 5. skills: every saved unlock passes, passive ones reach the hero
  SkillsUI* screen = SkillsUI::Instance();
  if (player) {
    // A temporary balance, so that no unlock below fails for want of points. The saved balance
    // must be put back after the unlocks and equips.
    player->SetSkillPoints(kRestorePoints);
    _skillStates = data.UnlockedSkills();
    for (size_t id = 0; id < _skillStates.size(); ++id) {
      if (_skillStates[id] == 0) continue;
      if (screen)
        screen->UnlockSkill(static_cast<int32_t>(id));
      else
        player->UnlockSkill(static_cast<int32_t>(id));
    }
    // Owned skills stay owned without spending the restore points.
    std::vector<PlayerStats::skillState> states = player->SkillStates();
    // Writes the saved states over the live ones where both lists have an entry. With 10 saved
    // states and 12 live ones, the last two keep their live state, so skills added to the end of
    // the catalogue do no harm to an older save.
    for (size_t id = 0; id < states.size() && id < _skillStates.size(); ++id)
      states[id] = static_cast<PlayerStats::skillState>(_skillStates[id]);
    player->SetSkillStates(std::move(states));
  }
  // 6. equipped skills
  _equipedSkills = data.EquipedSkills();
  _startingEquipedSkills = _equipedSkills;
  if (screen)
    for (int32_t id : _equipedSkills) screen->EquipSkill(id);
  // 7. skill points and a fresh offer
  if (player) player->SetSkillPoints(data.SkillPoints());
  // Comes after the unlocks, the equips and the return of the saved points, so the offer is made
  // with the restored state in place.
  if (screen) screen->RerollSkills();
  // 8. stats, health, shield
  if (hero) {
    // The stats are set before health and shield, so the saved current values are the last ones
    // written.
    hero->SetStats(CharacterStats::FromRecord(data.Stats()));
    hero->GetHealth().SetHealth(static_cast<float>(data.CurrentHealth()));
    hero->GetHealth().SetShield(static_cast<float>(data.CurrentShield()));
  }
  // 9. the level, built once
  generator->dungeonLevel = data.DungeonLevel();
  // Skipped when Awake left the build to the generator, which already has the saved depth.
  // Clearing the flag afterwards lets a later call build for itself.
  if (!_levelLeftToGenerator) generator->GenerateReadyToPlayDungeon();
  _levelLeftToGenerator = false;
}

// Takes the snapshot now but leaves the writing to the save manager, which suits frequent changes;
// SaveCheckpoint writes immediately.
void ProgressManager::SaveData() {
  TakeSnapshot();
  _progressData->SaveLater();
}

void ProgressManager::SaveCheckpoint() {
  TakeSnapshot();
  WriteSnapshot();
}

void ProgressManager::WriteSnapshot() {
  // A failed write is logged by the storage layer and done again by the save manager.
  _progressData->Save();
}

// Refills the record from the live objects. A source that is absent keeps its earlier values in
// the record, so a snapshot can mix fresh and older fields.
void ProgressManager::TakeSnapshot() {
  ProgressData& data = *_progressData;
  GameManager* manager = GameManager::Instance();
  PlayerStats* player = GameManager::PlayerData();
  Character* hero = Hero();
  const GameDatabase* database = manager ? manager->Database() : nullptr;

  data.SetProgressSaved(true);
  data.SetProgressScene(ActiveSceneName());
  if (player) {
    data.SetDeaths(player->Deaths());
    data.SetExperience(player->Experience());
    data.SetSkillPoints(player->SkillPoints());
  }
  if (SummaryTracker* tracker = SummaryTracker::Instance()) data.SetKills(tracker->GetKills());
  if (LevelPrefabSticher* generator = LevelPrefabSticher::Instance()) data.SetDungeonLevel(generator->dungeonLevel);
  if (hero) {
    // Without a database the id is -1, which ApplyData reads as no weapon.
    data.SetWeapon(database ? database->GetWeaponId(hero->Inventory().Weapon()) : -1);
    data.SetKeys(_keyItem ? hero->Inventory().GetItemAmount(_keyItem.Get()) : 0);
  }
  if (player) {
    const auto& states = player->SkillStates();
    _skillStates.resize(states.size());
    for (size_t i = 0; i < states.size(); ++i) _skillStates[i] = static_cast<int32_t>(states[i]);
    data.SetUnlockedSkills(_skillStates);
  }
  if (SkillsUI* screen = SkillsUI::Instance()) {
    const auto& slots = screen->_activeSkillSlots;
    // The list only grows: with 3 slots and 5 remembered skills the last two entries stay, and
    // with fewer entries than slots the gaps are filled with -1.
    if (_equipedSkills.size() < slots.size()) _equipedSkills.resize(slots.size(), -1);
    for (size_t i = 0; i < slots.size(); ++i) _equipedSkills[i] = slots[i] ? slots[i]->Skill() : -1;
    data.SetEquipedSkills(_equipedSkills);
  }
  if (hero) {
    Bravik::FightSystem::Health& health = hero->GetHealth();
    // Stored as whole numbers with the fraction cut off: a health of 37.9 is saved as 37 and comes
    // back as 37.
    data.SetCurrentHealth(static_cast<int64_t>(std::trunc(health.CurrentHealth())));
    data.SetCurrentShield(static_cast<int64_t>(std::trunc(health.Shield())));
    data.SetStats(hero->ExtraStats().ToRecord());
  }
  // A separate copy, so later edits to the working record do not reach the rollback point.
  _startingData = ProgressData::DeepCopy(data);
}

// Drops what changed in the record since the last snapshot, keeps the new death count and writes
// at once, so leaving the game cannot undo the death.
void ProgressManager::OnDeath() {
  if (!_startingData) _startingData = ProgressData::DeepCopy(*_progressData);
  _progressData = ProgressData::DeepCopy(*_startingData);
  // The game over already counted this death in the player data, and the game-over screen may
  // have saved that count into the checkpoint just before: take the count, never add it twice.
  const PlayerStats* player = GameManager::PlayerData();
  // Without player data the count is derived here instead: 3 saved deaths become 4.
  _progressData->SetDeaths(player ? player->Deaths() : _progressData->Deaths() + 1);
  // The rollback point must hold the new count too, or a second death before the next snapshot
  // would start again from the old one.
  _startingData = ProgressData::DeepCopy(*_progressData);
  WriteSnapshot();
}

// Only the saved flag is cleared. The other values stay in the record but are not resumed, since
// the resume checks this flag first.
void ProgressManager::GoHome() {
  if (!_resetProgressAfterGoingHome) return;
  _progressData->SetProgressSaved(false);
  WriteSnapshot();
}

// Carries an upgrade bought during a saved run into both the hero and the saved stats. The
// player's level must already be raised when this runs, because the level read here is taken as
// the new one.
void ProgressManager::RefreshUpgrades(int32_t upgradeId) {
  if (!_progressData->ProgressSaved()) return;
  GameManager* manager = GameManager::Instance();
  const GameDatabase* database = manager ? manager->Database() : nullptr;
  const GameDatabase::Upgrade* upgrade = database ? database->GetUpgrade(upgradeId) : nullptr;
  PlayerStats* player = GameManager::PlayerData();
  if (!upgrade || !player) return;
  const auto& levels = player->UpgradeLevels();
  // The player's level list can be shorter than the catalogue; an upgrade without an entry changes
  // nothing.
  if (upgradeId >= static_cast<int32_t>(levels.size())) return;
  const int32_t level = levels[static_cast<size_t>(upgradeId)];
  CharacterStats run = CharacterStats::FromRecord(_progressData->Stats());
  Character* hero = Hero();
  // Minus the bonus of the level before, plus the new level's: the net is the bought step.
  for (const float amount : {-upgrade->GetAccumulatedAmount(level - 1), upgrade->GetAccumulatedAmount(level)}) {
    // If the accumulated amounts are 10 at level 1 and 25 at level 2, buying level 2 applies -10
    // and then +25, a net gain of 15.
    CharacterStats change;
    switch (upgrade->UpgradeType()) {
      case GameDatabase::Upgrade::type::Health: change._health = amount; break;
      case GameDatabase::Upgrade::type::Damage: change._damage = amount; break;
      case GameDatabase::Upgrade::type::Shield: change._shield = amount; break;
    }
    // The hero is optional, but the saved stats always get the same change, so the next resume
    // includes the upgrade.
    if (hero) hero->AddStats(change);
    run.AddStats(change);
  }
  // Only the stats are replaced and no snapshot is taken, so the rest of the record is written as
  // it stands.
  _progressData->SetStats(run.ToRecord());
  eng::Log::Info("Updating upgraded stats: " + upgrade->Name());
  WriteSnapshot();
}
