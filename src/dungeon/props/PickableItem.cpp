/*
 * Carries an item from its launch to a picker's inventory. SetItem either lays it down or gives it
 * a velocity; Fly then moves it in the fixed step until it settles, and ManagedUpdate hovers it
 * over _base. _haveForces is the switch these parts share: while it is set there is no hovering,
 * prompt or pick. Picking, like a newly generated level, ends in Despawn, which also removes the
 * glow.
 */
#include "dungeon/props/PickableItem.h"

#include "core/GameManager.h"
#include "dungeon/LevelPrefabSticher.h"
#include "dungeon/props/PickerInventory.h"
#include "dungeon/props/PropLooks.h"
#include "dungeon/props/PropMath.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "fight/Character.h"
#include "progression/EquipmentItem.h"
#include "progression/Inventory.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

#include <cmath>

using Bravik::FightSystem::Character;

namespace {
const GameSetup* Settings() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Setup() : nullptr;
}
}  // namespace

void PickableItem::Awake() {
  Setup();
  if (!_item && _authoredItem) _item = _authoredItem.Get();
}

// Awake and SetItem both call this, so whichever comes first registers the pickable and the other
// call does nothing.
void PickableItem::Setup() {
  if (_setup) return;
  _setup = true;
  _collider = GetComponent<eng::SphereCollider>();
  if (GameManager* manager = GameManager::Instance()) manager->AddPickable(this, &GetTransform());
}

void PickableItem::Start() {
  // An item in flight gets its glow when it settles, not here.
  if (_item && !_haveForces) VisualizeItem();
}

void PickableItem::OnEnable() {
  AddUpdateable();
  AddInteractable();
  _base = GetTransform().Position();
  SubscribeLevelGenerated(true);
}

void PickableItem::OnDisable() {
  RemoveUpdateable();
  SubscribeLevelGenerated(false);
}

void PickableItem::OnDestroy() {
  RemoveUpdateable();
  SubscribeLevelGenerated(false);
  if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
}

void PickableItem::SubscribeLevelGenerated(bool on) {
  LevelGeneration::LevelPrefabSticher* generator = LevelGeneration::LevelPrefabSticher::Instance();
  if (on) {
    if (_levelToken || !generator) return;
    // The callback captures this, so OnDisable and OnDestroy must drop it. A non-zero token means
    // already subscribed; _levelSource is kept only to compare addresses, since the token belongs
    // to the generator that issued it.
    _levelToken = generator->OnLevelGenerated.Subscribe([this] { Despawn(); });
    _levelSource = generator;
    return;
  }
  // The generator may have gone with its scene before this pickable.
  if (_levelToken && generator && generator == _levelSource) generator->OnLevelGenerated.Unsubscribe(_levelToken);
  _levelToken = 0;
  _levelSource = nullptr;
}

void PickableItem::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  if (!manager || _registered) return;
  manager->AddUpdateable(this);
  _registered = true;
}

