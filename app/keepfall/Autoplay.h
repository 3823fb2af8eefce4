// The autoplay bot (--autoplay): plays the hero through the real touch input rig, with a scripted
// input source, as a player on the stick and the buttons would. First it stays alive: it steps
// out of telegraphed attacks (spell indicators), traps that are on or arming, trap plates and the
// reach of a heavy hitter in mid-swing, rolling when it has a dodge, and walks to a potion when
// hurt. Then towards the nearest living enemy, striking with the ready move of longest cooldown
// that reaches it (the main attack between); otherwise to the nearest unopened chest or statue
// whose boon is worth its price, pressing interact beside it (each tried once); otherwise towards
// the nearest room of the level not yet visited, then the level's end room; paths follow the
// navigation mesh. It never blocks a frame: every decision is bounded work, and a target it
// cannot reach is given up.
//
// Between fights it presses the menus' buttons as a player would: spends skill points on the
// skills screen, revives (once per level) or leaves a lost run, back home, buys the cheapest
// permanent upgrade step the gold pays for on the upgrades screen until none is, and plays
// again; it says yes to the prompts of chests and statues.
//
// An engine system: add it after the input system. It keeps the run's record for the summary
// printed at exit (and written as JSON by --autoplay-report): the deepest dungeon level reached,
// and per level the game time, kills, deaths, damage taken and dealt, gold earned and spent;
// rooms visited, chests opened, keys found, traps triggered, armour worn, boons and skills taken,
// permanent upgrade steps owned.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/input/ScriptedInputSource.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class GameManager;
class PlayerStats;
class StatueShop;
class HealthPickable;
class BreakableObject;
namespace Bravik::FightSystem {
class Character;
class Health;
}

namespace eng {
class Button;
class InputSystem;
}

namespace keepfall {

class Autoplay final : public eng::EngineSystem {
 public:
  explicit Autoplay(eng::InputSystem& input);
  ~Autoplay() override;
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  void FrameStart() override;
  void SceneUnloading(eng::Scene& scene) override;

  // What one dungeon level (0: a scene without a dungeon) cost and gave.
  struct LevelRecord {
    double seconds = 0;  // game time with a living hero on it
    int kills = 0;
    int deaths = 0;
    double damageTaken = 0;
    double damageDealt = 0;
    int goldEarned = 0;
    int goldSpent = 0;
    double bossSeconds = 0;      // in the boss room before it was cleared
    double bossDamageTaken = 0;  // ... and the damage taken there
  };
  const std::map<int32_t, LevelRecord>& Levels() const { return _levels; }

  // "autoplay: deepest level L, rooms visited R, kills K, deaths D, damage taken T, damage dealt
  // D, gold earned E, gold spent S, chests C, props touched P, keys K, traps T, armour A, boons B,
  // upgrades U, skills S,
  // longest still L, frames F, seconds per level [1: 12.5, 2: 40.1]"; longest still is the most
  // game seconds the hero stood without moving or striking outside menus.
  std::string Summary() const;
  // The same record as a JSON document, with every level's numbers and each dungeon run's depth.
  std::string ReportJson() const;

 private:
  using Character = Bravik::FightSystem::Character;
  using Health = Bravik::FightSystem::Health;

  void Attach(GameManager& manager);
  void WatchHero(Character& hero);
  void ForgetHero();
  void WatchPlayerData(PlayerStats* data);
  // Counts the health `enemy` loses from now on as damage dealt.
  void WatchEnemy(Character& enemy);
  void ForgetEnemies();
  LevelRecord& Level() { return _levels[_dungeonLevel]; }
  void Think(Character& hero);
  // The nearest living enemy in sight, null for none; every enemy seen is watched.
  Character* NearestEnemy(const Character& hero);
  // What can hurt the hero soon, as circles on the floor; refreshed with every decision.
  void FindDangers(Character& hero);
  // Away from the dangers the hero stands in; zero when it stands in none.
  eng::Vec2 Escape(const eng::Vec3& at) const;
  // `direction` bent away from dangers close ahead.
  eng::Vec2 Avoid(const eng::Vec3& at, eng::Vec2 direction) const;
  // Taps the best ready move from button `first` on that reaches an enemy `distance` away
  // (capsule `radius`), the main attack when none does, the hero stands `inReach` and `first` is
  // 0; false for no tap.
  bool Strike(Character& hero, float distance, float radius, bool inReach, int first = 0);
  // Taps a ready dodge move; false when there is none.
  bool Dodge(Character& hero);
  // Presses the middle of a shown UI object; false when it has no rectangle.
  bool Click(eng::SceneObject& object);
  // On the skills screen: picks an offered skill, learns it, closes when no point is left; false
  // when the screen is not open.
  bool PlaySkillsScreen();
  // At home: opens the upgrades screen while a step is within the purse, buys the cheapest step
  // until none is, then closes it; false when there is nothing to do there.
  bool PlayUpgradesScreen();
  // The upgrade whose next step is the cheapest the gold on hand pays; -1 for none.
  int32_t CheapestUpgrade() const;
  bool WorthBuying(const StatueShop& statue) const;
  // Whether a move loosed now flies at `target`: it is within the auto-targeting radius or the
  // hero faces it.
  bool Facing(const Character& hero, const eng::Vec3& target) const;
  // Away from the interactables in reach of the hero, zero when none is.
  eng::Vec2 OffInteractable(const Character& hero) const;
  // How near the hero stands to strike an enemy of capsule `radius` with its main attack.
  float Reach(const Character& hero, float radius) const;
  // With no target, picks a spot nearby to walk to now and then.
  void Wander(const eng::Vec3& at);
  HealthPickable* NearestPotion(const eng::Vec3& at) const;
  eng::Button* FindShownButton(const char* name) const;
  // The nearest unbroken breakable prop close enough to be what holds the hero up; null for none.
  BreakableObject* BlockingProp(const eng::Vec3& at) const;
  // The nearest chest not yet opened or statue not yet bought, not tried before; null for none.
  eng::SceneObject* NearestTreasure(const eng::Vec3& at) const;
  void TrackRooms(const eng::Vec3& at);
  bool NextRoomTarget(const eng::Vec3& at, eng::Vec3& target);
  // Steering towards `target` along the mesh (straight when there is no path).
  eng::Vec2 SteerTowards(const eng::Vec3& at, const eng::Vec3& target);
  void Steer(const eng::Vec2& worldDirection);
  void Release();
  // Clicks the first shown button that keeps the game going; false when there is none.
  bool PressMenuButton();

