#include "Autoplay.h"

#include "control/PlayerController.h"
#include "core/GameDatabase.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "dungeon/LevelPrefabSticher.h"
#include "dungeon/props/BreakableObject.h"
#include "dungeon/props/Chest.h"
#include "dungeon/props/HealthPickable.h"
#include "dungeon/props/PickableItem.h"
#include "dungeon/props/Trap.h"
#include "dungeon/props/TrapSwitch.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/SpellIndicator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "fight/Move.h"
#include "progression/Inventory.h"
#include "progression/run/ProgressManager.h"
#include "progression/run/StatueShop.h"
#include "progression/run/StatueUpgradeStats.h"
#include "ui/SkillUISlot.h"
#include "ui/UpgradeUISlot.h"
#include "ui/UpgradesUI.h"
#include "ui/SkillsUI.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

namespace keepfall {
namespace {

using LevelGeneration::LevelPrefabSticher;
using LevelGeneration::RoomPrefab;

constexpr float kThinkPeriod = 0.2f;     // seconds between decisions
constexpr float kAttackPeriod = 0.3f;    // between taps of the main attack
constexpr float kSkillPeriod = 2.5f;     // between tries of the other attack buttons
constexpr float kInteractPeriod = 1.0f;
constexpr float kEnemySight = 30;        // enemies farther away are left for later
constexpr float kEnemyHeight = 4;        // nor those a floor above or below
constexpr float kReach = 1.6f;           // from the enemy's capsule, where attacks land
constexpr float kTreasureReach = 1.2f;   // beside a chest or statue, in interact range
constexpr int kBlowsPerProp = 6;         // blows at a breakable prop before it is given up
constexpr float kBlockingProp = 1.6f;    // a hero held up this near a breakable prop breaks it
constexpr float kCornerReached = 0.5f;
constexpr float kProgressPeriod = 2.0f;  // a hero that moved less than kProgress in it is stuck
constexpr float kProgress = 0.75f;
constexpr int kStuckGiveUp = 4;
constexpr float kFruitlessCloseIn = 3;   // seconds in reach dealing no damage before closing in
constexpr float kFruitlessGiveUp = 12;   // ... before the enemy is left alone on this level
constexpr float kMenuPeriod = 1.0f;      // between button presses on menus
constexpr float kSkillsPeriod = 3.0f;    // between visits of the skills screen
constexpr float kSkillsClick = 0.4f;     // between presses on it
constexpr int kSkillsGiveUp = 8;         // presses after which the screen is closed anyway
constexpr float kNeverPicked = 10000;    // a move's ideal distance from which it is a dodge, not an attack
constexpr float kDangerMargin = 0.6f;    // kept between the hero and a danger's edge
constexpr float kAvoidAhead = 1.5f;      // dangers this far past their edge bend the way
constexpr float kPlateRadius = 1.0f;
// A hit that takes this share of the hero's health or more "hits hard": its reach is left while
// the blow is coming.
constexpr float kHardHit = 0.15f;
constexpr float kHurt = 0.5f;            // below this share of health a potion in sight is fetched
constexpr float kBadlyHurt = 0.3f;       // ... even before the fight
constexpr float kPotionReach = 0.5f;
constexpr float kStepOffRoll = 1.0f;     // seconds stepping off an interactable before rolling off it
constexpr int kFirstSkill = 1;           // the attack buttons after the main attack's
constexpr float kFacing = 0.97f;         // cosine of the widest angle a shot is loosed off the target
constexpr float kTurnStick = 0.3f;       // a stick pushed this little turns the hero and hardly walks
constexpr int kRevivesPerLevel = 1;
constexpr float kStillMove = 0.3f;       // a hero that moved less than this stands still
constexpr const char* kAttackButtons[] = {"Fire1", "Fire2", "Fire3", "Fire4", "Fire5"};
// The menu buttons the bot presses, first found first: revive a lost run, else leave it, go back
// home from its summary, play again, say yes to a prompt (open the chest, take the boon) and read
// on through the tutorial's popups.
constexpr const char* kMenuButtons[] = {"Revive", "Exit", "Home", "Play", "Confirm", "Next", "Continue"};
constexpr float kWanderPeriod = 3.0f;    // with nothing to do, a new spot to walk to this often
constexpr float kWanderStep = 5.0f;      // ... this far away

using Bravik::FightSystem::inputType;
using Bravik::FightSystem::Move;

// The most one blow of `move` takes, before the caster's damage stat.
float StrongestHit(const Move& move) {
  float strongest = 0;
  for (const auto& frame : move._frames) strongest = std::max(strongest, frame._hitData._damage);
  return strongest;
}

float Flat(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Drops the height of a camera axis and rescales the rest to length 1: (0, -0.8, 0.6) becomes (0,
// 1). An axis pointing straight up or down has no ground direction, so the fallback is used
// instead of dividing by zero.
eng::Vec2 FlatAxis(eng::Vec3 axis, const eng::Vec2& fallback) {
  const float length = std::hypot(axis.x, axis.z);
  return length > 1e-5f ? eng::Vec2(axis.x / length, axis.z / length) : fallback;
}

// The nearest of `things` (components) in sight and about on the floor of `at`; null for none.
template <class T>
T* NearestInSight(const std::vector<T*>& things, const eng::Vec3& at) {
  T* best = nullptr;
  float bestDistance = kEnemySight;
  for (T* o : things) {
    const eng::Vec3 p = o->GetTransform().Position();
    if (std::abs(p.y - at.y) > kEnemyHeight) continue;
    const float d = Flat(at, p);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

// The hero stands in the level's boss room while it still fights.
bool InBossFight(const LevelPrefabSticher* stitcher) {
  const int32_t index = stitcher ? stitcher->currentlyClearingRoom : -1;
  if (index < 0 || index >= static_cast<int32_t>(stitcher->levelTree.size())) return false;
  const LevelPrefabSticher::RoomTreeNode& node = stitcher->levelTree[static_cast<size_t>(index)];
  const RoomPrefab* room = node.spawnedRoom.Get();
  return room && room->roomType == RoomPrefab::RoomType::boss && !node.cleared;
}

bool IsEndRoom(const RoomPrefab* room) {
  return room && (room->roomType == RoomPrefab::RoomType::endroom || room->roomType == RoomPrefab::RoomType::boss);
}

// The layout rectangle lies on the ground: its y is world z.
eng::Vec3 RoomCentre(const LevelPrefabSticher::RoomTreeNode& node) {
  const eng::Vec2 c = node.roomRect.center();
  return {c.x, node.globalHeight, c.y};
}

// Edges count as inside, so a hero on a border shared by two rooms is in both.
bool Inside(const LevelPrefabSticher::RoomTreeNode& node, const eng::Vec3& at) {
  const auto& r = node.roomRect;
  return at.x >= r.xMin() && at.x <= r.xMax() && at.z >= r.yMin() && at.z <= r.yMax();
}

}  // namespace

Autoplay::Autoplay(eng::InputSystem& input) : _input(input) {
  _input.AddSource(&_source);
  _chestToken = Chest::OnOpened.Subscribe([this](Chest&) { ++_chests; });
  _trapToken = Trap::OnTriggered.Subscribe([this](Trap&) { ++_traps; });
  _boonToken = StatueShop::OnBoonTaken.Subscribe([this](StatueShop&) { ++_boons; });
}

Autoplay::~Autoplay() {
  _input.RemoveSource(&_source);
  Chest::OnOpened.Unsubscribe(_chestToken);
  Trap::OnTriggered.Unsubscribe(_trapToken);
  StatueShop::OnBoonTaken.Unsubscribe(_boonToken);
  ForgetHero();
  ForgetEnemies();
  WatchPlayerData(nullptr);
  if (_manager && GameManager::Instance() == _manager && _killToken) _manager->OnCharacterDie.Unsubscribe(_killToken);
}

void Autoplay::Attach(GameManager& manager) {
  _manager = &manager;
  _killToken = manager.OnCharacterDie.Subscribe([this](Character* dead) {
    const Character* hero = _manager ? _manager->Player() : nullptr;
    if (dead && hero && dead != hero && dead->Team() != hero->Team()) {
      ++_kills;
      ++Level().kills;
    }
  });
  _heroWasDead = false;
  _haveTarget = false;
  _path.clear();
}

void Autoplay::WatchHero(Character& hero) {
  ForgetHero();
  _watchedHero = &hero;
  _itemToken = hero.Inventory().OnItemAdded.Subscribe([this](const InventoryItem* item) {
    const ProgressManager* progress = ProgressManager::Instance();
    if (progress && item == progress->_keyItem.Get()) ++_keys;
    if (item->Type() == InventoryItem::type::Armor) ++_armour;
  });
  _hurtToken = hero.GetHealth().OnLoseHealth.Subscribe([this](float amount) {
    Level().damageTaken += amount;
    if (_inBossFight) Level().bossDamageTaken += amount;
  });
}

void Autoplay::ForgetHero() {
  if (Character* hero = _watchedHero.Get()) {
    if (_itemToken) hero->Inventory().OnItemAdded.Unsubscribe(_itemToken);
    if (_hurtToken) hero->GetHealth().OnLoseHealth.Unsubscribe(_hurtToken);
  }
  _watchedHero = nullptr;
  _itemToken = _hurtToken = 0;
}

void Autoplay::WatchPlayerData(PlayerStats* data) {
  // The player's data lives across scenes; only a replaced one is let go.
  if (_playerData && GameManager::PlayerData() == _playerData) {
    _playerData->OnAddGold.Unsubscribe(_goldToken);
    _playerData->OnOwnSkill.Unsubscribe(_skillToken);
  }
  _playerData = data;
  _goldToken = _skillToken = 0;
  if (!data) return;
  _goldToken = data->OnAddGold.Subscribe([this](int32_t change) {
    if (change > 0) Level().goldEarned += change;
    else Level().goldSpent -= change;
  });
  _skillToken = data->OnOwnSkill.Subscribe([this] { ++_skills; });
}

void Autoplay::WatchEnemy(Character& enemy) {
  Health& health = enemy.GetHealth();
  // An entry whose health is gone belongs to an earlier enemy at the same address.
  if (auto it = _enemies.find(&health); it != _enemies.end() && it->second.health.Get()) return;
  const uint64_t token = health.OnLoseHealth.Subscribe([this](float amount) {
    Level().damageDealt += amount;
    _fruitless = 0;
  });
  _enemies[&health] = {eng::Ref<Health>(&health), token};
}

void Autoplay::ForgetEnemies() {
  for (auto& [key, watched] : _enemies)
    if (Health* health = watched.health.Get()) health->OnLoseHealth.Unsubscribe(watched.token);
  _enemies.clear();
}

void Autoplay::SceneUnloading(eng::Scene&) {
  ForgetHero();
  ForgetEnemies();
  // The manager and its events go with the scene.
  _manager = nullptr;
  _killToken = 0;
  _levelKey = nullptr;
  _visited.clear();
  _counted.clear();
  _givenUp.clear();
  _tried.clear();
  _ignored.clear();
  _treasure = nullptr;
  Release();
}

void Autoplay::Release() {
  _source.SetAxis("Horizontal", 0);
  _source.SetAxis("Vertical", 0);
  _source.ReleaseAll();
}

bool Autoplay::Click(eng::SceneObject& object) {
  eng::RectTransform* rect = object.GetComponent<eng::RectTransform>();
  if (!rect) return false;
  // Overlay canvases lay out in pixels: the middle of the object is where to click.
  eng::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  _source.SetMousePosition({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  _source.PressMouse();
  _mouseHeld = true;
  return true;
}

bool Autoplay::PressMenuButton() {
  std::vector<eng::Button*> buttons;
  eng::Engine::Instance().FindObjectsOfType(buttons);
  // Revive a lost run once per level; a hero that falls again there goes home.
  const auto it = _levels.find(_dungeonLevel);
  const bool revive = it == _levels.end() || it->second.deaths <= kRevivesPerLevel;
  for (const char* name : kMenuButtons) {
    if (!revive && std::string_view(name) == "Revive") continue;
    for (eng::Button* button : buttons) {
      eng::SceneObject& object = button->Owner();
      if (object.Name() != name || !object.ActiveInHierarchy() || !button->Interactable()) continue;
      if (Click(object)) return true;
    }
  }
  return false;
}

bool Autoplay::PlaySkillsScreen() {
  using Bravik::UI::SkillsUI;
  using Bravik::UI::SkillUISlot;
  SkillsUI* screen = SkillsUI::Instance();
  eng::Button* unlock = screen ? screen->_unlockButton.Get() : nullptr;
  if (!unlock || !unlock->Owner().ActiveInHierarchy()) {
    _skillClicks = 0;
    return false;
  }
  if (_menuTimer > 0) return true;
  _menuTimer = kSkillsClick;
  eng::Transform* window = unlock->GetTransform().Parent();
  const auto press = [&](const char* name) {
    if (eng::Transform* found = window ? window->Find(name) : nullptr) Click(found->Owner());
  };
  const PlayerStats* data = GameManager::PlayerData();
  if (!data || data->SkillPoints() <= 0 || ++_skillClicks > kSkillsGiveUp) {
    press("Close");
    return true;
  }
  // The offer's best skill: a passive one works at once, an active one only once placed in a
  // slot, so passive first; among equals the first offered.
  std::vector<SkillUISlot*> slots;
  eng::Engine::Instance().FindObjectsOfType(slots);
  SkillUISlot* best = nullptr;
  int bestScore = -1;
  bool chosen = false;
  for (SkillUISlot* slot : slots) {
    eng::Toggle* toggle = slot->Toggle();
    if (!slot->HasSkill() || !toggle || !toggle->Owner().ActiveInHierarchy() || data->SkillIsOwned(slot->Id())) continue;
    chosen = chosen || toggle->IsOn();
    const auto entry = SkillsUI::Skill(slot->Id());
    const int score = entry && entry->type == PlayerCatalogue::skillType::Passive ? 2 : 1;
    if (score > bestScore) {
      bestScore = score;
      best = slot;
    }
  }
  if (!chosen && best)
    Click(best->Toggle()->Owner());
  else if (unlock->Interactable())
    Click(unlock->Owner());
  else
    press("Learn");
  return true;
}

int32_t Autoplay::CheapestUpgrade() const {
  const GameManager* game = GameManager::Instance();
  const GameDatabase* database = game ? game->Database() : nullptr;
  const PlayerStats* data = GameManager::PlayerData();
  if (!database || !data) return -1;
  // The cheapest next step first: more steps for the same gold, and every kind grows in turn.
  int32_t best = -1;
  int32_t bestCost = data->Gold() + 1;
  const auto& levels = data->UpgradeLevels();
  for (size_t id = 0; id < database->Upgrades().size(); ++id) {
    const GameDatabase::Upgrade* upgrade = database->GetUpgrade(static_cast<int32_t>(id));
    const GameDatabase::Upgrade::Step* next = upgrade ? upgrade->GetStep((id < levels.size() ? levels[id] : -1) + 1) : nullptr;
    if (next && next->Cost() < bestCost) {
      bestCost = next->Cost();
      best = static_cast<int32_t>(id);
    }
  }
  return best;
}

bool Autoplay::PlayUpgradesScreen() {
  // The screen is switched on while open; its rows exist once it has been opened.
  Bravik::UI::UpgradesUI* screen = Bravik::UI::UpgradesUI::Instance();
  const bool open = screen && screen->Owner().ActiveInHierarchy();
  const int32_t cheapest = CheapestUpgrade();
  if (!open && cheapest < 0) return false;  // nothing within the purse: on to play
  if (_menuTimer > 0) return true;
  _menuTimer = kSkillsClick;
  if (!open) {
    eng::Button* button = FindShownButton("Upgrades");
    return button && Click(button->Owner());
  }
  for (const eng::Ref<Bravik::UI::UpgradeUISlot>& slot : screen->Slots())
    if (slot && slot->Id() == cheapest)
      if (eng::Button* buy = slot->_purchaseButton.Get(); buy && buy->Owner().ActiveInHierarchy() && buy->Interactable())
        return Click(buy->Owner());
  std::vector<eng::Button*> buttons;
  screen->Owner().GetComponentsInChildren(buttons);
  for (eng::Button* button : buttons)
    if (button->Owner().Name() == "Close" && button->Owner().ActiveInHierarchy()) return Click(button->Owner());
  return false;
}

bool Autoplay::WorthBuying(const StatueShop& statue) const {
  // A stats boon lasts the whole run: worth all the gold on hand. An ally or an item helps for a
  // while: worth half of it.
  const StatueUpgrade* boon = statue.Upgrade();
  const PlayerStats* data = GameManager::PlayerData();
  if (!boon || !data) return false;
  const bool lasting = dynamic_cast<const StatueUpgradeStats*>(boon) != nullptr;
  return boon->Price() <= (lasting ? data->Gold() : data->Gold() / 2);
}

std::string Autoplay::Summary() const {
  LevelRecord total;
  for (const auto& [level, record] : _levels) {
    total.damageTaken += record.damageTaken;
    total.damageDealt += record.damageDealt;
    total.goldEarned += record.goldEarned;
    total.goldSpent += record.goldSpent;
  }
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  out << "autoplay: deepest level " << _deepest << ", rooms visited " << _roomsVisited << ", kills " << _kills
      << ", deaths " << _deaths << ", damage taken " << total.damageTaken << ", damage dealt " << total.damageDealt
      << ", gold earned " << total.goldEarned << ", gold spent " << total.goldSpent << ", chests " << _chests
      << ", props touched " << _touched << ", keys " << _keys << ", traps " << _traps << ", armour " << _armour << ", boons " << _boons << ", upgrades " << _upgrades << ", skills "
      << _skills << ", longest still " << _longestStill << ", frames " << eng::Time::FrameCount()
      << ", seconds per level [";
  const char* separator = "";
  for (const auto& [level, record] : _levels) {
    out << separator << level << ": " << record.seconds;
    separator = ", ";
  }
  out << "]";
  return out.str();
}

std::string Autoplay::ReportJson() const {
  nlohmann::json levels = nlohmann::json::array();
  for (const auto& [level, r] : _levels)
    levels.push_back({{"level", level}, {"seconds", r.seconds}, {"kills", r.kills}, {"deaths", r.deaths},
                      {"damageTaken", r.damageTaken}, {"damageDealt", r.damageDealt}, {"goldEarned", r.goldEarned},
                      {"goldSpent", r.goldSpent}, {"bossSeconds", r.bossSeconds},
                      {"bossDamageTaken", r.bossDamageTaken}});
  const nlohmann::json report = {{"deepestLevel", _deepest}, {"roomsVisited", _roomsVisited}, {"kills", _kills},
                                 {"deaths", _deaths},        {"chests", _chests}, {"propsTouched", _touched},             {"keys", _keys},
                                 {"traps", _traps},          {"armour", _armour},             {"boons", _boons}, {"upgrades", _upgrades},
                                 {"skills", _skills},        {"longestStill", _longestStill},
                                 {"frames", eng::Time::FrameCount()}, {"runs", _runs},
                                 {"levels", levels}};
  return report.dump(2);
}

void Autoplay::FrameStart() {
  if (_mouseHeld) {
    _source.ReleaseMouse();
    _mouseHeld = false;
    return;
  }
  _menuTimer -= eng::Time::UnscaledDeltaTime();
  GameManager* manager = GameManager::Instance();
  if (manager && manager != _manager) Attach(*manager);
  Character* hero = manager ? manager->Player() : nullptr;
  if (hero && hero != _watchedHero.Get()) WatchHero(*hero);
  if (PlayerStats* data = GameManager::PlayerData(); data != _playerData) WatchPlayerData(data);
  if (_playerData) {
    _upgrades = 0;
    for (const int32_t level : _playerData->UpgradeLevels()) _upgrades += level + 1;
  }
  const LevelPrefabSticher* stitcher = LevelPrefabSticher::Instance();
  const int32_t level = stitcher ? stitcher->dungeonLevel : 0;
  // A dungeon run starts on level 1 from anywhere else (home, or the depths after a loss).
  if (level == 1 && _dungeonLevel != 1) _runs.push_back(1);
  if (!_runs.empty()) _runs.back() = std::max(_runs.back(), level);
  _dungeonLevel = level;
  _deepest = std::max(_deepest, _dungeonLevel);
  const bool dead = hero && hero->Dead();
  if (dead && !_heroWasDead) {
    ++_deaths;
    ++Level().deaths;
  }
  _heroWasDead = dead;
  _inBossFight = hero && !dead && InBossFight(stitcher);
  if (hero && !dead) Level().seconds += eng::Time::DeltaTime();
  if (_inBossFight) Level().bossSeconds += eng::Time::DeltaTime();
  _skillsTimer -= eng::Time::UnscaledDeltaTime();
  if (PlaySkillsScreen()) {
    Release();
    _stillTime = 0;
    return;
  }
  if (!hero || dead || manager->IsGameOver() || manager->GamePaused() || manager->GameFreezed()) {
    Release();
    _stillTime = 0;
    if (!hero && PlayUpgradesScreen()) return;
    if (_menuTimer <= 0) {
      _menuTimer = kMenuPeriod;
      PressMenuButton();
    }
    return;
  }

  const float dt = eng::Time::DeltaTime();
  const eng::Vec3 at = hero->GetTransform().Position();
  TrackRooms(at);
  // Standing still: not moving, not striking, outside menus.
  if (Flat(at, _stillPoint) > kStillMove || hero->RunningMove()) {
    _stillPoint = at;
    _stillTime = 0;
  } else {
    _stillTime += dt;
    _longestStill = std::max(_longestStill, _stillTime);
  }
  _thinkTimer -= dt;
  _attackTimer -= dt;
  _skillTimer -= dt;
  _interactTimer -= dt;
  _sideStepTimer -= dt;
  if (_thinkTimer <= 0) {
    _thinkTimer = kThinkPeriod;
    Think(*hero);
  }

  // Out of harm's way first, rolling when a dodge is ready.
  if (const eng::Vec2 away = Escape(at); away != eng::Vec2(0)) {
    Steer(away);
    Dodge(*hero);
    return;
  }
  if (!_haveTarget) {
    Steer(_wandering ? Avoid(at, SteerTowards(at, _wander)) : eng::Vec2(0));
    auto* controller = dynamic_cast<PlayerController*>(manager->PlayerControl());
    const PlayerStats* data = GameManager::PlayerData();
    if (controller && controller->CanInteract() && _interactTimer <= 0) {
      _interactTimer = kInteractPeriod;
      _source.TapButton("Fire6");
    } else if (data && data->SkillPoints() > 0 && _skillsTimer <= 0) {
      // A quiet moment with a point to spend: to the skills screen.
      _skillsTimer = kSkillsPeriod;
      if (eng::Button* skills = FindShownButton("SkillsButton")) Click(skills->Owner());
    } else if (PlayUpgradesScreen()) {
      _stillTime = 0;  // at home with gold to spend, on the upgrades screen
    } else if (_menuTimer <= 0) {
      // Nothing to fight or explore here (the home plaza): the menu leads on.
      _menuTimer = kMenuPeriod;
      PressMenuButton();
    }
    return;
  }
  if (_sideStepTimer > 0) {
    Steer(_sideStep);
    return;
  }
  if (eng::SceneObject* treasure = _treasure.Get(); treasure && Flat(at, _target) <= kTreasureReach) {
    Steer(eng::Vec2(0));
    if (treasure->GetComponent<BreakableObject>()) {
      // Faced, a prop takes a few blows; one that stands after several is left.
      const eng::Vec2 to = FlatAxis(_target - at, eng::Vec2(0, 1));
      if (glm::dot(FlatAxis(hero->GetTransform().Forward(), to), to) < kFacing) {
        Steer(to * kTurnStick);
        return;
      }
      if (_attackTimer > 0) return;
      _attackTimer = kAttackPeriod;
      _source.TapButton("Fire1");
      if (_blows++ == 0) ++_touched;
      if (_blows < kBlowsPerProp) return;
    } else {
      // Beside it: interact once, then its prompt is answered on the menu path.
      ++_touched;
      _source.TapButton("Fire6");
    }
    _tried.insert(treasure);
    _treasure = nullptr;
    _haveTarget = false;
    return;
  }
  if (_potion.Get() && Flat(at, _target) <= kPotionReach) {
    // Walked over: it is picked up on touch.
    _potion = nullptr;
    _haveTarget = false;
    return;
  }
  if (_targetIsEnemy) {
    const float distance = Flat(at, _target);
    if (distance <= _enemyReach) {
      // In reach: near, the hero's auto-targeting turns it to the enemy; farther, a move flies
      // the way the hero faces, so it turns on the stick first. A ranged hero backs off from an
      // enemy that comes close.
      if (!Facing(*hero, _target)) {
        Steer(FlatAxis(_target - at, eng::Vec2(0, 1)) * kTurnStick);
        return;
      }
      // The main attack's button picks up what lies underfoot (a dropped weapon swaps for the
      // one in hand, again at every press): step off it first.
      // Meanwhile the other buttons still strike, and a hero hemmed in rolls clear.
      if (const eng::Vec2 off = OffInteractable(*hero); off != eng::Vec2(0)) {
        _offTime += dt;
        Steer(Avoid(at, off));
        if (_offTime > kStepOffRoll) Dodge(*hero);
        if (_attackTimer <= 0 && Strike(*hero, distance, _enemyRadius, false, kFirstSkill)) _attackTimer = kAttackPeriod;
        return;
      }
      _offTime = 0;
      const bool crowded = _enemyReach > 4 && distance < _enemyReach / 2;
      Steer(crowded ? Avoid(at, FlatAxis(at - _target, eng::Vec2(0, 1))) : eng::Vec2(0));
      if (_attackTimer <= 0) {
        _attackTimer = kAttackPeriod;
        Strike(*hero, distance, _enemyRadius, true);
      }
      return;
    }
    // On the way: a move that reaches from here (a dash, a shot) goes first.
    if (_attackTimer <= 0 && Facing(*hero, _target) && Strike(*hero, distance, _enemyRadius, false))
      _attackTimer = kAttackPeriod;
  }
  Steer(Avoid(at, SteerTowards(at, _target)));
}

eng::Button* Autoplay::FindShownButton(const char* name) const {
  std::vector<eng::Button*> buttons;
  eng::Engine::Instance().FindObjectsOfType(buttons);
  for (eng::Button* button : buttons)
    if (button->Owner().Name() == name && button->Owner().ActiveInHierarchy() && button->Interactable()) return button;
  return nullptr;
}

bool Autoplay::Strike(Character& hero, float distance, float radius, bool inReach, int first) {
  // The ready move of longest cooldown that reaches: skills are spent on a target in range, the
  // main attack (no cooldown) fills the time between. A skill made for four times the distance
  // or more (a dash, a long shot) waits for a farther target.
  int best = -1;
  float bestCooldown = -1;
  const float d = distance * distance - radius * radius;  // as the moves' ideal distances count
  for (int i = first; i < 5; ++i) {
    const Move* move = hero.GetMove(static_cast<inputType>(i + 1));
    if (!move || !hero.MoveIsReady(move) || move->_idealDistance >= kNeverPicked || d > move->_idealDistance) continue;
    if (move->_cooldown > 0 && d * 16 < move->_idealDistance) continue;
    if (move->_cooldown > bestCooldown) {
      bestCooldown = move->_cooldown;
      best = i;
    }
  }
  // In reach the main attack swings anyway: its lunge and auto-targeting close the rest.
  if (best < 0 && inReach && first == 0) best = 0;
  if (best < 0) return false;
  _source.TapButton(kAttackButtons[best]);
  return true;
}

bool Autoplay::Dodge(Character& hero) {
  if (hero.RunningMove()) return false;
  for (int i = 0; i < 5; ++i) {
    const Move* move = hero.GetMove(static_cast<inputType>(i + 1));
    if (move && move->_idealDistance >= kNeverPicked && hero.MoveIsReady(move)) {
      _source.TapButton(kAttackButtons[i]);
      return true;
    }
  }
  return false;
}

void Autoplay::FindDangers(Character& hero) {
  _dangers.clear();
  const eng::Vec3 at = hero.GetTransform().Position();
  // Telegraphed attacks; the hero's own marker lies under it and is not a danger to it.
  const Move* own = hero.RunningMove();
  const bool ownMarker = own && own->_spellIndicator._haveIndicator;
  for (const eng::SpellIndicator* indicator : eng::SpellIndicator::AllEnabled()) {
    if (!indicator->Owner().ActiveInHierarchy()) continue;
    const eng::Transform& t = indicator->GetTransform();
    eng::Vec3 centre = t.Position();
    if (ownMarker && Flat(centre, at) < 0.5f) continue;
    float radius = indicator->_radius;
    if (indicator->_shape == eng::SpellIndicator::Line) {
      // A line runs forward from its owner: the circle around its middle covers it.
      centre += t.Forward() * (indicator->_radius / 2);
      radius = std::max(indicator->_radius / 2, indicator->_width);
    }
    _dangers.push_back({centre, radius + kDangerMargin, true});
  }
  std::vector<Trap*> traps;
  eng::Engine::Instance().FindObjectsOfType(traps);
  for (const Trap* trap : traps) {
    if (!trap->IsActiveAndEnabled() || !(trap->IsOn() || trap->GoingOn() || trap->DelayRunning())) continue;
    const eng::Transform* origin = trap->_damageOrigin.Get();
    const eng::Vec3 centre = origin ? origin->Position() : trap->GetTransform().Position();
    if (std::abs(centre.y - at.y) > kEnemyHeight) continue;
    _dangers.push_back({centre, trap->_hitData._hitData._radius + kDangerMargin, true});
  }
  std::vector<TrapSwitch*> plates;
  eng::Engine::Instance().FindObjectsOfType(plates);
  for (const TrapSwitch* plate : plates)
    if (plate->IsActiveAndEnabled())
      // Stepped off while not stuck; a plate on the only way is walked over.
      _dangers.push_back({plate->GetTransform().Position(), kPlateRadius, _stuckCount == 0});
  // The reach of a heavy hitter in mid-swing (thrown and shot blows are left to their markers).
  const float health = hero.GetHealth().MaxHealth();
  std::vector<Character*> characters;
  eng::Engine::Instance().FindObjectsOfType(characters);
  for (const Character* c : characters) {
    const Move* move = c->Dead() || c->Team() == hero.Team() ? nullptr : c->RunningMove();
    if (!move || !move->_projectiles.empty() || !move->_beams.empty()) continue;
    if (StrongestHit(*move) * c->OverallStats()._damage < kHardHit * health) continue;
    const eng::Vec3 p = c->GetTransform().Position();
    if (Flat(p, at) > kEnemySight) continue;
    const eng::CapsuleCollider* capsule = c->CharacterCollider();
    const float reach = std::sqrt(std::min(move->_idealDistance, 100.0f)) + (capsule ? capsule->Radius() : 0.5f);
    _dangers.push_back({p, reach + kDangerMargin, true});
  }
}

eng::Vec2 Autoplay::Escape(const eng::Vec3& at) const {
  eng::Vec2 away(0);
  for (const Danger& danger : _dangers) {
    const float d = Flat(at, danger.at);
    if (!danger.escape || d >= danger.radius) continue;
    // Deeper in, stronger; from the very centre, any way out.
    away += FlatAxis(at - danger.at, eng::Vec2(1, 0)) * (danger.radius - d);
  }
  const float length = glm::length(away);
  return length > 1e-4f ? away / length : eng::Vec2(0);
}

eng::Vec2 Autoplay::Avoid(const eng::Vec3& at, const eng::Vec2 original) const {
  if (original == eng::Vec2(0)) return original;
  eng::Vec2 direction = original;
  for (const Danger& danger : _dangers) {
    const float d = Flat(at, danger.at);
    const float edge = danger.radius + kAvoidAhead;
    if (d >= edge) continue;
    const eng::Vec2 away = FlatAxis(at - danger.at, eng::Vec2(1, 0));
    // Only what lies ahead bends the way, the more the nearer.
    if (glm::dot(direction, away) >= 0) continue;
    direction += away * (edge - d) / kAvoidAhead;
  }
  // Straight at a danger the push cancels the way: go round it instead.
  const float length = glm::length(direction);
  return length > 1e-2f ? direction / length : glm::normalize(eng::Vec2(-original.y, original.x));
}

void Autoplay::Think(Character& hero) {
  const eng::Vec3 at = hero.GetTransform().Position();
  const eng::Vec3 previous = _target;
  const bool hadTarget = _haveTarget;
  FindDangers(hero);
  Character* enemy = NearestEnemy(hero);
  const float health = hero.GetHealth().PercentHealth();
  HealthPickable* potion = health < kHurt ? NearestPotion(at) : nullptr;
  if (potion && enemy && health >= kBadlyHurt) potion = nullptr;  // hurt, not badly: the fight first
  _potion = potion ? &potion->Owner() : nullptr;
  if (potion) {
    _targetIsEnemy = false;
    _treasure = nullptr;
    _haveTarget = true;
    _target = potion->GetTransform().Position();
    _roomTarget = -1;
  } else if (enemy) {
    _targetIsEnemy = true;
    _haveTarget = true;
    _target = enemy->GetTransform().Position();
    const eng::CapsuleCollider* capsule = enemy->CharacterCollider();
    _enemyRadius = capsule ? capsule->Radius() : 0.5f;
    _enemyReach = Reach(hero, _enemyRadius);
    _roomTarget = -1;
    // Blows that land nowhere (a shot along a wall, an enemy behind a barrier): closer in, and
    // after a while another target.
    if (Flat(at, _target) <= _enemyReach) _fruitless += kThinkPeriod;
    if (_fruitless >= kFruitlessGiveUp) {
      _ignored.insert(enemy);
      _fruitless = 0;
    } else if (_fruitless >= kFruitlessCloseIn) {
      _enemyReach = kReach + _enemyRadius;
    }
  } else if (eng::SceneObject* treasure = NearestTreasure(at)) {
    _targetIsEnemy = false;
    _haveTarget = true;
    if (treasure != _treasure.Get()) _blows = 0;
    _treasure = treasure;
    _target = treasure->GetTransform().Position();
    _roomTarget = -1;
  } else {
    _targetIsEnemy = false;
    _treasure = nullptr;
    _haveTarget = NextRoomTarget(at, _target);
  }
  Wander(at);

  // Plan again when the target moved or every second.
  _repathTimer -= kThinkPeriod;
  if (_haveTarget && (!hadTarget || Flat(previous, _target) > 1 || _repathTimer <= 0 || _path.empty())) {
    _repathTimer = 1;
    eng::NavMeshPath path;
    _path.clear();
    if (eng::NavMesh::CalculatePath(at, _target, path)) _path = path.corners;
  }

  const bool wantsToMove = _haveTarget && !(_targetIsEnemy && Flat(at, _target) <= _enemyReach);
  _progressTimer += kThinkPeriod;
  if (!wantsToMove) {
    _progressTimer = 0;
    _lastProgressPoint = at;
    return;
  }
  if (_progressTimer < kProgressPeriod) return;
  _progressTimer = 0;
  if (Flat(at, _lastProgressPoint) >= kProgress) {
    _stuckCount = 0;
  } else if (BreakableObject* prop = BlockingProp(at); prop && &prop->Owner() != _treasure.Get()) {
    // Held up by a crate or a barrel: break it (one that withstood its blows is not).
    _treasure = &prop->Owner();
    _blows = 0;
    _haveTarget = true;
    _targetIsEnemy = false;
    _target = prop->GetTransform().Position();
  } else if (++_stuckCount >= kStuckGiveUp && _treasure) {
    // A treasure it cannot get to is left.
    _tried.insert(_treasure.Get());
    _treasure = nullptr;
    _stuckCount = 0;
    _path.clear();
  } else if (_stuckCount >= kStuckGiveUp && _roomTarget >= 0) {
    // A room it cannot get to is left out of this level's tour.
    _givenUp.insert(static_cast<size_t>(_roomTarget));
    _stuckCount = 0;
    _path.clear();
  } else {
    const float angle = _random.Range(0.0f, 6.2831853f);
    _sideStep = eng::Vec2(std::cos(angle), std::sin(angle));
    _sideStepTimer = 0.6f;
  }
  _lastProgressPoint = at;
}

Autoplay::Character* Autoplay::NearestEnemy(const Character& hero) {
  std::vector<Character*> characters;
  eng::Engine::Instance().FindObjectsOfType(characters);
  std::vector<Character*> enemies;
  for (Character* c : characters)
    if (c != &hero && !c->Dead() && c->Team() >= 0 && c->Team() != hero.Team() && c->IsActiveAndEnabled() &&
        !_ignored.count(c))
      enemies.push_back(c);
  for (Character* c : enemies) WatchEnemy(*c);
  return NearestInSight(enemies, hero.GetTransform().Position());
}

void Autoplay::Wander(const eng::Vec3& at) {
  // Nothing to do (the tutorial between its steps, a cleared props room): stroll, as a player
  // waiting does, instead of standing.
  _wanderTimer -= kThinkPeriod;
  if (_haveTarget) {
    _wandering = false;
    return;
  }
  // A spot off the mesh may lie behind a wall: one not got nearer within a second is changed.
  if (_wandering && _wanderTimer > 0 && _stillTime < 1 && Flat(at, _wander) > kCornerReached) return;
  _wanderTimer = kWanderPeriod;
  const float angle = _random.Range(0.0f, 6.2831853f);
  const eng::Vec3 spot = at + eng::Vec3(std::cos(angle), 0, std::sin(angle)) * kWanderStep;
  eng::NavMeshHit hit;
  _wander = eng::NavMesh::SamplePosition(spot, hit, kWanderStep, eng::kAllAreas) ? hit.position : spot;
  _wandering = true;
  _path.clear();
  eng::NavMeshPath path;
  if (eng::NavMesh::CalculatePath(at, _wander, path)) _path = path.corners;
}

bool Autoplay::Facing(const Character& hero, const eng::Vec3& target) const {
  const eng::Transform& t = hero.GetTransform();
  const GameSetup* setup = _manager ? _manager->Setup() : nullptr;
  if (setup && Flat(t.Position(), target) <= setup->AutoTargetRadius()) return true;
  const eng::Vec2 forward = FlatAxis(t.Forward(), eng::Vec2(0, 1));
  return glm::dot(forward, FlatAxis(target - t.Position(), forward)) >= kFacing;
}

eng::Vec2 Autoplay::OffInteractable(const Character& hero) const {
  auto* controller = _manager ? dynamic_cast<PlayerController*>(_manager->PlayerControl()) : nullptr;
  const GameSetup* setup = _manager ? _manager->Setup() : nullptr;
  if (!controller || !controller->CanInteract() || !setup) return eng::Vec2(0);
  const eng::Vec3 at = hero.GetTransform().Position();
  std::array<eng::Collider*, 4> found{};
  const int count = eng::Physics::OverlapSphere(at, setup->InteractableInteractiongRange(), found,
                                                static_cast<eng::LayerMask>(setup->InteractableLayer().Mask()));
  eng::Vec2 away(0);
  for (int i = 0; i < count && i < static_cast<int>(found.size()); ++i)
    if (found[static_cast<size_t>(i)])
      away += FlatAxis(at - found[static_cast<size_t>(i)]->GetTransform().Position(), eng::Vec2(1, 0));
  if (away == eng::Vec2(0)) return away;
  away = glm::normalize(away);
  // Things are often dropped by a wall or in a corner, where straight away is into the wall: off
  // towards the middle of the room.
  const LevelPrefabSticher* stitcher = LevelPrefabSticher::Instance();
  const int32_t room = stitcher ? stitcher->currentlyClearingRoom : -1;
  if (room < 0 || room >= static_cast<int32_t>(stitcher->levelTree.size())) return away;
  const eng::Vec3 middle = RoomCentre(stitcher->levelTree[static_cast<size_t>(room)]);
  if (Flat(at, middle) < 1) return away;
  const eng::Vec2 inwards = FlatAxis(middle - at, away);
  const eng::Vec2 way = away + inwards;
  // Item straight between the hero and the middle: round it.
  return glm::length(way) > 0.5f ? glm::normalize(way) : eng::Vec2(-inwards.y, inwards.x);
}

float Autoplay::Reach(const Character& hero, float radius) const {
  // Where the main attack lands (a little inside, as the enemy moves); a swing lunges, so never
  // nearer than kReach from the capsule.
  const Move* main = hero.GetMove(inputType::AttackA);
  const float close = kReach + radius;
  if (!main || main->_idealDistance >= kNeverPicked) return close;
  return std::max(close, 0.9f * std::sqrt(main->_idealDistance + radius * radius));
}

HealthPickable* Autoplay::NearestPotion(const eng::Vec3& at) const {
  std::vector<HealthPickable*> potions;
  eng::Engine::Instance().FindObjectsOfType(potions);
  std::erase_if(potions, [](const HealthPickable* p) { return !p->IsActiveAndEnabled(); });
  // The one walked to already stays the target, even when the walk leads out of sight first.
  for (HealthPickable* p : potions)
    if (&p->Owner() == _potion.Get()) return p;
  return NearestInSight(potions, at);
}

BreakableObject* Autoplay::BlockingProp(const eng::Vec3& at) const {
  std::vector<BreakableObject*> props;
  eng::Engine::Instance().FindObjectsOfType(props);
  std::erase_if(props, [&](const BreakableObject* b) {
    return b->Broken() || b->Exploding() || !b->IsActiveAndEnabled() || _tried.count(&b->Owner()) ||
           Flat(at, b->GetTransform().Position()) > kBlockingProp;
  });
  return NearestInSight(props, at);
}

eng::SceneObject* Autoplay::NearestTreasure(const eng::Vec3& at) const {
  std::vector<eng::Transform*> candidates;
  // Breakables are smashed and pickables picked up; a potion waits until the hero is hurt.
  std::vector<BreakableObject*> breakables;
  eng::Engine::Instance().FindObjectsOfType(breakables);
  for (BreakableObject* b : breakables)
    if (!b->Broken() && !b->Exploding() && b->IsActiveAndEnabled() && !_tried.count(&b->Owner()))
      candidates.push_back(&b->GetTransform());
  std::vector<PickableItem*> pickables;
  eng::Engine::Instance().FindObjectsOfType(pickables);
  for (PickableItem* p : pickables)
    if (p->IsActiveAndEnabled() && !dynamic_cast<HealthPickable*>(p) && !_tried.count(&p->Owner()))
      candidates.push_back(&p->GetTransform());
  std::vector<Chest*> chests;
  eng::Engine::Instance().FindObjectsOfType(chests);
  for (Chest* c : chests)
    if (c->State() == Chest::state::Idle && c->Owner().ActiveInHierarchy() && !_tried.count(&c->Owner()))
      candidates.push_back(&c->GetTransform());
  std::vector<StatueShop*> statues;
  eng::Engine::Instance().FindObjectsOfType(statues);
  for (StatueShop* s : statues)
    if (!s->Purchased() && s->Owner().ActiveInHierarchy() && !_tried.count(&s->Owner()) && WorthBuying(*s))
      candidates.push_back(&s->GetTransform());
  for (eng::Transform* t : candidates)
    if (&t->Owner() == _treasure.Get()) return &t->Owner();
  eng::Transform* nearest = NearestInSight(candidates, at);
  return nearest ? &nearest->Owner() : nullptr;
}

void Autoplay::TrackRooms(const eng::Vec3& at) {
  const LevelPrefabSticher* stitcher = LevelPrefabSticher::Instance();
  if (!stitcher || stitcher->levelTree.empty()) return;
  const void* key = stitcher->levelTree.front().spawnedRoom.Get();
  if (key != _levelKey || stitcher->dungeonLevel != _tourLevel) {
    _levelKey = key;
    _tourLevel = stitcher->dungeonLevel;
    _visited.clear();
    _counted.clear();
    _givenUp.clear();
    _tried.clear();
    _ignored.clear();
    _roomTarget = -1;
  }
  for (size_t i = 0; i < stitcher->levelTree.size(); ++i)
    if (!_visited.count(i) && Inside(stitcher->levelTree[i], at)) {
      _visited.insert(i);
      if (_counted.insert(i).second) ++_roomsVisited;
    }
}

// With rooms 0 to 3, where 3 is the end room and 0 and 1 are visited, this picks 2, then 3, and
// once the hero stands in 3 returns false and forgets the tour. `target` is written only on true.
bool Autoplay::NextRoomTarget(const eng::Vec3& at, eng::Vec3& target) {
  const LevelPrefabSticher* stitcher = LevelPrefabSticher::Instance();
  if (!stitcher || stitcher->levelTree.empty()) return false;
  const auto& tree = stitcher->levelTree;
  // The nearest room not yet seen, the end room last; then the end room, where the way down is.
  int64_t best = -1;
  int64_t end = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < tree.size(); ++i) {
    if (IsEndRoom(tree[i].roomPrefab)) {
      if (!_givenUp.count(i)) end = static_cast<int64_t>(i);
      continue;
    }
    if (_visited.count(i) || _givenUp.count(i)) continue;
    const float d = Flat(at, RoomCentre(tree[i]));
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int64_t>(i);
    }
  }
  if (best < 0) best = end;
  if (best < 0 || (best == end && Inside(tree[static_cast<size_t>(best)], at))) {
    // Everything seen and standing in the end room (or there is none to reach): tour again.
    _visited.clear();
    _givenUp.clear();
    _roomTarget = -1;
    return false;
  }
  // Only a new choice clears the stuck count; picking the same room again must let it build up to
  // the limit.
  if (best != _roomTarget) {
    _roomTarget = best;
    _stuckCount = 0;
  }
  target = RoomCentre(tree[static_cast<size_t>(best)]);
  return true;
}

// Corners already reached are dropped from the front of the path first. The result has length 1,
// an offset of (3, 4) giving (0.6, 0.8), or is zero when the hero is already there.
eng::Vec2 Autoplay::SteerTowards(const eng::Vec3& at, const eng::Vec3& target) {
  while (!_path.empty() && Flat(at, _path.front()) < kCornerReached) _path.erase(_path.begin());
  const eng::Vec3 next = _path.empty() ? target : _path.front();
  const eng::Vec2 to(next.x - at.x, next.z - at.z);
  const float length = glm::length(to);
  return length > 1e-4f ? to / length : eng::Vec2(0);
}

void Autoplay::Steer(const eng::Vec2& world) {
  // The hero's controller turns the stick by the camera: undo that turn.
  eng::Vec2 forward(0, 1), right(1, 0);
  if (_manager)
    if (auto* controller = dynamic_cast<PlayerController*>(_manager->PlayerControl()))
      if (const eng::Transform* camera = controller->CameraTransform()) {
        forward = FlatAxis(camera->Forward(), forward);
        right = FlatAxis(camera->Right(), right);
      }
  // Projecting on the camera's ground axes gives the stick: a direction equal to camera forward is
  // Vertical 1, Horizontal 0. Without a manager, controller or camera the world axes are used.
  _source.SetAxis("Vertical", glm::dot(world, forward));
  _source.SetAxis("Horizontal", glm::dot(world, right));
}

}  // namespace keepfall
