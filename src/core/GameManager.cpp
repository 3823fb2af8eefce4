/*
 * Runs a play scene from one component: Awake publishes the instance and builds or re-attaches the
 * player data, and the engine's three step callbacks then pass control to the registered
 * updateables. The application-wide PlayerStats reads the current scene's settings through a small
 * catalogue adapter, which is attached in Awake and detached in OnDestroy. Hit and pick-up lookups
 * go through pointer-keyed maps, and spawning records which pool owns each instance so that it can
 * be returned later. Pause, freeze, hit stop and revive all write the one global time scale, so
 * their checks on each other decide who may restart time.
 */
#include "core/GameManager.h"

#include "core/MusicPlayer.h"
#include "core/Seams.h"
#include "core/Utilitites.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/TouchInputRig.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Pool.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/SpellIndicator.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "fight/records/DamageTypes.h"
#include "progression/SaveManager.h"

#include <algorithm>

namespace {

// The registries are keyed by collider or transform, so finding an entry by its value means
// scanning the whole map. Adding therefore costs time in proportion to the registry's size, while
// lookups by key stay constant-time.
template <class Map, class Value>
bool HasValue(const Map& map, const Value* value) {
  return std::any_of(map.begin(), map.end(), [value](const auto& entry) { return entry.second == value; });
}

// Uses find instead of operator[], which would insert an empty entry for each unknown key and
// could not be used on a const map. The nullptr result means that the mapped type has to be a
// pointer.
template <class Map, class Key>
auto Lookup(const Map& map, const Key* key) -> typename Map::mapped_type {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

// PlayerData's view of the running scene's settings record and catalogue.
class SetupCatalogue final : public PlayerCatalogue {
 public:
  // Keeps a reference, so the adapter must not be used after its manager is gone. Each query goes
  // through the manager again, and a missing setup or database becomes null, 0 or nullopt instead
  // of a crash.
  explicit SetupCatalogue(const GameManager& manager) : _manager(manager) {}

  const LevelProgress* PlayerLevelProgress() const override {
    return _manager.Setup() ? _manager.Setup()->PlayerLevelProgress() : nullptr;
  }
  int32_t SkillPointsByLevelUp() const override {
    return _manager.Setup() ? _manager.Setup()->SkillPointsByLevelUp() : 0;
  }
  // An empty optional means that there is no such character, which keeps it apart from a character
  // whose price is 0.
  std::optional<int32_t> CharacterPrice(int32_t id) const override {
    const GameDatabase* database = _manager.Database();
    const GameDatabase::SelectableCharacter* character = database ? database->GetPlayableCharacter(id) : nullptr;
    if (!character) return std::nullopt;
    return character->Price();
  }
  // Two lookups in a row, first the upgrade and then its step. A null from either one gives an
  // empty optional, so the caller can tell a step that does not exist from one that costs 0.
  std::optional<int32_t> UpgradeStepCost(int32_t upgrade, int32_t step) const override {
    const GameDatabase* database = _manager.Database();
    const GameDatabase::Upgrade* entry = database ? database->GetUpgrade(upgrade) : nullptr;
    const GameDatabase::Upgrade::Step* next = entry ? entry->GetStep(step) : nullptr;
    if (!next) return std::nullopt;
    return next->Cost();
  }
  int32_t SkillsAmount() const override {
    const GameDatabase* database = _manager.Database();
    return database ? static_cast<int32_t>(database->Skills().size()) : 0;
  }
  std::optional<SkillEntry> GetSkill(int32_t id) const override {
    const GameDatabase* database = _manager.Database();
    const SkillBase* skill = database ? database->GetSkill(id) : nullptr;
    if (!skill) return std::nullopt;
    return SkillEntry{skill->Name(), skill->SkillType()};
  }
  // Permanent: a passive skill stays with the hero for the rest of the run.
  void GivePassiveSkill(int32_t id) const override {
    const GameDatabase* database = _manager.Database();
    const SkillBase* skill = database ? database->GetSkill(id) : nullptr;
    eng::Transform* hero = _manager.PlayerTransform();
    if (skill && hero) skill->GiveTo(hero->Owner(), 0);
  }

 private:
  const GameManager& _manager;
};

}  // namespace

// The catalogue has to exist before GeneratePlayerData, which hands its address to PlayerStats.
// The direct RefreshSettings call at the end applies the saved preferences at once; the
// subscription covers later save attempts.
void GameManager::Awake() {
  _instance = this;
  _inputRig = eng::Engine::Instance().FindObjectOfType<eng::TouchInputRig>(true);
  _renderCamera = eng::Engine::Instance().FindObjectOfType<eng::Camera>(true);
  _catalogue = std::make_unique<SetupCatalogue>(*this);
  GeneratePlayerData();
  if (SaveManager* save = SaveManager::Instance()) save->OnSaveAttempt.Subscribe(this, &GameManager::RefreshSettings);
  RefreshSettings();
}

void GameManager::Start() {
  // Also runs when there is no SaveManager, a case in which RefreshSettings returns before it sets
  // a frame rate.
  eng::Time::SetTargetFrameRate(SaveManager::FrameCapOr(60));
  // The tournament coin counter counts play-scene starts.
  auto& store = eng::KeyValueStore::Instance();
  // A missing key reads as 0, so the first start stores 1, the second 2, and so on.
  store.SetInt("Coins", store.GetInt("Coins", 0) + 1);
}

// Both clean-ups compare before they clear. If another manager has already run Awake, the static
// player data and _instance point to that one, and clearing them here would detach the live scene.
// The catalogue is destroyed with this object, while PlayerStats is static and stays.
void GameManager::OnDestroy() {
  if (SaveManager* save = SaveManager::Instance()) save->OnSaveAttempt.Unsubscribe(this, &GameManager::RefreshSettings);
  // PlayerData outlives this scene; it must not keep reading this coordinator's catalogue.
  if (_playerData && _playerData->Catalogue() == _catalogue.get()) _playerData->SetCatalogue(nullptr);
  if (_instance == this) _instance = nullptr;
}

// --- player data and settings -------------------------------------------------------------------

void GameManager::GeneratePlayerData() {
  // A later play scene keeps the existing object and does not read the save again. The new
  // catalogue goes in before Reset, because the earlier scene's catalogue went away with its
  // manager.
  if (_playerData) {
    _playerData->SetCatalogue(_catalogue.get());
    _playerData->Reset();
    return;
  }
  const GameDatabase* database = Database();
  // The defaults hold one entry per database entry, in the same order, so a position in the list
  // matches a position in the catalogue. Three characters of which the last two are locked by
  // default give {true, false, false}, and two upgrades give {-1, -1}. Without a database both
  // lists stay empty.
  std::vector<bool> unlockedDefaults;
  std::vector<int32_t> upgradeDefaults;
  if (database) {
    for (const auto& character : database->PlayableCharacters()) unlockedDefaults.push_back(!character.LockedByDefault());
    upgradeDefaults.assign(database->Upgrades().size(), -1);
  }
  const int32_t startingGold = _setup ? _setup->PlayerStartingGold() : 0;

  SaveManager* save = SaveManager::Instance();
  if (!save) {
    eng::Log::Error("GameManager: there is no SaveManager; the player data starts from defaults and is not saved");
    _playerData = std::make_unique<PlayerStats>(0, startingGold, _catalogue.get());
    _playerData->SelectCharacter(0);
    _playerData->GenerateUnlockCharacters(std::move(unlockedDefaults));
    _playerData->GenerateUpgradeLevels(std::move(upgradeDefaults));
    return;
  }
  // A reference, not a copy: writing the starting gold below changes the save manager's own data,
  // which the next save writes out.
  SaveManager::PlayerData& saved = save->PlayerSettingsData();
  // A new player's gold goes into the save too: the save SelectCharacter requests writes every
  // tag, and would store the save's own default for a player who never had that gold.
  if (!save->DataExist(saved.Gold())) saved.Gold().Value = startingGold;
  const int32_t gold = saved.Gold().Value;
  _playerData = std::make_unique<PlayerStats>(0, gold, _catalogue.get());
  _playerData->SelectCharacter(saved.SelectedCharacter().Value);
  _playerData->GenerateUnlockCharacters(
      save->NormalizeSaveableArray(saved.UnlockedCharacters(), saved.UnlockedCharacters().Value, unlockedDefaults));
  _playerData->GenerateUpgradeLevels(
      save->NormalizeSaveableArray(saved.UpgradeLevels(), saved.UpgradeLevels().Value, upgradeDefaults));
}

// Every value is set outright from the preferences and nothing is accumulated, so running this
// again on each save attempt is harmless. Without a SaveManager the current light, frame rate and
// UI scale are left as they are.
void GameManager::RefreshSettings() {
  SaveManager* save = SaveManager::Instance();
  if (!save) return;
  if (eng::Light* sun = eng::Light::Sun()) sun->SetShadows(save->PlayerSettingsPreferences().Shadows().Value);
  eng::Time::SetTargetFrameRate(save->PlayerSettingsPreferences().FrameCapOrDefault());
  eng::Canvas::SetUserScale(save->PlayerSettingsPreferences().UiScaleFactor());
}

// --- managed loop -----------------------------------------------------------------------------

void GameManager::AddUpdateable(IUpdateable* updateable) {
  // Refusing duplicates keeps each object to one entry, so one RemoveUpdateable call takes it out
  // completely.
  if (!updateable || std::find(_updateables.begin(), _updateables.end(), updateable) != _updateables.end()) return;
  _updateables.push_back(updateable);
  // push_back may move the vector's storage, and RunManaged holds a raw pointer into it, so each
  // change to the list has to move the version.
  ++_updateablesVersion;
}

void GameManager::RemoveUpdateable(IUpdateable* updateable) {
  auto it = std::find(_updateables.begin(), _updateables.end(), updateable);
  if (it == _updateables.end()) return;
  // erase keeps the order of the remaining entries, which is the order they are called in.
  // Swapping with the last entry would be faster but would break that order.
  _updateables.erase(it);
  ++_updateablesVersion;
}

// The list is read again only after a call changed it (its version moved): an object added
// during the pass is updated in the same pass, one that removes itself shifts the rest down.
template <void (IUpdateable::*Call)()>
void GameManager::RunManaged() {
  // Caches the storage pointer and count for the pass. With A, B, C in the list, if B at index 1
  // removes itself, the count drops to 2 and C moves to index 1; the loop then ends, and C gets
  // its next call in the next pass. If B adds D instead, the count becomes 4 and D is still called
  // in this pass.
  IUpdateable* const* items = _updateables.data();
  size_t count = _updateables.size();
  uint64_t version = _updateablesVersion;
  for (size_t i = 0; i < count; ++i) {
    (items[i]->*Call)();
    // Compares the version and not the size: one call may add an object and remove another, which
    // leaves the size equal although the storage may have moved and the cached pointer dangles.
    if (version != _updateablesVersion) {
      items = _updateables.data();
      count = _updateables.size();
      version = _updateablesVersion;
    }
  }
}

void GameManager::ManagedUpdate() { RunManaged<&IUpdateable::ManagedUpdate>(); }
void GameManager::ManagedLateUpdate() { RunManaged<&IUpdateable::ManagedLateUpdate>(); }
void GameManager::ManagedFixedUpdate() { RunManaged<&IUpdateable::ManagedFixedUpdate>(); }

void GameManager::Update() {
  // Both timers count unscaled time, because the scale is 0 while they hold the game and scaled
  // time would not advance them.
  if (_gameFreeze.Running() && _gameFreeze.Tick(eng::Time::UnscaledDeltaTime())) eng::Time::SetTimeScale(1);
  // The tick comes before the pause and freeze checks, so a hit stop also runs out while the game
  // is paused. Its end sets the scale back to 1 only if neither a pause nor a freeze is holding
  // the game; otherwise it would start time under them.
  if (_hitStop.Running() && _hitStop.Tick(eng::Time::UnscaledDeltaTime()) && !_gamePaused && !GameFreezed())
    eng::Time::SetTimeScale(1);
  ManagedUpdate();
  // The decal batches are drawn around the camera.
  if (eng::Camera* camera = _renderCamera.Get()) {
    const eng::Vec3 at = camera->GetTransform().Position();
    if (_blobShadowRenderer) _blobShadowRenderer->GetTransform().SetPosition(at);
    if (_bloodSplatRenderer) _bloodSplatRenderer->GetTransform().SetPosition(at);
  }
}

void GameManager::LateUpdate() { ManagedLateUpdate(); }

void GameManager::FixedUpdate() { ManagedFixedUpdate(); }

// --- registries ---------------------------------------------------------------------------------

void GameManager::AddCharacter(Character* character, const eng::Collider* collider) {
  // A character that is already registered stays under its first collider, even if a second one is
  // passed. A collider that already has an entry is given the new character.
  if (!character || HasValue(_charactersCollision, character)) return;
  _charactersCollision[collider] = character;
}

void GameManager::OnKill(Character* character) {
  if (character && character != _player && OnCharacterDie.HasSubscribers()) OnCharacterDie.Invoke(character);
}

// The collider alone decides what is erased; the character argument is unnamed and ignored. An
// unknown collider changes nothing.
void GameManager::RemoveCharacter(Character*, const eng::Collider* collider) { _charactersCollision.erase(collider); }

GameManager::Character* GameManager::GetCharacter(const eng::Collider* collider) const { return Lookup(_charactersCollision, collider); }

void GameManager::AddDamageable(Damageable* damageable, const eng::Collider* collider) {
  if (!damageable || HasValue(_damageables, damageable)) return;
  _damageables[collider] = damageable;
}

void GameManager::RemoveDamageable(Damageable* damageable, const eng::Collider* collider) {
  // The scan checks that the damageable is registered, but the erase goes by collider, so callers
  // pass the same pair that they gave to AddDamageable.
  if (HasValue(_damageables, damageable)) _damageables.erase(collider);
}

GameManager::Damageable* GameManager::GetDamageable(const eng::Collider* collider) const { return Lookup(_damageables, collider); }

void GameManager::AddInteractable(IInteractable* interactable) {
  // The key is the address of the interactable's own transform, so RemoveInteractable can work it
  // out again from the interactable alone.
  if (!interactable || HasValue(_interactablePools, interactable)) return;
  _interactablePools[&interactable->GetGameObject()->GetTransform()] = interactable;
}

void GameManager::RemoveInteractable(IInteractable* interactable) {
  if (!interactable || !HasValue(_interactablePools, interactable)) return;
  _interactablePools.erase(&interactable->GetGameObject()->GetTransform());
}

IInteractable* GameManager::GetInteractable(const eng::Transform* transform) const {
  return Lookup(_interactablePools, transform);
}

// --- spawning ----------------------------------------------------------------------------------

void GameManager::AddPickable(PickableItem* pickable, const eng::Transform* transform) {
  if (!pickable || !transform || HasValue(_pickablePools, pickable)) return;
  _pickablePools[transform] = pickable;
}

PickableItem* GameManager::GetPickable(const eng::Transform* transform) const { return Lookup(_pickablePools, transform); }

eng::Transform* GameManager::Spawn(const eng::Template* prefab) {
  // The null check is needed here because the prefab is read for its own position and rotation
  // before the full overload gets to test it.
  return prefab ? Spawn(prefab, prefab->Position(), prefab->Rotation(), 0) : nullptr;
}

eng::Transform* GameManager::Spawn(const eng::Template* prefab, const eng::Vec3& position) {
  return prefab ? Spawn(prefab, position, prefab->Rotation(), 0) : nullptr;
}

eng::Transform* GameManager::Spawn(const eng::Template* prefab, const eng::Vec3& position, const eng::Quat& rotation) {
  return Spawn(prefab, position, rotation, 0);
}

namespace {
eng::Pool& PoolFor(const eng::Template& prefab) {
  // Pools are found by object name, not by template address, so two templates with the same name
  // share the pool that the first of them created.
  const std::string& name = Utilitites::GetObjectName(&prefab);
  if (eng::Pool* pool = eng::PoolManager::Find(name)) return *pool;
  return eng::PoolManager::Create(name, prefab);
}
}  // namespace

eng::Transform* GameManager::Spawn(const eng::Template* prefab, const eng::Vec3& position, const eng::Quat& rotation,
                                   float lifeTime) {
  if (!prefab) return nullptr;
  eng::Pool& pool = PoolFor(*prefab);
  eng::Transform& instance = pool.Spawn(position, rotation);
  // A lifetime of 0 or less sets no timer, and the instance stays until it is despawned by a call.
  if (lifeTime > 0) pool.Despawn(instance, lifeTime);
  // Entries are kept after a despawn. When the pool hands out the same instance again, try_emplace
  // finds its entry and leaves it alone, so being in this map means that the instance came from a
  // pool, not that it is spawned now.
  _objectPools.try_emplace(&instance, &pool);
  return &instance;
}

eng::Transform* GameManager::Spawn(const eng::Template* prefab, eng::Transform& parent) { return Spawn(prefab, parent, 0); }

eng::Transform* GameManager::Spawn(const eng::Template* prefab, eng::Transform& parent, float lifeTime) {
  if (!prefab) return nullptr;
  eng::Pool& pool = PoolFor(*prefab);
  eng::Transform& instance = pool.Spawn(parent);
  if (lifeTime > 0) pool.Despawn(instance, lifeTime);
  _objectPools.try_emplace(&instance, &pool);
  return &instance;
}

bool GameManager::Despaw(eng::Transform* transform) {
  if (!transform) return false;
  // Transforms that did not come from Spawn have no entry and give false. The IsSpawned check
  // covers instances already returned, for example when a lifetime ran out before the explicit
  // call.
  eng::Pool* pool = Lookup(_objectPools, transform);
  if (!pool || !pool->IsSpawned(*transform)) return false;
  return pool->Despawn(*transform);
}

bool GameManager::Despaw(eng::SceneObject* object) { return object && Despaw(&object->GetTransform()); }

bool GameManager::IsSpawned(const eng::Transform* transform) const {
  // Null is safe to pass: no entry has a null key, so the lookup gives no pool and the transform
  // is not dereferenced.
  eng::Pool* pool = Lookup(_objectPools, transform);
  return pool && pool->IsSpawned(*transform);
}

// --- effects ---------------------------------------------------------------------------------------

namespace {
// Floor under `origin`, at most `length` below it, on the setup's terrain layers.
bool FloorBelow(const GameSetup* setup, const eng::Vec3& origin, float length, eng::RaycastHit& hit) {
  const auto terrain = static_cast<eng::LayerMask>(setup ? setup->TerrainLayer() : 0);
  return eng::Physics::Raycast(origin, -eng::Math::Up, hit, length, terrain, eng::Physics::Triggers::Ignore);
}
}  // namespace

void GameManager::BlobShadow(const eng::Vec3& point, float size) {
  if (!_blobShadowRenderer) return;
  eng::RaycastHit hit;
  // The ray starts 0.1 above the point so that a point lying exactly on the floor still finds it.
  // With a length of 5 it reaches floors down to 4.9 below the point.
  if (!FloorBelow(_setup.Get(), point + eng::Math::Up * 0.1f, 5, hit)) return;
  // With the sun's shadows on, the blob shrinks to a faint contact shadow: seen from this high,
  // the sun's shadow falls beside the feet and leaves the character floating without it.
  SaveManager* save = SaveManager::Instance();
  const bool sunShadows = save && save->PlayerSettingsPreferences().Shadows().Value;
  // The distance is clamped to at least 1, which stops the spot from growing, or dividing by
  // almost zero, close to the floor. For size 2 and a hit distance of 4 the spot is 0.5 wide, or
  // 0.275 with the sun's shadows on; at a distance of 0.1 it keeps its full size of 2.
  const float shadow = size / std::max(hit.distance, 1.f) * (sunShadows ? kContactShadowScale : 1);
  const float offset = _setup ? _setup->BlobShadowOffset() : 0.05f;
  const eng::Color32 colour{0, 0, 0, sunShadows ? kContactShadowAlpha : uint8_t{255}};
  _blobShadowRenderer->Draw({point.x, hit.point.y + offset, point.z}, shadow, shadow, 0, colour);
}

void GameManager::HitEffect(const Bravik::FightSystem::DamageTypes* damageType, const eng::Transform* origin,
                            const eng::Vec3& direction, const eng::Vec3& targetCenter, bool targetBlocks) {
  if (!damageType) return;
  // The shield effect depends on this check too: a type without a hit effect spawns nothing even
  // against a block, but can still shake the camera below.
  if (damageType->_hitEffect) {
    // The identity rotation, with w first, is the fallback when there is neither an origin nor a
    // direction.
    eng::Quat rotation = origin ? origin->Rotation() : eng::Quat(1, 0, 0, 0);
    // The squared length is tested first because normalising a zero vector divides by zero and
    // would give an invalid rotation.
    if (glm::dot(direction, direction) > 0) rotation = eng::Math::LookRotation(glm::normalize(direction));
    const eng::Template* effect = targetBlocks && damageType->_shieldEffect ? damageType->_shieldEffect.Get()
                                                                            : damageType->_hitEffect.Get();
    // The offset is multiplied on the right, so it turns the effect about its own axes after it
    // has been aimed, instead of about the world's axes.
    if (eng::Transform* instance = Spawn(effect, targetCenter, rotation))
      instance->SetRotation(instance->Rotation() * eng::Math::Euler(damageType->_rotationOffset));
  }
  if (damageType->ShakesCamera()) OnScreenShake.Invoke(damageType->_cameraShakeIntensity, damageType->_cameraShakeDecay);
}

eng::SpellIndicator* GameManager::SpawnSplat(const eng::Template* prefab, const eng::Vec3& position,
                                             const eng::Quat& rotation) {
  eng::Transform* instance = Spawn(prefab, position, rotation);
  if (!instance) return nullptr;
  // Pooled instances come back with the same transform, so the component search runs once per
  // instance. A null result is stored as well, which saves searching again in a template that has
  // no indicator.
  auto it = _splatPools.find(instance);
  if (it != _splatPools.end()) return it->second;
  eng::SpellIndicator* indicator = instance->Owner().GetComponentInChildren<eng::SpellIndicator>(true);
  _splatPools.emplace(instance, indicator);
  return indicator;
}

void GameManager::BloodSplat(const eng::Vec3& point, float size, const eng::Color& color) {
  if (!_bloodSplatRenderer) return;
  // Splats are looks only: their draws come from the cosmetic stream, not the game's.
  eng::RandomStream& random = eng::Random::Cosmetic();
  eng::RaycastHit hit;
  // The random offset can lower the start by up to 1, so the lift of 1.1 keeps the ray's start
  // between 0.1 and 2.1 above the point and it does not begin under the floor that the point
  // stands on.
  if (!FloorBelow(_setup.Get(), point + random.InsideUnitSphere() + eng::Math::Up * 1.1f, 5, hit)) return;
  const float scale = random.Range(0.9f, 1.9f);
  const int tile = random.Range(0, 4);
  _bloodSplatRenderer->Draw({point.x, hit.point.y + 0.1f, point.z}, size * scale, size * scale, tile, eng::ToColor32(color));
}

// --- dungeon events --------------------------------------------------------------------------------

namespace {
void PlaySong(const GameSetup* setup, bool boss) {
  MusicPlayer* player = MusicPlayer::Current();
  // Scenes without a music player or a setup just get no change of music.
  if (!player || !setup) return;
  const GameSetup::AudioSetting& audio = setup->AudioSettings();
  player->PlayMusic(boss ? audio.BossMusic() : audio.NormalMusic());
}
}  // namespace

void GameManager::DungeonStarted() { PlaySong(_setup.Get(), false); }

void GameManager::OnEnterRoom(std::string_view roomName, LevelGeneration::RoomType roomType) {
  eng::Log::Info("Enter room: ", roomName);
  PlaySong(_setup.Get(), roomType != LevelGeneration::RoomType::normal);
  if (OnRoomEntered.HasSubscribers()) OnRoomEntered.Invoke(roomName, roomType);
}

void GameManager::BossRoomFinished() {
  if (OnBossRoomFinished.HasSubscribers()) OnBossRoomFinished.Invoke();
}

// Brings the normal music back once a level is built, since BossRoomFinished raises its event
// without changing the song.
void GameManager::OnLevelGenerated() { PlaySong(_setup.Get(), false); }

// --- game state ---------------------------------------------------------------------------------

void GameManager::Pause() { Pause(!_gamePaused); }

// Sets the scale to 0 or 1 outright and remembers no earlier value, so pausing twice needs just
// one resume.
void GameManager::Pause(bool pause) {
  _gamePaused = pause;
  if (_inputRig) _inputRig->Owner().SetActive(!pause);
  eng::Time::SetTimeScale(pause ? 0.f : 1.f);
}

void GameManager::FreezeGame(float seconds) {
  // Rejecting 0 and negative times before the scale is touched matters, because the scale set to 0
  // below is released by the timer running out in Update.
  if (seconds <= 0) return;
  eng::Time::SetTimeScale(0);
  _gameFreeze.SetTime(seconds, true);
}

void GameManager::HitStop(float seconds) {
  // Checked before the scale is written: a hit landing during a pause, a freeze or after the game
  // is over must not start a timer that competes for the time scale.
  if (seconds <= 0 || _gamePaused || GameFreezed() || _gameOver) return;
  eng::Time::SetTimeScale(0);
  _hitStop.SetTime(seconds, true);
}

void GameManager::GameOver() {
  // The death count and the flag change before the event is raised, so listeners already see the
  // new count and IsGameOver returning true.
  if (_playerData) _playerData->SetDeaths(_playerData->Deaths() + 1);
  _gameOver = true;
  OnGameOver.Invoke();
}

void GameManager::Revive() {
  // The flag, the time scale and the hero are dealt with before the event, so OnRevive listeners
  // run with the game already going again. The death counted by GameOver is not taken back.
  _gameOver = false;
  eng::Time::SetTimeScale(1);
  if (_player)
    if (CharacterReviver* reviver = CharacterReviver::Required()) reviver->Revive(*_player);
  OnRevive.Invoke();
}

void GameManager::GoHome() {
  // Listeners hear of the return home first, while the run has not been left and the scene is
  // still loaded; the scene change is requested last.
  OnGoHome.Invoke();
  if (RunMode* mode = RunMode::Required()) mode->LeaveRun();
  LoadScene(_setup ? _setup->HomeScene() : std::string());
}

void GameManager::LoadScene(const std::string& scene) { eng::Engine::Instance().LoadScene(scene); }

void GameManager::SetPlayer(Character* character, eng::Transform* transform, eng::Component* controller) {
  // Held as a plain pointer that Revive dereferences, so it has to be cleared with a null call
  // before the character is destroyed.
  _player = character;
  _playerTransform = transform;
  _playerController = controller;
}

// Defined here and not inline because the header only forward-declares Camera, while its full type
// is included in this source.
eng::Camera* GameManager::RenderCamera() const { return _renderCamera.Get(); }