  eng::InputSystem& _input;
  eng::ScriptedInputSource _source;
  // The bot's own choices: drawn from the shared cosmetic stream they would move the camera's
  // shake, and a replay (which plays the bot's input without the bot) would end elsewhere.
  eng::RandomStream _random;
  GameManager* _manager = nullptr;
  uint64_t _killToken = 0;

  // Rooms of the current level by index in the layout; the level is told apart by its first room.
  const void* _levelKey = nullptr;
  int32_t _tourLevel = 0;
  int32_t _dungeonLevel = 0;  // the level being played now, for its record
  std::set<size_t> _visited;   // this tour of the level
  std::set<size_t> _counted;   // ever, on this level (the summary)
  std::set<size_t> _givenUp;
  int _roomsVisited = 0;
  int _kills = 0;
  int _deaths = 0;
  bool _heroWasDead = false;
  bool _inBossFight = false;
  int32_t _deepest = 0;
  std::vector<int32_t> _runs;  // the deepest level of each dungeon run, the last maybe unfinished
  std::map<int32_t, LevelRecord> _levels;
  int _touched = 0;  // chests, statues, breakables and pickables walked to and used
  int _chests = 0, _keys = 0, _traps = 0, _armour = 0, _boons = 0, _skills = 0;
  int _upgrades = 0;  // permanent upgrade steps the player owns
  uint64_t _chestToken = 0, _trapToken = 0, _boonToken = 0, _itemToken = 0, _hurtToken = 0;
  eng::Ref<Character> _watchedHero;  // whose inventory and health the tokens above listen to
  PlayerStats* _playerData = nullptr;  // whose gold and skills _goldToken and _skillToken count
  uint64_t _goldToken = 0, _skillToken = 0;
  struct WatchedEnemy {
    eng::Ref<Health> health;
    uint64_t token = 0;
  };
  std::map<const Health*, WatchedEnemy> _enemies;

  // Decisions run a few times a second; steering and taps every frame in between.
  float _thinkTimer = 0;
  float _attackTimer = 0;
  float _skillTimer = 0;
  float _interactTimer = 0;
  float _menuTimer = 0;     // real time: menus often stop the game clock
  bool _mouseHeld = false;  // a click is half done: released on the next frame
  bool _haveTarget = false;
  bool _targetIsEnemy = false;
  eng::Ref<eng::SceneObject> _treasure;  // the chest, statue or prop being walked to
  int _blows = 0;                        // struck at that prop
  eng::Ref<eng::SceneObject> _potion;    // the potion being walked to
  struct Danger {
    eng::Vec3 at;
    float radius = 0;
    bool escape = true;  // stepped out of; false: only walked around (a plate on the way)
  };
  std::vector<Danger> _dangers;
  bool _wandering = false;
  eng::Vec3 _wander{0};
  float _wanderTimer = 0;
  eng::Vec3 _stillPoint{0};
  float _stillTime = 0;
  float _longestStill = 0;
  float _skillsTimer = 0;  // real time, between presses of the skills button
  int _skillClicks = 0;    // presses on the skills screen since it opened
  std::set<const eng::SceneObject*> _tried;  // this level's treasures already tried
  std::set<const Character*> _ignored;       // this level's enemies that no blow could reach
  float _offTime = 0;                        // game seconds stepping off an interactable
  float _fruitless = 0;                      // game seconds in reach of an enemy, no damage dealt
  eng::Vec3 _target{0};
  float _enemyReach = 0;
  float _enemyRadius = 0;
  int64_t _roomTarget = -1;
  std::vector<eng::Vec3> _path;
  float _repathTimer = 0;
  // Progress check: a hero that wants to move but stays put tries a side step, then gives the
  // target up.
  eng::Vec3 _lastProgressPoint{0};
  float _progressTimer = 0;
  int _stuckCount = 0;
  float _sideStepTimer = 0;
  eng::Vec2 _sideStep{0};
};

}  // namespace keepfall
