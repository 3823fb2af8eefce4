// The coordinator of a play scene: drives every registered IUpdateable from its own frame,
// late-frame and physics steps (in registration order), keeps the collider and transform
// registries the hit and pick-up code use, spawns through the object pools, and owns pause,
// freeze, game over, revive and the way home. One per scene, created before every other
// component of it (it comes first in the scene file).
#pragma once

#include "core/GameDatabase.h"
#include "core/GameSetup.h"
#include "core/IInteractable.h"
#include "core/IUpdateable.h"
#include "core/tools/Timer.h"
#include "dungeon/records/RoomType.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/DecalRenderer.h"
#include "progression/PlayerCatalogue.h"
#include "progression/PlayerStats.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {
class Camera;
class Collider;
class DecalRenderer;
class Pool;
class SpellIndicator;
class TouchInputRig;
}  // namespace eng
namespace Bravik::FightSystem {
class Character;
class Damageable;
class DamageTypes;
}  // namespace Bravik::FightSystem
class PickableItem;

class GameManager final : public eng::Component {
 public:
  using Character = Bravik::FightSystem::Character;
  using Damageable = Bravik::FightSystem::Damageable;

  static GameManager* Instance() { return _instance; }

  const GameSetup* Setup() const { return _setup.Get(); }
  const GameDatabase* Database() const { return _setup ? _setup->Database() : nullptr; }
  const GameSetup::UISettings* UISettings() const { return _setup ? &_setup->UiSettings() : nullptr; }
  Character* Player() const { return _player; }
  bool GamePaused() const { return _gamePaused; }
  bool GameFreezed() const { return _gameFreeze.Running(); }
  // A landed heavy hit holds the game for a moment (time scale 0, counted in unscaled time, so a
  // headless run with a fixed frame time stays reproducible); pauses and freezes take precedence.
  void HitStop(float seconds);
  bool HitStopped() const { return _hitStop.Running(); }
  bool IsGameOver() const { return _gameOver; }
  eng::Camera* RenderCamera() const;
  // The hero's transform (null in scenes without a hero).
  eng::Transform* PlayerTransform() const { return _playerTransform.Get(); }
  // The hero's controller registers the hero when it wakes (the controller sits above this layer,
  // so it cannot be looked up from here); all null clears it. The controller also gives the hero
  // the player's team.
  void SetPlayer(Character* character, eng::Transform* transform, eng::Component* controller);
  eng::Component* PlayerControl() const { return _playerController.Get(); }
  // The player's progression for the whole application run (null before the first play scene).
  static PlayerStats* PlayerData() { return _playerData.get(); }

  // --- managed loop: index loops over one list; the count is re-read before every element.
  void AddUpdateable(IUpdateable* updateable);
  void RemoveUpdateable(IUpdateable* updateable);
  void ManagedUpdate();
  void ManagedLateUpdate();
  void ManagedFixedUpdate();
  size_t UpdateableCount() const { return _updateables.size(); }

  // --- registries (constant-time lookups; unknown keys give null).
  void AddCharacter(Character* character, const eng::Collider* collider);
  void RemoveCharacter(Character* character, const eng::Collider* collider);
  Character* GetCharacter(const eng::Collider* collider) const;
  // A registered character died (it reports its own OnDie here): raises OnCharacterDie for any
  // character but the hero.
  void OnKill(Character* character);
  void AddDamageable(Damageable* damageable, const eng::Collider* collider);
  void RemoveDamageable(Damageable* damageable, const eng::Collider* collider);
  Damageable* GetDamageable(const eng::Collider* collider) const;
  void AddInteractable(IInteractable* interactable);
  void RemoveInteractable(IInteractable* interactable);
  IInteractable* GetInteractable(const eng::Transform* transform) const;
  // Keyed by the pickable's own transform (the pickable lives above this layer, so it passes it).
  // No removal: pooled pickables keep their entry and reuse it when spawned again.
  void AddPickable(PickableItem* pickable, const eng::Transform* transform);
  PickableItem* GetPickable(const eng::Transform* transform) const;

  // --- spawning through the object pools; each returns the spawned instance's transform.
  eng::Transform* Spawn(const eng::Template* prefab);
  eng::Transform* Spawn(const eng::Template* prefab, const eng::Vec3& position);
  eng::Transform* Spawn(const eng::Template* prefab, const eng::Vec3& position, const eng::Quat& rotation);
  // lifeTime above 0: the pool despawns the instance after that many seconds.
  eng::Transform* Spawn(const eng::Template* prefab, const eng::Vec3& position, const eng::Quat& rotation, float lifeTime);
  eng::Transform* Spawn(const eng::Template* prefab, eng::Transform& parent);
  eng::Transform* Spawn(const eng::Template* prefab, eng::Transform& parent, float lifeTime);
  // False (and nothing done) unless the transform came from Spawn and is spawned now.
  bool Despaw(eng::Transform* transform);
  bool Despaw(eng::SceneObject* object);
  bool IsSpawned(const eng::Transform* transform) const;
  // Spawns a ground spell-indicator template and returns its indicator (null when the template
  // has none); the lookup is cached per spawned instance.
  eng::SpellIndicator* SpawnSplat(const eng::Template* prefab, const eng::Vec3& position, const eng::Quat& rotation);

