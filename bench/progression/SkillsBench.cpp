// Cost of the skills a hero runs, per physics step: the steady tick of a full passive loadout
// with an orb that shoots at a room of enemies, a strike that hits ten of them, and a skill frame
// granting a timed skill and taking it back. The passive tick should allocate nothing.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/records/TeamSettings.h"
#include "progression/skills/CharacterSkills.h"
#include "progression/skills/HealKillRewardSkill.h"
#include "progression/skills/OrbSkill.h"
#include "progression/skills/ShieldRecoverSkill.h"
#include "progression/skills/StatsBoostSkill.h"
#include "progression/skills/StrikeSkill.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>

namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::CharacterStats;
using Bravik::FightSystem::TeamSettings;
using Bravik::FightSystem::TeamSettingsReference;

// A hero among `enemies` enemies spread on a ring of radius 4 (all within the skills' reach).
class SkillScene {
 public:
  explicit SkillScene(int enemies) {
    // The game manager keeps a counter in the key-value store: never in the player's folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-skills-XXXXXX").string();
    if (::mkdtemp(pattern.data())) _dir = pattern;
    eng::DataDirectory::SetCurrent(_dir);
    eng::Engine::Instance().Reset();
    eng::Engine::Instance().AddSystem(&_physics);
    {
      eng::LogCapture quiet;
      _manager = &Scene().CreateObject("GameManager").AddComponent<GameManager>();
    }
    _manager->_setup = eng::AssetRef<GameSetup>(&_setup);
    _heroes._selfLayer.Set(16);
    _heroes._targetsLayer = 1 << 17;
    _enemies._selfLayer.Set(17);
    _enemies._targetsLayer = 1 << 16;
    _setup._teams = {eng::AssetRef<TeamSettings>(&_heroes), eng::AssetRef<TeamSettings>(&_enemies)};
    _heroKind._stats = CharacterStats(100, 20, 1, 1, 5, 10, 4, 0.7f, 1);
    _heroKind._defaultTeam = TeamSettingsReference(0);
    _enemyKind._stats = CharacterStats(1e9f, 0, 1, 1, 5, 10, 4, 0.7f, 1);
    _enemyKind._defaultTeam = TeamSettingsReference(1);
    _enemyKind._invincibilityTime = 0;
    _hero = &Make(_heroKind, eng::Vec3(0));
    for (int i = 0; i < enemies; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
      Make(_enemyKind, eng::Vec3(4 * std::cos(a), 0, 4 * std::sin(a)));
    }
    eng::Engine::Instance().RunFrame();
  }
  ~SkillScene() {
    eng::Engine::Instance().Reset();
    eng::KeyValueStore::Instance().Save();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  SkillScene(const SkillScene&) = delete;
  SkillScene& operator=(const SkillScene&) = delete;

  Character& Hero() { return *_hero; }

 private:
  static eng::Scene& Scene() { return eng::Engine::Instance().ActiveScene(); }
  Character& Make(const CharacterData& kind, const eng::Vec3& at) {
    eng::SceneObject& o = Scene().CreateObject("Fighter");
    o.SetActive(false);
    o.GetTransform().SetPosition(at);
    o.AddComponent<eng::CapsuleCollider>();
    Scene().CreateObject("Model", &o.GetTransform()).AddComponent<eng::ClipPlayer>();
    Character& c = o.AddComponent<Character>();
    c._data = eng::AssetRef<CharacterData>(&kind);
    o.SetActive(true);
    return c;
  }

  std::filesystem::path _dir;
  eng::PhysicsSystem _physics;
  GameManager* _manager = nullptr;
  GameSetup _setup;
  TeamSettings _heroes, _enemies;
  CharacterData _heroKind, _enemyKind;
  Character* _hero = nullptr;
};

void PassiveLoadoutTick(benchmark::State& state) {
  SkillScene scene(static_cast<int>(state.range(0)));
  StatsBoostSkill boost;
  boost._stats._health = 20;
  ShieldRecoverSkill shield;
  HealKillRewardSkill heal;
  heal._amount = 5;
  heal._chances = 0.5f;
  OrbSkill orb;
  orb._maxTargets = 3;
  orb._shootRate = 1e9f;  // the steady part: orbit and countdown, no shot
  CharacterSkills& skills = CharacterSkills::Of(scene.Hero());
  for (const Skill* s : std::initializer_list<const Skill*>{&boost, &shield, &heal, &orb}) skills.AddSkill(*s, 0);
  const size_t before = bench::Allocations();
  for (auto _ : state) skills.TickSkills(0.02f);
  state.counters["allocations"] = static_cast<double>(bench::Allocations() - before);
}
BENCHMARK(PassiveLoadoutTick)->Arg(10)->Arg(40);

void StrikeOnTen(benchmark::State& state) {
  SkillScene scene(10);
  StrikeSkill strike;
  strike._hitData._hitData._damage = 1;
  strike._hitData._hitsPerTarget = 0;
  strike._hitData._hitsFrequency = 0;
  CharacterSkills& skills = CharacterSkills::Of(scene.Hero());
  for (auto _ : state) {
    skills.AddSkill(strike, 0);  // the strike lands on activation
    skills.RemoveSkill(strike);
  }
}
BENCHMARK(StrikeOnTen);

void TimedSkillGrantAndExpiry(benchmark::State& state) {
  SkillScene scene(0);
  StatsBoostSkill boost;
  boost._stats._damage = 1;
  CharacterSkills& skills = CharacterSkills::Of(scene.Hero());
  for (auto _ : state) {
    skills.AddSkill(boost, 0.02f);
    skills.TickSkills(0.02f);  // runs out in this step
  }
}
BENCHMARK(TimedSkillGrantAndExpiry);

}  // namespace

BENCHMARK_MAIN();