void PickableItem::RemoveUpdateable() {
  if (!_registered) return;
  _registered = false;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void PickableItem::AddInteractable() {
  if (GameManager* manager = GameManager::Instance()) manager->AddInteractable(this);
}

void PickableItem::SetItem(const InventoryItem* item, const eng::Vec3& forces, std::shared_ptr<eng::Mesh> mesh,
                           std::shared_ptr<eng::Material> material, float scale) {
  Setup();
  _item = item;
  if (forces != eng::Vec3(0)) {
    _velocity = forces;
    _haveForces = true;
    // A reused pickable must not inherit the bounce count of its last flight.
    _bounces = 0;
  } else {
    _haveForces = false;
    VisualizeItem();
  }
  props::ApplyLook(Owner(), std::move(mesh), std::move(material));
  GetTransform().SetLocalScale(eng::Vec3(scale));
}

void PickableItem::VisualizeItem() {
  DespawnGlow();
  if (!_item || !_item->ShowParticleEffects()) return;
  const GameSetup* setup = Settings();
  if (!setup) return;
  eng::RaycastHit hit;
  // Starting one unit up lets the ray find ground that is level with the pickable itself. On a
  // miss _base keeps its earlier value and no glow appears.
  const eng::Vec3 from = GetTransform().Position() + eng::Math::Up;
  if (!eng::Physics::Raycast(from, -eng::Math::Up, hit, 100, static_cast<eng::LayerMask>(setup->TerrainLayer()),
                             eng::Physics::Triggers::Ignore))
    return;
  _base = hit.point;
  if (_item->Type() != InventoryItem::type::Weapon && _item->Type() != InventoryItem::type::Armor) return;
  // The cast relies on the type check just above.
  const auto* equipment = static_cast<const EquipmentItem*>(_item);
  const GameSetup::EquipmentLevel* level = setup->GetEquipmentLevel(equipment->Level().Index());
  if (!level || !level->_pickableParticles) return;
  const eng::Template* glow = level->_pickableParticles.Get();
  // Instance() needs no null check here: Settings() returned a setup, which it does only when
  // there is a manager.
  if (eng::Transform* instance = GameManager::Instance()->Spawn(glow, _base, glow->Rotation()))
    _particlesInstance = &instance->Owner();
}

void PickableItem::ManagedFixedUpdate() {
  if (_haveForces) Fly(eng::Time::DeltaTime());
}

void PickableItem::Fly(float step) {
  const GameSetup* setup = Settings();
  if (!setup) return;
  const GameSetup::PickableSettings& tuning = setup->PickableSetting();
  _velocity.y += eng::Physics::Gravity().y * step * setup->GravityMultiplier();
  eng::Transform& transform = GetTransform();
  const float drag = 1 - tuning._forcesDrag;
  if (_velocity.y < 0) {
    const float radius = _collider ? _collider->Radius() : 0;
    // Drag shortens the distance moved but leaves the velocity alone. The ray covers this step's
    // fall plus the radius, so the item does not drop through the ground between steps: at -10
    // down, a step of 0.02 and a drag of 0.1, the fall is 0.18, and a radius of 0.25 makes the ray
    // 0.43 long.
    const float fall = std::fabs(_velocity.y * step * drag);
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(transform.Position(), -eng::Math::Up, hit, fall + radius,
                              static_cast<eng::LayerMask>(setup->TerrainLayer()), eng::Physics::Triggers::Ignore)) {
      transform.SetPosition(hit.point + eng::Math::Up * radius);
      // With _maxBounces at 2 the first two hits bounce and the third settles; a _bounciness of
      // 0.5 turns a fall of -10 into a rise of 5.
      if (_bounces < tuning._maxBounces) {
        ++_bounces;
        _velocity.y = -_velocity.y * tuning._bounciness;
      } else {
        _velocity = eng::Vec3(0);
        _haveForces = false;
        // Set before VisualizeItem, which may return without finding ground and would otherwise
        // leave the hover centred on the old spot.
        _base = transform.Position();
        VisualizeItem();
      }
      return;
    }
  }
  transform.SetPosition(transform.Position() + _velocity * step * drag);
}

void PickableItem::ManagedUpdate() {
  if (!_item || !_item->FloatEffect() || _haveForces) return;
  const GameSetup* setup = Settings();
  if (!setup) return;
  const GameSetup::PickableSettings& tuning = setup->PickableSetting();
  const float p = props::PingPong(static_cast<float>(eng::Time::Elapsed()) * tuning._floatSpeed, 1);
  // Computed afresh from _base rather than added to the current position, so hovering does not
  // drift.
  GetTransform().SetPosition(props::SlerpVector(_base + eng::Math::Up * tuning._floatBottom,
                                                _base + eng::Math::Up * tuning._floatTop, p));
}

void PickableItem::OnTriggerEnter(eng::Collider& other) {
  if (!_autoPickup) return;
  GameManager* manager = GameManager::Instance();
  Character* character = manager ? manager->GetCharacter(&other) : nullptr;
  if (!character) return;
  if (_playerOnly && character != manager->Player()) return;
  // AutoPick is virtual, so kinds with an effect apply it through this call; a pickable still in
  // flight declines inside it.
  AutoPick(character);
}

void PickableItem::Interact(Character* interacter) {
  if (!_haveForces) Pick(interacter);
}

void PickableItem::DisplayInfo(Character* interacter) {
  if (!_haveForces) OnPickablePopup.Invoke(interacter, this);
}

bool PickableItem::GiveItem(Character& picker, const InventoryItem& item) {
  Inventory* inventory = props::InventoryOf(picker);
  if (!inventory) return false;
  inventory->AddItem(&item);
  return true;
}

void PickableItem::Pick(Character* picker) {
  if (_haveForces || !picker) return;
  picker->SetPickState();
  if (_item) {
    GiveItem(*picker, *_item);
    if (Bravik::UI::UIManager* ui = Bravik::UI::UIManager::Instance()) ui->NotificationText(_item->PickupMessage());
  }
  // Comes last because the object may go back to a pool or be destroyed here.
  Despawn();
}

// Unlike Pick, this sets no pick state and shows no message.
void PickableItem::AutoPick(Character* picker) {
  if (_haveForces || !picker) return;
  if (_item) GiveItem(*picker, *_item);
  Despawn();
}

void PickableItem::DespawnGlow() {
  eng::SceneObject* glow = _particlesInstance.Get();
  // Cleared before the hand-back so a later call cannot return the same glow twice.
  _particlesInstance.Reset();
  if (!glow) return;
  GameManager* manager = GameManager::Instance();
  if (!manager || !manager->Despaw(glow)) eng::Destroy(*glow);
}

void PickableItem::Despawn() {
  DespawnGlow();
  GameManager* manager = GameManager::Instance();
  if (!manager || !manager->Despaw(&Owner())) eng::Destroy(Owner());
}