  // --- effects.
  // The look and feel of a landed hit: the damage type's hit effect (its shield effect when the
  // target blocks with a raised shield) at the target's body centre facing `direction` (the
  // origin's rotation when it is zero), turned by the type's offset, and the camera shake. The
  // hit sound is the fight code's (sound sits above this layer).
  void HitEffect(const Bravik::FightSystem::DamageTypes* damageType, const eng::Transform* origin,
                 const eng::Vec3& direction, const eng::Vec3& targetCenter, bool targetBlocks);
  // A hit that shakes the camera (intensity, per-frame decay); the camera listens (core/Seams.h).
  static inline eng::Event<float, float> OnScreenShake;
  // A soft dark spot on the floor below `point` (nothing over a drop of more than 5 units);
  // smaller the higher the point is above the floor. While real shadows are on it is a smaller,
  // fainter contact shadow, of these size and opacity.
  void BlobShadow(const eng::Vec3& point, float size);
  static constexpr float kContactShadowScale = 0.55f;
  static constexpr uint8_t kContactShadowAlpha = 230;
  // A splat of `color` on the floor at `point`, of `size` scaled by a random 0.9..1.9.
  void BloodSplat(const eng::Vec3& point, float size, const eng::Color& color);

  // --- the dungeon's events (the generator forwards them; see DungeonStarted).
  // The scene has a dungeon generator: the normal music plays.
  void DungeonStarted();
  // Logs "Enter room: <name>"; end and boss rooms play the boss music, normal ones the normal music.
  void OnEnterRoom(std::string_view roomName, LevelGeneration::RoomType roomType);
  // The boss or end room was cleared and the next level is built: raises OnBossRoomFinished.
  void BossRoomFinished();
  void OnLevelGenerated();

  // --- game state.
  void Pause();
  void Pause(bool pause);
  void FreezeGame(float seconds);
  void GameOver();
  void Revive();
  void GoHome();
  void LoadScene(const std::string& scene);
  // Switches the sun light's shadows to the saved setting; runs on creation and on every save attempt.
  void RefreshSettings();
  // First play scene of the run: PlayerData from the save (or the settings' defaults); later ones
  // only reset its run part.
  void GeneratePlayerData();
  // Ends the application run's player data, so that the next play scene builds it from the save
  // again (tests; a fresh start).
  static void ForgetPlayerData() { _playerData.reset(); }

  eng::Event<> OnGoHome;
  eng::Event<> OnGameOver;
  eng::Event<> OnRevive;
  eng::Event<Character*> OnCharacterDie;
  // Raised by OnEnterRoom after its own work (allies follow their leader into the room).
  eng::Event<std::string_view, LevelGeneration::RoomType> OnRoomEntered;
  eng::Event<> OnBossRoomFinished;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  eng::AssetRef<GameSetup> _setup;
  eng::ObjectRef<eng::DecalRenderer> _blobShadowRenderer;
  eng::ObjectRef<eng::DecalRenderer> _bloodSplatRenderer;
  ENG_FIELDS(_setup, _blobShadowRenderer, _bloodSplatRenderer)

 private:
  template <void (IUpdateable::*Call)()> void RunManaged();
  static inline GameManager* _instance = nullptr;
  static inline std::unique_ptr<PlayerStats> _playerData;
  // What PlayerData reads of this scene's settings and catalogue.
  std::unique_ptr<PlayerCatalogue> _catalogue;

  std::unordered_map<const eng::Collider*, Character*> _charactersCollision;
  std::unordered_map<const eng::Collider*, Damageable*> _damageables;
  std::vector<IUpdateable*> _updateables;
  uint64_t _updateablesVersion = 0;  // moves on every add and remove
  Character* _player = nullptr;
  eng::Ref<eng::Transform> _playerTransform;
  eng::Ref<eng::Component> _playerController;
  eng::Ref<eng::Camera> _renderCamera;
  eng::Ref<eng::TouchInputRig> _inputRig;
  bool _gamePaused = false;
  Bravik::Tools::Timer _gameFreeze{0};
  Bravik::Tools::Timer _hitStop{0};
  bool _gameOver = false;
  std::unordered_map<const eng::Transform*, eng::Pool*> _objectPools;
  std::unordered_map<const eng::Transform*, IInteractable*> _interactablePools;
  std::unordered_map<const eng::Transform*, PickableItem*> _pickablePools;
  std::unordered_map<const eng::Transform*, eng::SpellIndicator*> _splatPools;
};
