/*
 * Answers layout questions about a room template and plays the enemy waves of a placed room. The
 * rotation helpers turn exits and footprints by quarter turns, while CheckLayout tests the
 * unrotated values. SpawnNextWave advances currentWave and fills several lists that share one
 * index per character; Update then works through those lists frame by frame until leftToSpawn
 * reaches 0 and spawning is cleared. AllDead judges the wave that currentWave points at.
 */
#include "dungeon/RoomPrefab.h"

#include "core/GameManager.h"
#include "dungeon/LevelPrefabSticher.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "fight/Character.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LevelGeneration {
namespace {

constexpr float kBorderTolerance = 1e-3f;

// Not Math::Up: these tables are built during static initialisation.
eng::Quat Turn(float degrees) { return eng::Math::AngleAxis(degrees, eng::Vec3(0, 1, 0)); }

// Compares exactly, so a direction such as (0.999, 0) is refused.
bool IsUnitAxis(const eng::Vec2& d) {
  const eng::Vec2 axes[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const eng::Vec2& a : axes)
    if (d == a) return true;
  return false;
}

std::string Format(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

const std::array<eng::Quat, 4> RoomPrefab::RoomExit::rotationsByQuarters = {
    Turn(0), Turn(90), Turn(180), Turn(270)};

const std::array<std::pair<eng::Vec2, eng::Quat>, 4> RoomPrefab::RoomExit::rotationsByDirection = {{
    {{1, 0}, Turn(0)},
    {{-1, 0}, Turn(180)},
    {{0, 1}, Turn(90)},
    {{0, -1}, Turn(270)},
}};

// The result points into the static table and is null for a direction that is not exactly one of
// its four.
const eng::Quat* RoomPrefab::RoomExit::RotationByDirection(const eng::Vec2& direction) {
  for (const auto& [d, q] : rotationsByDirection)
    if (d == direction) return &q;
  return nullptr;
}

// Swaps and negates components instead of using trigonometry, so no rounding creeps in. The double
// modulo brings negative counts into 0..3 (-1 becomes 3). One quarter takes (5, 0, 2) to (2, 0,
// -5); the height stays.
eng::Vec3 RoomPrefab::RoomExit::RotatedPosition(int quarterCount) const {
  const eng::Vec3& p = position;
  switch (((quarterCount % 4) + 4) % 4) {
    case 1: return {p.z, p.y, -p.x};
    case 2: return {-p.x, p.y, -p.z};
    case 3: return {-p.z, p.y, p.x};
    default: return p;
  }
}

// Must use the same mapping as RotatedPosition, or a turned exit would no longer face out of its
// side. One quarter takes (1, 0) to (0, -1).
eng::Vec2 RoomPrefab::RoomExit::RotatedDirection(int quarterCount) const {
  const eng::Vec2& d = direction;
  switch (((quarterCount % 4) + 4) % 4) {
    case 1: return {d.y, -d.x};
    case 2: return {-d.x, -d.y};
    case 3: return {-d.y, d.x};
    default: return d;
  }
}

// Odd quarters swap width and depth: 10 by 6 becomes 6 by 10. Negative odd counts swap too, since
// their remainder is -1, not 0.
eng::Vec2 RoomPrefab::RotatedSize(int quarterCount) const {
  return quarterCount % 2 == 0 ? size : eng::Vec2(size.y, size.x);
}

// Packs the allowed quarter turns at the front of the array; entries from the returned count on
// are not written. With just rotatableBy180 set, out starts with 0, 2 and the result is 2.
int RoomPrefab::AllowedRotations(std::array<int, 4>& out) const {
  int n = 0;
  out[n++] = 0;
  if (rotatableBy90) out[n++] = 1;
  if (rotatableBy180) out[n++] = 2;
  if (rotatableBy270) out[n++] = 3;
  return n;
}

std::vector<std::string> RoomPrefab::CheckLayout() const {
  std::vector<std::string> problems;
  // Written as a negated test so that a NaN size is reported as well.
  if (!(size.x > 0 && size.y > 0))
    problems.push_back("/size: the footprint must be wider and deeper than 0, got [" + Format(size.x) + ", " +
                       Format(size.y) + "]");
  if (exits.empty()) problems.push_back("/exits: a room needs at least one exit");
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  for (size_t i = 0; i < exits.size(); ++i) {
    const RoomExit& e = exits[i];
    const std::string at = "/exits/" + std::to_string(i);
    const float x = e.position.x, z = e.position.z;
    const bool inX = std::abs(x) <= hx + kBorderTolerance, inZ = std::abs(z) <= hz + kBorderTolerance;
    // For a 10 by 6 footprint, hx is 5 and hz is 3: (5, 1) stands on an x side and (2, -3) on a z
    // side. A corner counts as both, so either outward direction passes there.
    const bool onX = std::abs(std::abs(x) - hx) <= kBorderTolerance && inZ;
    const bool onZ = std::abs(std::abs(z) - hz) <= kBorderTolerance && inX;
    if (!onX && !onZ) {
      problems.push_back(at + "/position: (" + Format(x) + ", " + Format(z) +
                         ") is not on the border of the footprint, whose corners are (+-" + Format(hx) + ", +-" +
                         Format(hz) + ")");
      continue;
    }
    if (!IsUnitAxis(e.direction)) {
      problems.push_back(at + "/direction: [" + Format(e.direction.x) + ", " + Format(e.direction.y) +
                         "] is not one of [1, 0], [-1, 0], [0, 1], [0, -1]");
      continue;
    }
    // The doorway must open outwards from the side it stands on.
    const bool outward = (onX && e.direction.x != 0 && e.direction.x * x > 0) ||
                         (onZ && e.direction.y != 0 && e.direction.y * z > 0);
    // The product is positive when both signs agree: x = -5 with direction.x = -1 gives 5 and
    // passes, while direction.x = 1 gives -5 and is reported.
    if (!outward)
      problems.push_back(at + "/direction: [" + Format(e.direction.x) + ", " + Format(e.direction.y) +
                         "] does not point out of the side the exit stands on");
  }
  return problems;
}

}  // namespace LevelGeneration

// ---------------------------------------------------------------------------------------------
// Waves

namespace LevelGeneration {
namespace {

// Falls back to -1 when there is no manager or no player.
int32_t PlayerTeam() {
  GameManager* manager = GameManager::Instance();
  const Bravik::FightSystem::Character* player = manager ? manager->Player() : nullptr;
  return player ? player->Team() : -1;
}

}  // namespace

Bravik::FightSystem::Character* RoomPrefab::CharacterOf(eng::SceneObject* entry) {
  if (!entry) return nullptr;
  if (auto* c = entry->GetComponent<Bravik::FightSystem::Character>()) return c;
  return entry->GetComponentInChildren<Bravik::FightSystem::Character>(true);
}

// With no valid current wave there is nobody left to fight, so the answer is true. Entries that
// are gone, have no character or belong to the player's team do not hold the wave open.
bool RoomPrefab::AllDead() const {
  if (waves.empty() || currentWave < 0 || currentWave >= static_cast<int32_t>(waves.size())) return true;
  const int32_t team = PlayerTeam();
  for (const auto& ref : waves[static_cast<size_t>(currentWave)].spawnedEnemyCharacters) {
    const Bravik::FightSystem::Character* c = CharacterOf(ref.Get());
    if (!c || c->Team() == team) continue;
    if (!c->Dead()) return false;
  }
  return true;
}

// The early exits come before any state changes, so a false result leaves currentWave and a
// running animation untouched.
bool RoomPrefab::SpawnNextWave() {
  if (waves.empty()) return false;
  const int32_t next = currentWave + 1;
  if (next >= static_cast<int32_t>(waves.size())) return false;
  const EnemyWave& wave = waves[static_cast<size_t>(next)];
  if (wave.spawnedEnemyCharacters.empty() && wave.spawnedEnemyGameObjects.empty()) return false;

  spawning = true;
  currentWave = next;
  spawningChars.clear();
  spawningObjects.clear();
  // Both lists get an entry even when no character is found, which keeps index i meaning the same
  // enemy in each of them.
  for (const auto& ref : wave.spawnedEnemyCharacters) {
    spawningObjects.emplace_back(ref.Get());
    spawningChars.emplace_back(CharacterOf(ref.Get()));
  }
  spawnStartPosition = GetTransform().Position();

  const LevelPrefabSticher* generator = LevelPrefabSticher::Instance();
  // Without a generator the room keeps the timing values it already has.
  if (generator) {
    travelTimeMinMax = generator->spawnTravelTimeMinMax;
    spawnDelay = generator->spawnDelay;
    spawnEffectHeight = generator->spawnEffectHeight;
  }

  const size_t n = spawningChars.size();
  // Update lowers this once per finished entry; spawnComplete guards against counting one twice.
  leftToSpawn = static_cast<int32_t>(n);
  waitingToShow.assign(n, false);
  spawnComplete.assign(n, false);
  totalTimeToSpawnCharacters.assign(n, 0.f);
  currentTimeToSpawnCharacters.assign(n, 0.f);
  travelParticles.assign(n, eng::Ref<eng::Transform>());
  // An object-only wave has nothing to animate.
  if (n == 0) spawning = false;

  std::vector<float> distances(n, 0.f);
  float dmin = std::numeric_limits<float>::max(), dmax = 0;
  for (size_t i = 0; i < n; ++i) {
    const Bravik::FightSystem::Character* c = spawningChars[i].Get();
    distances[i] = c ? glm::length(c->GetTransform().Position() - spawnStartPosition) : 0.f;
    dmin = std::min(dmin, distances[i]);
    dmax = std::max(dmax, distances[i]);
  }
  GameManager* manager = GameManager::Instance();
  const eng::Template* travel = generator ? generator->travelSpawnEffect.Get() : nullptr;
  for (size_t i = 0; i < n; ++i) {
    // The farthest characters take the longest. A wave standing exactly on the pivot (dmax 0)
    // would divide by zero: it takes the shortest time.
    const float t = dmax > 0 ? std::clamp((dmin + distances[i]) / dmax, 0.f, 1.f) : 0.f;
    // Linear between the two limits: with 0.3 and 0.7, t = 0.5 gives 0.5 s.
    totalTimeToSpawnCharacters[i] = travelTimeMinMax.x + (travelTimeMinMax.y - travelTimeMinMax.x) * t;
    // When no effect is spawned the reference stays empty and the timing still runs.
    if (manager && travel) travelParticles[i] = manager->Spawn(travel, spawnStartPosition, eng::Quat(1, 0, 0, 0));
  }
  if (generator && generator->mainSpawnAudio.Clip()) generator->mainSpawnAudio.Play(spawnStartPosition);
  eng::Log::Info("Wave ", currentWave + 1, " of ", waves.size(), " spawning in ", Owner().Name(), ": ", n, " enemies");
  return true;
}

// Takes each entry through travel, arrival and reveal on its own clock, so enemies of one wave can
// appear at different times.
void RoomPrefab::Update() {
  if (!spawning) return;
  const float dt = eng::Time::DeltaTime();
  const LevelPrefabSticher* generator = LevelPrefabSticher::Instance();
  GameManager* manager = GameManager::Instance();
  const eng::Vec3 up(0, spawnEffectHeight, 0);
  for (size_t i = 0; i < spawningChars.size(); ++i) {
    Bravik::FightSystem::Character* c = spawningChars[i].Get();
    if (spawnComplete[i]) continue;
    currentTimeToSpawnCharacters[i] += dt;
    const float current = currentTimeToSpawnCharacters[i];
    const float total = totalTimeToSpawnCharacters[i];
    // A character destroyed mid-animation has nothing left to show.
    if (!c) {
      spawnComplete[i] = true;
      if (--leftToSpawn <= 0) {
        spawning = false;
        return;
      }
      continue;
    }
    // Read again every frame, so the effect heads for where the character stands now.
    const eng::Vec3 target = c->GetTransform().Position();
    eng::Transform* effect = travelParticles[i].Get();
    if (current < total) {
      const float f = total > 0 ? std::clamp(current / total, 0.f, 1.f) : 1.f;
      if (effect) effect->SetPosition(spawnStartPosition + (target - spawnStartPosition) * f + up);
      continue;
    }
    // The flag makes the arrival effect and sound happen once, although this point is reached
    // every frame until the reveal.
    if (!waitingToShow[i]) {
      if (effect) effect->SetPosition(target + up);
      if (manager && generator && generator->unitSpawnEffect)
        manager->Spawn(generator->unitSpawnEffect.Get(), target, eng::Quat(1, 0, 0, 0));
      waitingToShow[i] = true;
      if (generator && generator->individualSpawnAudio.Clip()) generator->individualSpawnAudio.Play(target);
    }
    // The delay counts from arrival: with total 0.5 and spawnDelay 0.2, the character appears in
    // the first frame where current reaches about 0.7.
    if (current - total >= spawnDelay) {
      // The character may sit on a child of the spawned entry, so both objects are switched on.
      if (eng::SceneObject* o = spawningObjects[i].Get()) o->SetActive(true);
      c->Owner().SetActive(true);
      spawnComplete[i] = true;
      if (--leftToSpawn <= 0) {
        spawning = false;
        return;
      }
    }
  }
}

}  // namespace LevelGeneration
