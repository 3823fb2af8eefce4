/*
 * Picks the horde to run, creates its enemies asleep and wakes them over time. Start settles the
 * choice, lists the characters already present, then builds one SpawnerInstance per usable group.
 * FixedUpdate ticks each group on its own timers, so groups release side by side rather than one
 * after another. _spawnedCharacters collects both the scene's characters and the horde's,
 * including those still waiting.
 */
#include "HordeSpawner.h"

#include "control/AiController.h"
#include "control/CharacterBaseController.h"
#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fight/Character.h"

#include <algorithm>

// The platform's mesh-combining package that batches the horde's meshes into one skinned mesh
// has no counterpart in this engine (its renderer batches plain materials already, and animators
// run whether seen or not), so BakeCharacters has nothing to do.

HordeSpawner::SpawnerInstance::SpawnerInstance(const HordeData::SpawnData& spawnData, const eng::Vec3& point,
                                               float speed, eng::Transform* parent,
                                               const AiControllerData* ai)
    : _spawnData(&spawnData), _startDelay(spawnData.StartDelay()), _spawnRate(spawnData.SpawnRate()),
      _amountLeft(spawnData.Amount()), _point(point), _speedMultiplier(speed) {
  _startDelay.Reset();
  _spawnRate.Clear();  // the first release follows the start delay at once
  const Bravik::FightSystem::CharacterData* data = spawnData.Character();
  const eng::Template* prefab = data ? data->GetCharacterPrefab() : nullptr;
  if (!prefab) {
    eng::Log::Error("HordeSpawner: the character of a group has no template");
    // The group stays in the spawner's list, but with nothing left each Tick returns null at once.
    _amountLeft = 0;
    return;
  }
  for (int32_t i = 0; i < spawnData.Amount(); ++i) {
    eng::SceneObject& object = eng::Instantiate(*prefab, point + eng::Random::InsideUnitSphere(), eng::Quat(1, 0, 0, 0), parent);
    object.SetActive(false);
    object.GetTransform().SetLocalScale(eng::Vec3(0));
    auto* character = object.GetComponent<Bravik::FightSystem::Character>();
    if (!character) character = object.GetComponentInChildren<Bravik::FightSystem::Character>(true);
    if (character && !object.GetComponentInChildren<CharacterBaseController>(true))
      AiController::Attach(*character, ai);
    // Added even when the copy has no Character; Tick passes over such an empty entry as it does a
    // destroyed one.
    _instances.emplace_back(character);
  }
}

Bravik::FightSystem::Character* HordeSpawner::SpawnerInstance::Tick(float step) {
  if (_amountLeft <= 0) return nullptr;
  // Only the start delay is scaled: a delay of 6 s at speed 2 is over after 3 s. The release timer
  // is not ticked until the delay has passed.
  if (!_startDelay.Tick(step * _speedMultiplier)) return nullptr;
  if (!_spawnRate.Tick(step)) return nullptr;
  _spawnRate.Reset();
  // Counts release turns, not living enemies. With three copies of which the first was destroyed
  // while waiting, two turns release the others and the third returns null.
  _amountLeft -= 1;
  while (_next < _instances.size()) {
    Bravik::FightSystem::Character* c = _instances[_next++].Get();
    if (!c) continue;  // destroyed while waiting
    // Full size before waking: a collider woken at scale zero has no shape.
    c->GetTransform().SetLocalScale(eng::Vec3(1));
    c->Owner().SetActive(true);
    return c;
  }
  return nullptr;
}

void HordeSpawner::Start() {
  if (SelectedHorde >= 0) {
    const HordesDatabase* db = _database.Get();
    const HordesDatabase::HordeItem* item = db ? db->GetHordeItem(SelectedHorde) : nullptr;
    if (item) {
      // Overwrites the scene's own reference, so the code below has a single source. A bad index
      // leaves that reference in place.
      _testHorde = eng::AssetRef<HordeData>(item->Horde());
    } else {
      eng::Log::Warning("HordeSpawner: no horde ", SelectedHorde, " in the catalogue; the scene's own horde runs");
    }
  }
  _horde = _testHorde.Get();
  // Must come before SpawnHorde: the scan then meets only characters the scene already had, and
  // SpawnHorde appends its own copies without listing any twice.
  Preinstantiated();
  if (_horde) SpawnHorde();
  BakeCharacters();
}

void HordeSpawner::Preinstantiated() {
  std::vector<Bravik::FightSystem::Character*> all;
  eng::Engine::Instance().FindObjectsOfType(all);
  GameManager* manager = GameManager::Instance();
  // Without a game manager hero is null, and every character found is listed.
  const Bravik::FightSystem::Character* hero = manager ? manager->Player() : nullptr;
  for (Bravik::FightSystem::Character* c : all)
    if (c != hero) _spawnedCharacters.emplace_back(c);
}

void HordeSpawner::SpawnHorde() {
  const std::vector<HordeData::SpawnData>& groups = _horde->Characters();
  // Group i needs point i: extra groups and extra points stay unused.
  _spawnerInstances.reserve(std::min(groups.size(), _points.size()));
  for (size_t i = 0; i < groups.size() && i < _points.size(); ++i) {
    // Skipping does not shift the points. If group 1 of three has no character, groups 0 and 2
    // still use points 0 and 2, and Waves() is 2.
    if (!groups[i].Character()) continue;
    _spawnerInstances.emplace_back(groups[i], _points[i], _horde->SpeedMultiplier(), nullptr, _aiData.Get());
    for (const auto& c : _spawnerInstances.back().Instances()) _spawnedCharacters.push_back(c);
  }
  eng::Log::Info("Horde started: ", _spawnerInstances.size(), " groups, ", _spawnedCharacters.size(), " characters");
}

void HordeSpawner::BakeCharacters() {}

int32_t HordeSpawner::Wave() const {
  return static_cast<int32_t>(std::count_if(_spawnerInstances.begin(), _spawnerInstances.end(),
                                            [](const SpawnerInstance& s) { return s.Started(); }));
}

void HordeSpawner::FixedUpdate() {
  // One step releases at most one enemy per group, however short that group's spawn rate is.
  const float step = eng::Time::FixedDeltaTime();
  for (SpawnerInstance& s : _spawnerInstances)
    if (Bravik::FightSystem::Character* c = s.Tick(step))
      eng::Log::Info("Horde release: ", c->Owner().Name(), " (", s.AmountLeft(), " left in its group)");
}
