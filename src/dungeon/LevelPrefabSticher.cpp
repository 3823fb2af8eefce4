/*
 * Builds a random dungeon level from room templates and runs it while the hero plays.
 * GenerateReadyToPlayDungeon drives a rebuild: repeated attempts grow a tree of joined rooms on a
 * flat plan, the accepted or fallback tree becomes scene objects, navigation, props and enemies,
 * and the hero is put in its first room. Update then follows the hero from room to room, starts
 * enemy waves, works the barriers and minimap, and rebuilds one level deeper after an end or boss
 * room. These steps share levelTree, whose nodes refer to each other by index, so spawned objects
 * must be removed while the old tree still describes them.
 */
#include "dungeon/LevelPrefabSticher.h"

#include "core/GameManager.h"
#include "dungeon/MaterialSwap.h"
#include "dungeon/Utils.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "fight/Character.h"
#include "ui/PopupManager.h"
#include "ui/PopupWindow.h"

#include <algorithm>
#include <limits>

namespace LevelGeneration {

// Set in Awake. OnDestroy and the destructor clear it only if it still points at the object going
// away, so a newer instance is not wiped by an older one.
LevelPrefabSticher* LevelPrefabSticher::_instance = nullptr;

namespace {

using Placement = SpecialRoomBranchPlacement;

bool IsBranchEnd(Placement p) { return p == Placement::branch_end_normal || p == Placement::branch_end_everyNthLevel; }

// A level on the rhythm of a positive N. Negative N (and the invalid 0) put no level on it.
bool OnRhythm(int32_t level, int32_t n) { return n > 0 && level % n == 0; }

// Starting bounds for the spread measurement in GenerateLevelTree: the first node's position
// replaces both of them.
constexpr float kTwoTo31 = 2147483648.0f;
// Game time nearly stops during a rebuild: at a previous scale of 1 the world runs at a twentieth
// of its speed until GenerateReadyToPlayDungeon restores it.
constexpr float kRebuildTimeScale = 0.05f;
constexpr int kBlockersPerLevel = 4;
constexpr int kPropTries = 1000;  // for all room props together, and again for corridor props
// Picks that find no spot count too. A wave that neither spends its budget nor reaches the room's
// maxEnemies within these picks is not recorded.
constexpr int kPicksPerWave = 10;
constexpr int kSpotTries = 10;
constexpr float kDoorwayClearance = 3;  // units between a doorway and a prop placed in its room

// Slot of an exit direction in the corridor table, or -1.
int DirectionSlot(const eng::Vec2& d) {
  // The comparison is exact: a direction that is off by a rounding error gets -1 and so finds no
  // corridor template. The order of the slots matters only inside this file's table lookups.
  if (d == eng::Vec2(1, 0)) return 0;
  if (d == eng::Vec2(-1, 0)) return 1;
  if (d == eng::Vec2(0, 1)) return 2;
  if (d == eng::Vec2(0, -1)) return 3;
  return -1;
}

// Out of the world now (colliders, surfaces), gone at the end of the frame.
void Remove(eng::SceneObject& object) {
  // A rebuild spawns the new rooms and bakes their navigation in the same frame, before destroyed
  // objects are really gone, so the old ones must be switched off first.
  object.SetActive(false);
  eng::Engine::Instance().Destroy(object);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Special room kinds

bool LevelPrefabSticher::SpecialRoom::LevelConditionHolds(int32_t level) const {
  // With everyNthLevel 3, level 6 is on the rhythm: branch_end_everyNthLevel holds and
  // branch_end_normal does not. On level 7 it is the other way round. A negative value lets both
  // hold on every level, and 0 lets neither hold.
  switch (placement) {
    case Placement::branch_end_normal: return everyNthLevel < 0 || (everyNthLevel > 0 && !OnRhythm(level, everyNthLevel));
    case Placement::branch_end_everyNthLevel: return everyNthLevel < 0 || OnRhythm(level, everyNthLevel);
    default: return true;
  }
}

// Decides how many rooms of this kind the level must contain. Off its rhythm a branch-end kind
// gets 0 without using a random draw. The integer Range excludes its upper bound, hence the + 1:
// countMinMax {1, 2} becomes Range(1, 3) and yields 1 or 2.
int32_t LevelPrefabSticher::SpecialRoom::DrawQuota(int32_t level) const {
  if (placement == Placement::branch_end_normal && OnRhythm(level, everyNthLevel)) return 0;
  if (placement == Placement::branch_end_everyNthLevel && everyNthLevel >= 0 && !OnRhythm(level, everyNthLevel)) return 0;
  return eng::Random::Range(countMinMax.x, countMinMax.y + 1);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

LevelPrefabSticher::~LevelPrefabSticher() {
  if (_instance == this) _instance = nullptr;
}

// Starts with zeroed repeat counts. Prepare later keeps counts that still fit, so the tally
// survives from one level to the next.
void LevelPrefabSticher::Awake() {
  _instance = this;
  ResetRepeatCounters(false);
}

// Subscribes before anything is generated, because OnLevelGenerated is raised inside the
// GenerateReadyToPlayDungeon call below. If there is no GameManager at this moment, the events are
// not forwarded to one that appears later.
void LevelPrefabSticher::Start() {
  _startRan = true;
  if (GameManager* manager = GameManager::Instance()) {
    manager->DungeonStarted();
    // The flag keeps the two handlers from being subscribed twice and tells OnDestroy whether
    // there is anything to unsubscribe.
    if (!_forwarding) {
      OnEnterRoom.Subscribe(this, &LevelPrefabSticher::ForwardEnterRoom);
      OnLevelGenerated.Subscribe(this, &LevelPrefabSticher::ForwardLevelGenerated);
      _forwarding = true;
    }
  }
  if (regenerateOnStart) {
    // The window is opened before the work starts. GenerateReadyToPlayDungeon hides it and drops
    // the reference when the level stands.
    if (auto* popups = Bravik::UI::PopupManager::Instance())
      loadingWindow = popups->ShowPopup(loadingScreenType, loadingScreenText, true, 1);
    GenerateReadyToPlayDungeon();
    return;
  }
  // The layout already in the scene is played as it is.
  InitializeMinimap();
  // Runs after InitializeMinimap, since SetState acts on the images created there and hides them
  // until rooms are discovered.
  ResetMinimapRooms();
  ShowEnterPopup();
}

// Unhooks only what Start hooked, so an object destroyed before its Start ran has nothing to undo.
void LevelPrefabSticher::OnDestroy() {
  if (_forwarding) {
    OnEnterRoom.Unsubscribe(this, &LevelPrefabSticher::ForwardEnterRoom);
    OnLevelGenerated.Unsubscribe(this, &LevelPrefabSticher::ForwardLevelGenerated);
    _forwarding = false;
  }
  if (_instance == this) _instance = nullptr;
}

void LevelPrefabSticher::ForwardEnterRoom(RoomPrefab& room) {
  // The manager is looked up at each event instead of being stored, so a manager that has gone is
  // simply skipped.
  if (GameManager* manager = GameManager::Instance())
    manager->OnEnterRoom(room.Owner().Name(), room.roomType);
}

void LevelPrefabSticher::ForwardLevelGenerated() {
  if (GameManager* manager = GameManager::Instance()) manager->OnLevelGenerated();
}

// Sizes both counter arrays to the kind's template list. With keepCommitted, counts such as {2, 1,
// 1} survive as long as there are still three templates; adding a fourth changes the size and
// starts again at {0, 0, 0, 0}. Kinds without minimizeRepeating keep no counts.
void LevelPrefabSticher::ResetRepeatCounters(bool keepCommitted) {
  for (SpecialRoom& kind : specialRooms) {
    if (!kind.minimizeRepeating) continue;
    const size_t n = kind.roomPrefabs.size();
    if (keepCommitted && kind.repeatCounters.size() == n && kind.newRepeatCounters.size() == n) continue;
    kind.repeatCounters.assign(n, 0);
    kind.newRepeatCounters.assign(n, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

void LevelPrefabSticher::ResolveList(const std::vector<eng::TemplateRef>& refs, std::vector<const RoomPrefab*>& out) {
  // References without a RoomPrefab are dropped, so the result can be shorter than the input.
  // CheckSettings reports those same references, so after a successful Prepare the indexes of both
  // lists agree.
  out.clear();
  for (const eng::TemplateRef& r : refs)
    if (const RoomPrefab* room = RoomOf(r)) out.push_back(room);
}

// Gathers every problem instead of stopping at the first, so that one run shows all that has to be
// corrected. Each message starts with the path of the setting, such as /specialRooms/2/placement.
// An empty result means the settings can be used.
std::vector<std::string> LevelPrefabSticher::CheckSettings(bool checkRooms) {
  std::vector<std::string> problems;
  auto checkList = [&](const std::vector<eng::TemplateRef>& refs, const std::string& field) {
    for (size_t i = 0; i < refs.size(); ++i) {
      const std::string at = field + "/" + std::to_string(i);
      if (!refs[i]) {
        problems.push_back(at + ": no room template");
        continue;
      }
      const RoomPrefab* room = RoomOf(refs[i]);
      if (!room) {
        problems.push_back(at + ": \"" + refs[i].Path() + "\" has no RoomPrefab on its root object");
        continue;
      }
      // Both callers' basic checks are done by now; the template's own layout check runs only on
      // request.
      if (!checkRooms) continue;
      for (const std::string& p : room->CheckLayout()) problems.push_back(at + ": " + refs[i].Path() + ": " + p);
    }
  };
  if (startingRooms.empty()) problems.push_back("/startingRooms: empty: the starting room has nothing to be drawn from");
  checkList(startingRooms, "/startingRooms");
  if (normalRooms.empty()) problems.push_back("/normalRooms: empty: ordinary positions have nothing to be drawn from");
  checkList(normalRooms, "/normalRooms");
  for (size_t k = 0; k < specialRooms.size(); ++k) {
    const SpecialRoom& kind = specialRooms[k];
    const std::string at = "/specialRooms/" + std::to_string(k);
    const std::string label = kind.name.empty() ? "" : " (\"" + kind.name + "\")";
    if (kind.roomPrefabs.empty()) problems.push_back(at + "/roomPrefabs: the kind" + label + " has no templates");
    checkList(kind.roomPrefabs, at + "/roomPrefabs");
    const int32_t p = static_cast<int32_t>(kind.placement);
    // The placement is compared as a number, because a value outside the enum matches no case in
    // CandidateAt, and such a kind could never be placed.
    if (p < 0 || p > 4)
      problems.push_back(at + "/placement: " + std::to_string(p) + " is not a placement (0 both, 1 main, 2 secondary, " +
                         "3 branch_end_normal, 4 branch_end_everyNthLevel)");
    if (kind.everyNthLevel == 0)
      problems.push_back(at + "/everyNthLevel: 0 is not a level rhythm: use a positive N, or -1 for every level");
  }
  for (size_t i = 0; i < corridorPrefabs.size(); ++i) {
    const CorridorPrefab& c = corridorPrefabs[i];
    const std::string at = "/corridorPrefabs/" + std::to_string(i);
    if (!RoomPrefab::RoomExit::RotationByDirection(c.direction)) {
      problems.push_back(at + "/direction: not one of [1, 0], [-1, 0], [0, 1], [0, -1]");
      // An unusable direction is reported once; comparing it with the other entries would add
      // nothing.
      continue;
    }
    // Looks only at earlier entries, so a pair is reported once, at the later one. That is the
    // entry SpawnLevel ignores, as it keeps the first template per direction.
    for (size_t j = 0; j < i; ++j)
      if (corridorPrefabs[j].direction == c.direction)
        problems.push_back(at + "/direction: the same direction as /corridorPrefabs/" + std::to_string(j));
    if (!c.prefab) problems.push_back(at + "/prefab: no corridor template");
  }
  // Unlike the starting and normal rooms, an empty tutorial list is no problem, because random
  // generation does not draw from it.
  checkList(tutorialRooms, "/tutorialRooms");
  return problems;
}

// Turns the settings into the pointer lists that the draws use and reports whether generation may
// go on. A single problem makes it false, although the lists are still filled with whatever could
// be resolved.
bool LevelPrefabSticher::Prepare() {
  const std::vector<std::string> problems = CheckSettings(true);
  for (const std::string& p : problems) eng::Log::Error("LevelPrefabSticher on \"", Owner().Name(), "\": ", p);
  ResolveList(normalRooms, _normal);
  ResolveList(startingRooms, _starting);
  ResolveList(tutorialRooms, _tutorial);
  // _special runs parallel to specialRooms: entry k holds the templates of kind k.
  // GenerateLevelTree takes a difference in size as a sign that the settings changed and calls
  // Prepare again.
  _special.resize(specialRooms.size());
  for (size_t k = 0; k < specialRooms.size(); ++k) ResolveList(specialRooms[k].roomPrefabs, _special[k]);
  ResetRepeatCounters(true);
  _prepared = problems.empty();
  return _prepared;
}

// ---------------------------------------------------------------------------------------------
// Placement geometry

Rect LevelPrefabSticher::GetRectFromPosition(const RoomPrefab& room, const eng::Vec2& position, int rotation) const {
  // The position is the centre of the footprint, and the rectangle's y axis is the level's z axis.
  // A 10 by 6 room at (4, 2) covers x from -1 to 9 and y from -1 to 5.
  const eng::Vec2 s = room.RotatedSize(rotation);
  return {position.x - s.x / 2, position.y - s.y / 2, s.x, s.y};
}

eng::Vec2 LevelPrefabSticher::GetPositionFromConnectedExits(const RoomPrefab& candidate, const RoomTreeNode& parent,
                                                             int candidateExitNode, int parentExitNode,
                                                             int candidateRotation) const {
  const RoomPrefab::RoomExit& parentExit = parent.roomPrefab->exits[parentExitNode];
  const eng::Vec3 pe = parentExit.RotatedPosition(parent.rotation);
  const eng::Vec3 ce = candidate.exits[candidateExitNode].RotatedPosition(candidateRotation);
  const eng::Vec2 d = parentExit.RotatedDirection(parent.rotation);
  return {pe.x + parent.position.x - ce.x + d.x * corridorSizes.x, pe.z + parent.position.y - ce.z + d.y * corridorSizes.y};
}

Rect LevelPrefabSticher::GetRectFromConnectedExits(const RoomPrefab& candidate, const RoomTreeNode& parent,
                                                   int candidateExitNode, int parentExitNode, int candidateRotation) const {
  return GetRectFromPosition(
      candidate, GetPositionFromConnectedExits(candidate, parent, candidateExitNode, parentExitNode, candidateRotation),
      candidateRotation);
}

// Returns true when the ground is free, not when there is a collision. The parent's own footprint
// is tested as well, so a joint that would fold the new room back over its parent is refused.
bool LevelPrefabSticher::CheckRoomCollisions(const Rect& candidateRect) const {
  for (const RoomTreeNode& node : levelTree)
    if (node.roomRect.Overlaps(candidateRect)) return false;
  return true;
}

// Gives the doorway on the flat plan, relative to the level's origin. Height is left out;
// SpawnLevel adds it from globalHeight.
eng::Vec2 LevelPrefabSticher::DoorwayPoint(const RoomTreeNode& node, int exitIndex) const {
  return node.position + Utils::Vect3To2Flat(node.roomPrefab->exits[exitIndex].RotatedPosition(node.rotation));
}

// ---------------------------------------------------------------------------------------------
// Joining rooms

LevelPrefabSticher::RoomTreeNode LevelPrefabSticher::MakeRootNode(const RoomPrefab* room, int rotation) const {
  // The root stands at the origin with all its exits free, and every other room's position and
  // height are derived from it step by step through ConnectRoom.
  RoomTreeNode node;
  node.roomPrefab = room;
  node.rotation = rotation;
  node.position = {0, 0};
  node.roomRect = GetRectFromPosition(*room, node.position, rotation);
  for (size_t i = 0; i < room->exits.size(); ++i) node.freeExitsIndexes.push_back(static_cast<int32_t>(i));
  node.mainBranch = true;
  node.globalBranchLevel = 0;
  node.localBranchLevel = 0;
  node.globalHeight = 0;
  return node;
}

// Attaches the candidate to the room at index parent with one random fitting joint. It returns
// null and leaves the tree as it was if no joint fits. On success the pointer is good only until
// levelTree grows again, and the caller still has to fill in the branch fields.
LevelPrefabSticher::RoomTreeNode* LevelPrefabSticher::ConnectRoom(const RoomPrefab* candidatePrefab, int parent) {
  if (!candidatePrefab || parent < 0 || parent >= static_cast<int>(levelTree.size())) return nullptr;
  const RoomPrefab& candidate = *candidatePrefab;
  const RoomTreeNode& from = levelTree[parent];
  std::array<int, 4> rotations;
  const int rotationCount = candidate.AllowedRotations(rotations);

  // 1. Every (candidate exit, parent exit, turn) whose doorways face each other and whose
  // footprint lands on free ground.
  _joints.clear();
  // Only free exits of the parent are tried, so a doorway never gets two corridors.
  for (const int32_t p : from.freeExitsIndexes) {
    const eng::Vec2 pd = from.roomPrefab->exits[p].RotatedDirection(from.rotation);
    for (int r = 0; r < rotationCount; ++r) {
      const int q = rotations[r];
      for (size_t c = 0; c < candidate.exits.size(); ++c) {
        // Doorways face each other when their directions cancel out: (1, 0) + (-1, 0) is (0, 0).
        // The small tolerance on the squared length below allows for rounding in the rotated
        // directions.
        const eng::Vec2 sum = candidate.exits[c].RotatedDirection(q) + pd;
        if (glm::dot(sum, sum) >= 1e-10f) continue;
        if (CheckRoomCollisions(GetRectFromConnectedExits(candidate, from, static_cast<int>(c), p, q)))
          _joints.push_back({static_cast<int>(c), p, q});
      }
    }
  }
  if (_joints.empty()) return nullptr;

  // 2. One joint, uniformly.
  const Joint joint = _joints[eng::Random::Range(0, static_cast<int32_t>(_joints.size()))];
  const int c = joint.candidateExit, p = joint.parentExit, q = joint.rotation;

  // The exit used for the joint is left out of the new room's free list. SealRoom later relies on
  // this: an exit that is not free has a corridor.
  RoomTreeNode node;
  node.roomPrefab = candidatePrefab;
  node.parentNode = parent;
  node.localExitIndex = c;
  node.parentExitIndex = p;
  node.rotation = q;
  for (size_t i = 0; i < candidate.exits.size(); ++i)
    if (static_cast<int>(i) != c) node.freeExitsIndexes.push_back(static_cast<int32_t>(i));
  node.position = GetPositionFromConnectedExits(candidate, from, c, p, q);
  node.roomRect = GetRectFromPosition(candidate, node.position, q);
  // Raises or lowers the room so that both doorways are level. With the parent at height 0, its
  // exit at 2 and the candidate's exit at 0.5, the room sits at 1.5, and 1.5 + 0.5 gives the same
  // 2.
  node.globalHeight = from.globalHeight - candidate.exits[c].RotatedPosition(q).y +
                      from.roomPrefab->exits[p].RotatedPosition(from.rotation).y;

  // 3. Link both ways; the parent is touched before levelTree grows (which moves it).
  RoomTreeNode& parentNode = levelTree[parent];
  // The size before the push is the index the new node is about to get.
  parentNode.childNodes.push_back(static_cast<int32_t>(levelTree.size()));
  auto& free = parentNode.freeExitsIndexes;
  free.erase(std::remove(free.begin(), free.end(), p), free.end());
  levelTree.push_back(std::move(node));
  return &levelTree.back();
}

// ---------------------------------------------------------------------------------------------
// Quotas and chances

bool LevelPrefabSticher::FillRemainingValidRoomCount(SpecialRoom& roomPlacement, int mainBranchLength,
                                                     const std::vector<int>& secondaryBranches) {
  // The chance is the remaining quota divided by the positions still open to the kind. For
  // placement main, 2 rooms to place, a main branch of 8 and a minimum distance of 3, positions 3
  // to 7 are open and the chance is 2 / 5 = 0.4. If position 3 gets an ordinary room, it rises to
  // 2 / 4 = 0.5, so it grows towards certainty as space runs out.
  SpecialRoom& kind = roomPlacement;
  // A met quota is a success with chance 0: the kind no longer takes a share of the draw.
  if (kind.remainingCount == 0) {
    kind.chance = 0;
    return true;
  }
  const Placement placement = kind.placement;
  // A branch-end kind whose level condition fails gets no chance, whatever quota is still open.
  if (IsBranchEnd(placement) && !kind.LevelConditionHolds(dungeonLevel)) {
    kind.remainingPossibleRooms = 0;
    kind.chance = 0;
    return false;
  }
  const int minDistance = kind.minDistanceFromStart;
  int n = 0;
  if (placement == Placement::both || placement == Placement::main) {
    n = mainBranchLength - minDistance;
    if (n > 0)
      for (const RoomTreeNode& node : levelTree)
        if (node.mainBranch && node.localBranchLevel >= minDistance) --n;
  }
  if (placement == Placement::both || placement == Placement::secondary) {
    for (const int length : secondaryBranches) n += length - minDistance;
    if (n > 0)
      for (const RoomTreeNode& node : levelTree)
        if (!node.mainBranch && node.localBranchLevel >= minDistance) --n;
  }
  if (IsBranchEnd(placement)) {
    // Each secondary branch has one end and the main branch adds another: 3 secondary branches
    // give 4 ends, less the final rooms that are already in the tree.
    n = static_cast<int>(secondaryBranches.size()) + 1;
    for (const RoomTreeNode& node : levelTree)
      if (node.finalNodeInBranch) --n;
  }
  if (n > 0) {
    kind.remainingPossibleRooms = n;
    // The value can exceed 1 when more rooms remain than positions: 3 for 2 gives 1.5.
    // GenerateLevelTree then leaves no share for ordinary rooms.
    kind.chance = static_cast<float>(kind.remainingCount) / static_cast<float>(n);
    return true;
  }
  kind.remainingPossibleRooms = 0;
  kind.chance = 0;
  return false;
}

// Here k is the position within the branch, counted from 0, and last is the branch's final
// position. On the main branch a minDistanceFromStart of 3 rules out positions 0 to 2; on
// secondary branches the distance is not looked at.
bool LevelPrefabSticher::CandidateAt(const SpecialRoom& kind, bool onMainBranch, int k, int last) const {
  const bool farEnough = k >= kind.minDistanceFromStart;
  switch (kind.placement) {
    case Placement::both: return onMainBranch ? farEnough : true;
    case Placement::main: return onMainBranch && farEnough;
    case Placement::secondary: return !onMainBranch;
    case Placement::branch_end_normal:
      return (onMainBranch ? farEnough : true) && k == last && kind.LevelConditionHolds(dungeonLevel);
    case Placement::branch_end_everyNthLevel:
      return (onMainBranch ? farEnough && k == last : true) && kind.LevelConditionHolds(dungeonLevel);
  }
  return false;
}

// Picks a template of kind k, evenly or, with minimizeRepeating, among the least used. With
// committed counts {2, 1, 1} the lowest is 1, so index 1 or 2 is drawn; drawing 2 leaves {2, 1, 2}
// in newRepeatCounters. The committed counts change only in CommitRepeatCounters, so rejected
// attempts do not add up.
const RoomPrefab* LevelPrefabSticher::PickSpecialTemplate(size_t k) {
  SpecialRoom& kind = specialRooms[k];
  const std::vector<const RoomPrefab*>& rooms = _special[k];
  if (rooms.empty()) return nullptr;
  if (!kind.minimizeRepeating) return rooms[eng::Random::Range(0, static_cast<int32_t>(rooms.size()))];
  // Counters are indexed like the resolved template list, so a list of another length starts again
  // from zero before any index is used.
  if (kind.repeatCounters.size() != rooms.size()) kind.repeatCounters.assign(rooms.size(), 0);

  // Each pick starts from the committed counts, so within one level only the last pick counts.
  kind.newRepeatCounters = kind.repeatCounters;
  // The list is known to be non-empty here, which min_element needs before its result may be read.
  // It also makes sure at least one template is in leastUsed.
  const int32_t lowest = *std::min_element(kind.repeatCounters.begin(), kind.repeatCounters.end());
  std::vector<int32_t> leastUsed;
  for (size_t i = 0; i < kind.repeatCounters.size(); ++i)
    if (kind.repeatCounters[i] == lowest) leastUsed.push_back(static_cast<int32_t>(i));
  const int32_t chosen = leastUsed[eng::Random::Range(0, static_cast<int32_t>(leastUsed.size()))];
  ++kind.newRepeatCounters[chosen];
  return rooms[chosen];
}

// The candidates' chances lie end to end on a line from chanceSum to chanceSum + chance, and v is
// a point on it. Chances of 0.4 and 0.2 give the ranges 0 to 0.4 and 0.4 to 0.6, so v = 0.5 takes
// the second kind. On a shared border the later kind wins. If v lies in no range, the result is
// null and taken is -1.
const RoomPrefab* LevelPrefabSticher::TakeSpecialRoom(const std::vector<size_t>& candidates, float v, int& taken) {
  const RoomPrefab* pick = nullptr;
  taken = -1;
  for (const size_t i : candidates) {
    const SpecialRoom& kind = specialRooms[i];
    if (kind.chanceSum <= v && v <= kind.chanceSum + kind.chance) {
      pick = PickSpecialTemplate(i);
      taken = static_cast<int>(i);
    }
  }
  return pick;
}

// ---------------------------------------------------------------------------------------------
// One attempt

int LevelPrefabSticher::GenerateLevelTree() {
  // Settings changed in code since the last Prepare are read again; unusable ones fail the attempt.
  if ((!_prepared || _special.size() != specialRooms.size()) && !Prepare()) return kNoRoomAttached;
  // Both lists are drawn from by index below, and a draw needs at least one entry.
  if (_starting.empty() || _normal.empty()) return kNoRoomAttached;

  // 1. The previous layout's scene objects go first.
  CleanSpawnedObjects();

  // 2. Branch plan.
  const int mainBranchLength = eng::Random::Range(mainBranchLengthMinMax.x, mainBranchLengthMinMax.y);
  // The upper bounds of these branch settings are exclusive: a count setting of {2, 4} gives 2 or
  // 3 secondary branches. This differs from the room quotas, where DrawQuota adds 1.
  const int secondaryCount = eng::Random::Range(secondaryBranchesCountMinMax.x, secondaryBranchesCountMinMax.y);
  // A negative count is held at 0, because converting it to size_t would ask for an enormous
  // vector.
  std::vector<int> secondaryBranches(static_cast<size_t>(std::max(0, secondaryCount)));
  for (int& length : secondaryBranches)
    length = eng::Random::Range(secondaryBranchLengthMinMax.x, secondaryBranchLengthMinMax.y);

  // 3. Starting room.
  const RoomPrefab* start = _starting[eng::Random::Range(0, static_cast<int32_t>(_starting.size()))];
  std::array<int, 4> rotations;
  const int rotationCount = start->AllowedRotations(rotations);
  const int startRotation = rotations[eng::Random::Range(0, rotationCount)];
  // The old tree may be dropped only now, after CleanSpawnedObjects has used it to find the
  // objects to remove.
  levelTree = LevelTree();
  // This is only an estimate: the starting room, the main branch and four rooms per secondary
  // branch. Longer branches make the vector grow, so references into it must not be kept across
  // ConnectRoom.
  levelTree.reserve(static_cast<size_t>(std::max(0, mainBranchLength)) + 1 + secondaryBranches.size() * 4);
  levelTree.push_back(MakeRootNode(start, startRotation));

  // 4. Quotas.
  for (SpecialRoom& kind : specialRooms) kind.remainingCount = kind.DrawQuota(dungeonLevel);

  // 5. Grow the main branch, then each secondary branch.
  for (size_t b = 0; b <= secondaryBranches.size(); ++b) {
    // The main branch has to come first, because the secondary branches are hung on its rooms.
    const bool onMainBranch = b == 0;
    const int length = onMainBranch ? mainBranchLength : secondaryBranches[b - 1];
    if (length <= 0) continue;
    // The main branch starts from the root. For a secondary branch this value is replaced at its
    // first position by a drawn parent.
    int current = 0;
    for (int k = 0; k < length; ++k) {
      // The chances are worked out anew for each position, since the last room placed changed both
      // the open positions and perhaps a quota.
      for (SpecialRoom& kind : specialRooms) FillRemainingValidRoomCount(kind, mainBranchLength, secondaryBranches);

      if (!onMainBranch && k == 0) {
        // Secondary branches start from main rooms with a free exit, but not from the branch's
        // last room or from rooms at local level 0, which are the root and the first room after
        // it. With a main branch of 4, the rooms at levels 1 and 2 qualify.
        _branchParents.clear();
        for (size_t i = 0; i < levelTree.size(); ++i) {
          const RoomTreeNode& n = levelTree[i];
          if (n.mainBranch && !n.freeExitsIndexes.empty() && !n.finalNodeInBranch && n.localBranchLevel != 0)
            _branchParents.push_back(static_cast<int32_t>(i));
        }
        // Without a possible parent the attempt is given up, and the driver starts again with a
        // fresh plan.
        if (_branchParents.empty()) return kNoBranchParent;
        current = _branchParents[eng::Random::Range(0, static_cast<int32_t>(_branchParents.size()))];
      }

      // Lays the chances of the kinds allowed at this position end to end for TakeSpecialRoom.
      // Kinds that may not stand here keep out of the total.
      _candidateKinds.clear();
      float total = 0;
      for (size_t i = 0; i < specialRooms.size(); ++i) {
        SpecialRoom& kind = specialRooms[i];
        if (!CandidateAt(kind, onMainBranch, k, length - 1)) continue;
        kind.chanceSum = total;
        total += kind.chance;
        _candidateKinds.push_back(i);
      }
      // Ordinary rooms get what the special kinds leave: a total of 0.6 leaves 0.4. At 1 or more,
      // only special rooms are drawn.
      const float ordinary = total < 1 ? 1 - total : 0;

      int charged = -1;
      int added = -1;
      // Every try draws a new template. A try fails if the draw repeats the template of the room
      // it would join or if ConnectRoom finds no fitting joint.
      for (int tryIndex = 0; tryIndex < kTriesPerPosition && added < 0; ++tryIndex) {
        const RoomPrefab* pick = nullptr;
        // Reset for each try, so that a special room that did not fit is not charged when a later
        // try attaches an ordinary one.
        charged = -1;
        if (ordinary > 0 && eng::Random::Value() < ordinary) {
          pick = _normal[eng::Random::Range(0, static_cast<int32_t>(_normal.size()))];
        } else {
          // This second draw is separate from the one that chose between ordinary and special, and
          // is scaled to the total so that it covers the kinds' ranges exactly.
          pick = TakeSpecialRoom(_candidateKinds, total * eng::Random::Value(), charged);
        }
        // A draw in no interval (a fraction of exactly 1 with no kind to take it) fails the try.
        if (!pick || pick == levelTree[current].roomPrefab) continue;
        if (ConnectRoom(pick, current)) added = static_cast<int>(levelTree.size()) - 1;
      }
      // The half-grown tree is left in levelTree; the next attempt replaces it, or the driver
      // clears it or replaces it with a fallback.
      if (added < 0) return kNoRoomAttached;
      // The quota is charged only now that the room really stands in the tree.
      if (charged >= 0) --specialRooms[charged].remainingCount;

      RoomTreeNode& node = levelTree[added];
      node.mainBranch = onMainBranch;
      // On the main branch this is the position along it. A secondary room copies its parent's
      // value, so a whole branch hanging on main room 3 carries 3, while localBranchLevel counts
      // along the branch itself.
      node.globalBranchLevel = onMainBranch ? k : levelTree[node.parentNode].globalBranchLevel;
      node.localBranchLevel = k;
      node.finalNodeInBranch = k == length - 1;
      current = added;
    }
  }

  // 6. Every kind placed its whole quota.
  for (const SpecialRoom& kind : specialRooms)
    if (kind.remainingCount > 0) return kQuotaNotMet;

  // 7. Size: the spread of the room pivots (footprints not added).
  eng::Vec2 lo(kTwoTo31), hi(-kTwoTo31);
  // Rooms centred at x = -10 and x = 35 give a spread of 45, whatever the size of the rooms
  // themselves.
  for (const RoomTreeNode& node : levelTree) {
    lo = glm::min(lo, node.position);
    hi = glm::max(hi, node.position);
  }
  if (hi.x - lo.x > maxDimensions.x || hi.y - lo.y > maxDimensions.y) {
    // This tree met its quotas and is merely too wide, so a copy is kept for LevelGenWithIteration
    // to fall back on when no attempt is accepted.
    discardedTrees.push_back(levelTree);
    return kTooLarge;
  }

  // 8-9. Corridors.
  return CorridorTest();
}

// Builds a rectangle for each parent and child pair between their two doorways, then tests each
// one against the rooms and the other corridors. All rectangles are collected first, because each
// has to be compared with the whole set.
int LevelPrefabSticher::CorridorTest() {
  _corridorRects.clear();
  for (const RoomTreeNode& node : levelTree)
    for (const int32_t childIndex : node.childNodes) {
      const RoomTreeNode& child = levelTree[childIndex];
      Rect r = Utils::RectFromDragPoints(DoorwayPoint(node, child.parentExitIndex),
                                         DoorwayPoint(child, child.localExitIndex));
      // Shrunk to 90 % about its centre, so that it does not reach into the rooms it joins.
      r.x += r.width * 0.05f;
      // The shift above needed the full width, so the width shrinks only afterwards: a strip from
      // 0 to 10 becomes 0.5 to 9.5. The height follows the same order.
      r.width *= 0.9f;
      r.y += r.height * 0.05f;
      r.height *= 0.9f;
      _corridorRects.push_back(r);
    }
  for (const Rect& corridor : _corridorRects) {
    // The two rooms that the corridor joins are tested too, which is why the shrinking above
    // matters.
    for (const RoomTreeNode& node : levelTree)
      if (node.roomRect.Overlaps(corridor)) return kCorridorBlocked;
    for (const Rect& other : _corridorRects)
      if (!(other == corridor) && other.Overlaps(corridor)) return kCorridorBlocked;
  }
  return kAccepted;
}

// ---------------------------------------------------------------------------------------------
// The driver

void LevelPrefabSticher::LevelGenWithIteration(int maxIterations) {
  // Repeats whole attempts until one is accepted and leaves the outcome in _lastOutcome:
  // generated, fallback from a tree that was too large, or failed with an empty levelTree.
  // _lastResultCounts tells how often each result code came up.
  discardedTrees = std::vector<LevelTree>();
  CleanSpawnedObjects();
  _lastAttempts = 0;
  _lastResultCounts.fill(0);
  if (!Prepare()) {
    // Nothing to draw from: every attempt would fail inside a draw.
    levelTree.clear();
    _lastOutcome = GenerationOutcome::failed;
    eng::Log::Error("Level generation exceeded iteration limit. No valid level was generated.");
    return;
  }

  for (int attempt = 1; attempt <= maxIterations; ++attempt) {
    _lastAttempts = attempt;
    // An attempt starts from nothing; no part of a rejected tree is reused.
    const int code = GenerateLevelTree();
    if (code >= 0 && code < static_cast<int>(_lastResultCounts.size())) ++_lastResultCounts[code];
    // Any other code, a level that is too large included, leads to the next attempt. The kept
    // trees matter only once the iterations are used up.
    if (code != kAccepted) continue;
    eng::Log::Info("Level generated in ", attempt, " attempts.");
    _lastOutcome = GenerationOutcome::generated;
    AnnounceLevel();
    return;
  }

  // No attempt got as far as the size check with all its quotas met, so there is nothing to fall
  // back on.
  if (discardedTrees.empty()) {
    eng::Log::Error("Level generation exceeded iteration limit. No valid level was generated.");
    discardedTrees.clear();
    // The last rejected attempt is no level: nothing may read it as one.
    levelTree.clear();
    _lastOutcome = GenerationOutcome::failed;
    return;
  }
  // One kept tree is moved out at random; AnnounceLevel discards the rest.
  levelTree = std::move(discardedTrees[eng::Random::Range(0, static_cast<int32_t>(discardedTrees.size()))]);
  _lastOutcome = GenerationOutcome::fallback;
  AnnounceLevel();
  eng::Log::Error("Level generation exceeded iteration limit. Choosing valid level that exceeds provided dimension limits.");
}

// Shared end of a generated and a fallback level. With layoutOnly no objects are made, so the
// repeat counts are committed here; otherwise SpawnLevel commits them. Subscribers to
// OnLevelGenerated run inside this call, before GenerateReadyToPlayDungeon has placed the hero.
void LevelPrefabSticher::AnnounceLevel() {
  if (layoutOnly) {
    CommitRepeatCounters();
  } else {
    BuildLevel();
    InitializeMinimap();
  }
  discardedTrees.clear();
  if (OnLevelGenerated.HasSubscribers()) OnLevelGenerated.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Level building

void LevelPrefabSticher::CleanSpawnedCorridors() {
  // Empties the level-wide list only. The nodes hold records of the same corridors in
  // spawnedCorrdiors, which CleanSpawnedObjects and SpawnLevel clear themselves.
  for (CorridorPrefab& c : spawnedCorridors)
    if (eng::SceneObject* o = c.instance.Get()) Remove(*o);
  spawnedCorridors.clear();
}

// Removes what the last level put in the scene but keeps the tree's nodes. It must run before
// levelTree is replaced, because the rooms are found through the nodes.
void LevelPrefabSticher::CleanSpawnedObjects() {
  CleanSpawnedCorridors();
  for (RoomTreeNode& node : levelTree) {
    if (RoomPrefab* room = node.spawnedRoom.Get()) Remove(room->Owner());
    node.spawnedRoom.Reset();
    node.spawnedCorrdiors.clear();
  }
  for (auto* list : {&activeLevelBlockers, &inactiveLevelBlockers}) {
    for (const eng::Ref<ExitBlocker>& b : *list)
      if (ExitBlocker* blocker = b.Get()) Remove(blocker->Owner());
    list->clear();
  }
  // Living allies of the hero made by the generator follow the hero into the next level.
  GameManager* manager = GameManager::Instance();
  // Without a hero there is no team to compare with, so no character is kept.
  const Bravik::FightSystem::Character* player = manager ? manager->Player() : nullptr;
  // The index moves on only when a character is kept, since erasing brings the next one to the
  // same place.
  for (size_t i = 0; i < _spawnedCharacters.size();) {
    Bravik::FightSystem::Character* c = _spawnedCharacters[i].Get();
    if (c && player && c->Team() == player->Team() && !c->Dead()) {
      ++i;
      continue;
    }
    // The whole enemy (its controller may sit on the template's root above the character).
    if (c) Remove(c->GetTransform().Root()->Owner());
    // Also drops entries whose character no longer exists, so the list does not grow from level to
    // level.
    _spawnedCharacters.erase(_spawnedCharacters.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Breakable props are children of rooms and corridors, which were removed above, so only the
  // references need to go.
  breakableObjects.clear();
  // These are indexes into the old tree; -1 means no room, so Update treats the hero's first room
  // in the new level as a fresh entry.
  currentlyClearingRoom = previousRoom = previousCurrentNode = -1;
}

// Makes the counts of the newest pick the basis for the next level. A second call without a pick
// in between changes nothing, because both arrays are already equal.
void LevelPrefabSticher::CommitRepeatCounters() {
  for (SpecialRoom& kind : specialRooms)
    if (kind.minimizeRepeating) kind.repeatCounters = kind.newRepeatCounters;
}

// Enemies come after SpawnLevel because they need the spawned rooms and the baked navigation mesh
// for their positions.
void LevelPrefabSticher::BuildLevel() {
  SpawnLevel(true);
  SpawnEnemies();
  size_t rooms = 0, waves = 0, enemies = 0;
  for (const RoomTreeNode& node : levelTree)
    if (const RoomPrefab* room = node.spawnedRoom.Get()) {
      ++rooms;
      waves += room->waves.size();
      for (const RoomPrefab::EnemyWave& w : room->waves) enemies += w.spawnedEnemyCharacters.size() + w.spawnedEnemyGameObjects.size();
    }
  eng::Log::Info("Dungeon level ", dungeonLevel, " built: ", rooms, " rooms, ", spawnedCorridors.size(), " corridors, ",
                 breakableObjects.size(), " breakable props, ", enemies, " enemies in ", waves, " waves");
}

const eng::Template* LevelPrefabSticher::CorridorTemplateFor(const eng::Vec2& direction) const {
  const int slot = DirectionSlot(direction);
  return slot < 0 ? nullptr : _directionCorridorDict[static_cast<size_t>(slot)];
}

std::string LevelPrefabSticher::SpawnedRoomName(const eng::Template& t, const RoomTreeNode& node) {
  // A main room at level 2 made from a template called Hall becomes "Hall - main  ;2 , 2".
  // GameManager receives this name when the hero enters the room.
  return t.Name() + (node.mainBranch ? " - main  ;" : " - secondary  ;") + std::to_string(node.globalBranchLevel) +
         " , " + std::to_string(node.localBranchLevel);
}

// Opens a doorway by removing the pieces listed for that exit. The room must be the spawned copy,
// not the template that node.roomPrefab points to. An index out of range, such as -1 for no exit,
// does nothing.
void LevelPrefabSticher::RemoveExitPieces(RoomPrefab& room, int exitIndex) {
  if (exitIndex < 0 || exitIndex >= static_cast<int>(room.exits.size())) return;
  for (const eng::ObjectRef<eng::SceneObject>& piece : room.exits[static_cast<size_t>(exitIndex)].objectsToDelete)
    if (eng::SceneObject* o = piece.Get()) Remove(*o);
}

// Turns levelTree into scene objects. BuildLevel passes true for new rooms throughout;
// RespawnLevel passes false, which reuses living rooms, makes only the missing ones and leaves the
// repeat counts alone. Rooms and corridors must exist before the navigation bake, and the bake
// must come before the props that sample it.
void LevelPrefabSticher::SpawnLevel(bool reinstantiateRooms) {
  // 1. Committed counters of the special kinds follow the rooms actually placed.
  if (reinstantiateRooms) CommitRepeatCounters();

  // 2. Corridor template per direction (duplicates are reported by CheckSettings; the first wins).
  _directionCorridorDict.fill(nullptr);
  for (const CorridorPrefab& c : corridorPrefabs) {
    const int slot = DirectionSlot(c.direction);
    // An unknown direction has no slot and is skipped.
    if (slot >= 0 && !_directionCorridorDict[static_cast<size_t>(slot)]) _directionCorridorDict[static_cast<size_t>(slot)] = c.prefab.Get();
  }

  // 3. Prop templates are copied straight from their files (see MakeProp).
  // 4. The level's pool of four barriers.
  const LevelGroup* group = GetLevelGroup();
  MakeBlockerPool(group);

  // Corridors are always made anew; a second spawn must not leave the first one's behind.
  CleanSpawnedCorridors();

  // 5. Rooms, each with the corridors to its children.
  eng::Transform& root = GetTransform();
  for (RoomTreeNode& node : levelTree) {
    if (!node.roomPrefab || !node.roomPrefab->SourceTemplate()) continue;
    const eng::Template& t = *node.roomPrefab->SourceTemplate();
    RoomPrefab* room = node.spawnedRoom.Get();
    // With reinstantiateRooms false, a room that has disappeared is still made again.
    if (reinstantiateRooms || !room) {
      if (room) Remove(room->Owner());
      eng::SceneObject& object = eng::Instantiate(t, &root);
      room = object.GetComponent<RoomPrefab>();
      if (!room) {
        eng::Log::Error("LevelPrefabSticher: \"", t.Path(), "\" has no RoomPrefab on its root object");
        Remove(object);
        continue;
      }
      // The copy is told which template it came from.
      room->SetSourceTemplate(&t);
    }
    eng::SceneObject& object = room->Owner();
    // Name, position and rotation are set on reused rooms as well, so a changed tree is followed
    // without making the room again.
    object.SetName(SpawnedRoomName(t, node));
    object.GetTransform().SetLocalPosition({node.position.x, node.globalHeight, node.position.y});
    // The double remainder brings negative turns into 0 to 3: -1 % 4 is -1, plus 4 is 3, so one
    // turn back equals three turns forward.
    object.GetTransform().SetLocalRotation(RoomPrefab::RoomExit::rotationsByQuarters[static_cast<size_t>(((node.rotation % 4) + 4) % 4)]);
    node.spawnedRoom = room;
    node.spawnedCorrdiors.clear();

    for (const int32_t childIndex : node.childNodes) {
      const RoomTreeNode& child = levelTree[static_cast<size_t>(childIndex)];
      // The exit is read from the template and turned by the node's rotation, which gives the
      // direction the corridor takes in the level.
      const eng::Vec2 direction = node.roomPrefab->exits[static_cast<size_t>(child.parentExitIndex)].RotatedDirection(node.rotation);
      RemoveExitPieces(*room, child.parentExitIndex);
      const eng::Template* corridorTemplate = CorridorTemplateFor(direction);
      if (!corridorTemplate) {
        eng::Log::Error("LevelPrefabSticher: no corridor template for the exit direction [", direction.x, ", ",
                        direction.y, "]");
        continue;
      }
      eng::SceneObject& corridor = eng::Instantiate(*corridorTemplate, &root);
      corridor.SetName("Corridor");
      const eng::Vec2 a = DoorwayPoint(node, child.parentExitIndex);
      const eng::Vec2 b = DoorwayPoint(child, child.localExitIndex);
      // ConnectRoom put both doorways at the same height, so the child's end gives the height of
      // the whole corridor.
      const float y = child.globalHeight + child.roomPrefab->exits[static_cast<size_t>(child.localExitIndex)].position.y;
      // Places the corridor halfway between the doorways: ends at x = 5 and x = 9 put it at 7.
      corridor.GetTransform().SetLocalPosition({(a.x + b.x) / 2, y, (a.y + b.y) / 2});
      // The record carries only the direction and the instance; its template reference stays
      // empty. The node's list serves props and minimap, the level's list serves removal, and both
      // refer to the same object.
      CorridorPrefab record(direction, eng::TemplateRef());
      record.instance = &corridor;
      node.spawnedCorrdiors.push_back(record);
      spawnedCorridors.push_back(record);
    }

    // The doorway that faces the parent opens too; exits without a corridor keep their walls.
    if (node.localExitIndex >= 0) RemoveExitPieces(*room, node.localExitIndex);
  }
  // Runs once the rooms and corridors hang under this object, which is the one handed to the swap.
  SwapMaterials(group);

  // 6. One bake over every surface: the rooms ask, corridors are gathered with them.
  for (RoomTreeNode& node : levelTree)
    if (RoomPrefab* room = node.spawnedRoom.Get())
      if (eng::NavMeshSurface* surface = room->GetComponent<eng::NavMeshSurface>()) surface->BuildNavMesh();

  // 7.
  SpawnBreakables();
  // Comes after SpawnBreakables because these props also keep their distance from the breakable
  // ones.
  SpawnRoomProps();
}

// Puts the hero on walkable ground near the centre of the starting room. It returns false and
// moves nothing without a hero or a spawned starting room, as after a layout-only generation.
bool LevelPrefabSticher::PlacePlayer(eng::Transform* hero) {
  if (!hero || levelTree.empty() || !levelTree[0].spawnedRoom) return false;
  const RoomTreeNode& start = levelTree[0];
  const eng::Vec3 centre = start.spawnedRoom->GetTransform().Position();
  // The search reaches as far as the room's shorter side: for a 10 by 6 room it is 6 units.
  const float range = std::min(start.roomPrefab->size.x, start.roomPrefab->size.y);
  eng::NavMeshHit hit;
  if (eng::NavMesh::SamplePosition(centre, hit, range)) {
    hero->SetPosition(hit.position);
  } else {
    // No walkable ground near the centre: the room's centre is still inside its walls.
    eng::Log::Warning("LevelPrefabSticher: no navigation mesh near the starting room; the hero stands at its centre");
    hero->SetPosition(centre);
  }
  hero->SetRotation(eng::Quat(1, 0, 0, 0));
  return true;
}

// Does a complete rebuild in a single call. The old time scale is saved first and restored in the
// last line, so an early return added in between would leave the game in slow motion.
void LevelPrefabSticher::GenerateReadyToPlayDungeon() {
  oldTimeScale = eng::Time::TimeScale();
  eng::Time::SetTimeScale(kRebuildTimeScale);
  // Must be cleared, or Update would stay in its countdown branch and start another rebuild.
  bossRoomFinish = false;
  // Active barriers are stopped before their objects are removed with the old level.
  ReleaseBlockers();
  LevelGenWithIteration(500);
  ResetMinimapRooms();
  // False after a failed generation and also with layoutOnly, which has a tree but no spawned
  // rooms; only the failure is logged as an error.
  if (!levelTree.empty() && levelTree[0].spawnedRoom) {
    // Rooms wake when the hero enters them.
    for (RoomTreeNode& node : levelTree)
      if (RoomPrefab* room = node.spawnedRoom.Get()) room->SetEnabled(false);
    GameManager* manager = GameManager::Instance();
    PlacePlayer(manager ? manager->PlayerTransform() : nullptr);
  } else if (!layoutOnly) {
    eng::Log::Error("LevelPrefabSticher: no level was built; the hero stays where it is");
  }
  // The window is absent when no popup manager existed at the time it was asked for.
  if (Bravik::UI::PopupWindow* loading = loadingWindow.Get()) loading->Hide();
  loadingWindow.Reset();
  ShowEnterPopup();
  eng::Time::SetTimeScale(oldTimeScale);
}

// ---------------------------------------------------------------------------------------------
// Maintenance

void LevelPrefabSticher::AddTutorialRoom(int index) {
  // Extends the tree by one chosen room joined to the last one, so repeated calls lay out a chain.
  // Only the tree changes here; RespawnLevel can turn it into scene objects.
  if (index < 0 || index >= static_cast<int>(tutorialRooms.size())) {
    eng::Log::Error("AddTutorialRoom: no tutorial room ", index, " (there are ", tutorialRooms.size(), ")");
    return;
  }
  const RoomPrefab* room = RoomOf(tutorialRooms[index]);
  if (!room) {
    eng::Log::Error("AddTutorialRoom: \"", tutorialRooms[index].Path(), "\" has no RoomPrefab on its root object");
    return;
  }
  // The first room becomes the root, unrotated; there is nothing to join it to yet.
  if (levelTree.empty()) {
    levelTree.push_back(MakeRootNode(room, 0));
    return;
  }
  const int last = static_cast<int>(levelTree.size()) - 1;
  // Read before ConnectRoom, which may move the nodes in memory as the tree grows. The chain's
  // rooms are numbered 0, 1, 2 and so on.
  const int32_t previousLevel = levelTree[last].globalBranchLevel;
  RoomTreeNode* node = ConnectRoom(room, last);
  if (!node) {
    eng::Log::Warning("AddTutorialRoom: \"", tutorialRooms[index].Path(), "\" fits no free exit of the last room");
    return;
  }
  node->mainBranch = true;
  node->globalBranchLevel = previousLevel + 1;
}

void LevelPrefabSticher::ClearLevelTree() {
  // Objects first, then the nodes: once the tree is empty, its rooms could no longer be found.
  CleanSpawnedObjects();
  levelTree.clear();
}

// Renews corridors, barriers and props around the existing rooms without drawing a new layout.
// Enemies are not spawned again.
void LevelPrefabSticher::RespawnLevel() {
  CleanSpawnedCorridors();
  // Reused rooms would otherwise keep the props of the last spawn beside the new ones.
  for (auto* props : {&breakableObjects, &roomProps}) {
    for (const eng::Ref<eng::SceneObject>& o : *props)
      if (eng::SceneObject* prop = o.Get()) Remove(*prop);
    props->clear();
  }
  // False keeps the living rooms with their waves, so the props were removed by hand above; they
  // do not disappear with a room.
  SpawnLevel(false);
  InitializeMinimap();
  ResetMinimapRooms();
}

// ---------------------------------------------------------------------------------------------
// Population

const LevelPrefabSticher::LevelGroup* LevelPrefabSticher::GetLevelGroup() const {
  // The bounds are inclusive and the first matching group wins. Levels no group covers use the
  // last one: with groups for 1 to 5 and 6 to 10, level 14 gets the second. Null means there are
  // no groups at all, and callers must allow for it.
  for (const LevelGroup& g : levelGroups)
    if (dungeonLevel >= g.levelsMinMax.x && dungeonLevel <= g.levelsMinMax.y) return &g;
  return levelGroups.empty() ? nullptr : &levelGroups.back();
}

// Replaces the barriers of the previous level, whether in use or not, with fresh ones that wait
// switched off until SealRoom takes them.
void LevelPrefabSticher::MakeBlockerPool(const LevelGroup* group) {
  for (auto* list : {&activeLevelBlockers, &inactiveLevelBlockers}) {
    for (const eng::Ref<ExitBlocker>& b : *list)
      if (ExitBlocker* blocker = b.Get()) Remove(blocker->Owner());
    list->clear();
  }
  const eng::Template* t = group && group->exitBlockerPrefab ? group->exitBlockerPrefab.Get() : defaultExitBlockerPrefab.Get();
  // Without any barrier template the pool stays empty, and SealRoom then leaves the doorways open.
  if (!t) return;
  for (int i = 0; i < kBlockersPerLevel; ++i) {
    eng::SceneObject& object = eng::Instantiate(*t, &GetTransform());
    object.SetActive(false);
    ExitBlocker* blocker = object.GetComponent<ExitBlocker>();
    if (!blocker) {
      eng::Log::Error("LevelPrefabSticher: the exit blocker \"", t->Path(), "\" has no ExitBlocker on its root object");
      Remove(object);
      // One template without the component means every copy lacks it, so no further copies are
      // tried.
      return;
    }
    inactiveLevelBlockers.emplace_back(blocker);
  }
}

void LevelPrefabSticher::SwapMaterials(const LevelGroup* group) {
  if (!group || swapMaterials.empty() || group->dungeonMaterialSwaps.empty()) return;
  // The two lists are paired by index, so each swap material needs a partner. Extra entries in the
  // group are ignored.
  if (group->dungeonMaterialSwaps.size() < swapMaterials.size()) {
    eng::Log::Error("LevelPrefabSticher: level group \"", group->name, "\" has ", group->dungeonMaterialSwaps.size(),
                    " material swaps for ", swapMaterials.size(), " swap materials");
    return;
  }
  // An empty slot leaves a null pointer at its index, which keeps the remaining pairs lined up.
  std::vector<std::shared_ptr<eng::Material>> from(swapMaterials.size()), to(swapMaterials.size());
  for (size_t k = 0; k < swapMaterials.size(); ++k) {
    if (swapMaterials[k]) from[k] = eng::Material::Shared(swapMaterials[k].Get());
    if (group->dungeonMaterialSwaps[k]) to[k] = eng::Material::Shared(group->dungeonMaterialSwaps[k].Get());
  }
  SwapSharedMaterials(Owner(), from, to);
}

// Makes one random breakable prop at a world position under the given parent and records it in
// breakableObjects. The template list must not be empty; SpawnBreakables checks that. Null means
// the drawn slot had no template, and the caller does not count the try as a prop.
eng::SceneObject* LevelPrefabSticher::MakeProp(const eng::Vec3& point, eng::Transform& parent) {
  const eng::TemplateRef& ref = breakableObjectPrefabs[static_cast<size_t>(
      eng::Random::Range(0, static_cast<int32_t>(breakableObjectPrefabs.size())))];
  // The draw of one of three prepared copies is kept so that a seed places the same props.
  (void)eng::Random::Range(0, 3);
  if (!ref) return nullptr;
  // The upper bound is exclusive, so props are turned by whole degrees from 0 to 359.
  const float yaw = static_cast<float>(eng::Random::Range(0, 360));
  eng::SceneObject& prop = eng::Instantiate(*ref.Get(), point, eng::Math::AngleAxis(yaw, eng::Vec3(0, 1, 0)), &parent);
  prop.SetActive(true);
  breakableObjects.emplace_back(&prop);
  return &prop;
}

void LevelPrefabSticher::SpawnBreakables() {
  // The + 1 makes the configured maximum reachable: {2, 5} gives 2 to 5 props.
  int roomCount = eng::Random::Range(breakableObjectInRoomsMinMax.x, breakableObjectInRoomsMinMax.y + 1);
  int corridorCount = eng::Random::Range(breakableObjectInCorridorsMinMax.x, breakableObjectInCorridorsMinMax.y + 1);
  if (roomCount < 1 && corridorCount < 1) return;
  // Only forgets the references; removing props that still stand is up to CleanSpawnedObjects and
  // RespawnLevel.
  breakableObjects.clear();
  if (breakableObjectPrefabs.empty()) {
    eng::Log::Error("LevelPrefabSticher: breakable props are asked for but breakableObjectPrefabs is empty");
    return;
  }
  // Distances are compared as squares, which saves the square roots in the nested checks below.
  const float minSq = minDistanceBetweenBreakableObjects * minDistanceBetweenBreakableObjects;
  // Each prop placed joins breakableObjects at once, so the next one is checked against it as
  // well. Props that no longer exist are passed over.
  auto farFromProps = [&](const eng::Vec3& p) {
    for (const eng::Ref<eng::SceneObject>& o : breakableObjects)
      if (const eng::SceneObject* prop = o.Get())
        if (glm::dot(prop->GetTransform().Position() - p, prop->GetTransform().Position() - p) <= minSq) return false;
    return true;
  };

  // These lists point into levelTree and its nodes, which is possible because the tree does not
  // change while props are placed.
  std::vector<const RoomTreeNode*> rooms;
  std::vector<const CorridorPrefab*> corridors;
  for (const RoomTreeNode& node : levelTree) {
    if (const RoomPrefab* room = node.spawnedRoom.Get(); room && room->roomType == RoomPrefab::RoomType::normal)
      rooms.push_back(&node);
    for (const CorridorPrefab& c : node.spawnedCorrdiors) corridors.push_back(&c);
  }

  const float d = breakableObjectInRoomsDistance;
  int t = 0;
  while (roomCount > 0 && !rooms.empty()) {
    const RoomTreeNode& node = *rooms[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(rooms.size())))];
    // Chooses one of the four walls: a draw of 0.6 gives 2.4, so side 2, the one with the lowest
    // x.
    const int side = static_cast<int>(std::floor(4 * eng::Random::Value()));
    const Rect& r = node.roomRect;
    eng::Vec2 flat(0);
    bool onBorder = true;
    switch (side) {
      // Props stand along the walls at distance d. In a room from x = 0 to 10 with d = 1, x lies
      // between 1 and 9, and y is one unit inside the edge.
      case 0: flat = {eng::Random::Range(r.x + d, r.x + r.width - d), r.y + d}; break;
      case 1: flat = {eng::Random::Range(r.x + d, r.x + r.width - d), r.y + r.height - d}; break;
      case 2: flat = {r.x + d, eng::Random::Range(r.y + d, r.y + r.height - d)}; break;
      case 3: flat = {r.x + r.width - d, eng::Random::Range(r.y + d, r.y + r.height - d)}; break;
      default: onBorder = false; break;  // a fraction of exactly 1
    }
    // Footprints are relative to the level's origin, while navigation and scene objects use world
    // coordinates, hence the transform.
    const eng::Vec3 point = onBorder ? GetTransform().TransformPoint({flat.x, node.globalHeight, flat.y}) : eng::Vec3(0);
    ++t;
    RoomPrefab& room = *node.spawnedRoom.Get();
    bool clearOfDoors = true;
    for (const RoomPrefab::RoomExit& exit : room.exits) {
      const eng::Vec3 e = room.GetTransform().TransformPoint(exit.position);
      // Keeps props from standing in the way just inside a doorway. Every exit counts, even one
      // without a corridor.
      if (glm::dot(e - point, e - point) <= kDoorwayClearance * kDoorwayClearance) clearOfDoors = false;
    }
    if (clearOfDoors) {
      eng::NavMeshHit hit;
      // The prop goes to the sampled point on the navigation mesh, so the distance to other props
      // is measured from there and not from the drawn point.
      if (eng::NavMesh::SamplePosition(point, hit, 0.3f) && farFromProps(hit.position)) {
        if (MakeProp(hit.position, room.GetTransform())) --roomCount;
      }
    }
    // The tries are shared by all rooms, so cramped rooms end the search with fewer props instead
    // of looping forever.
    if (t > kPropTries - 1) {
      eng::Log::Warning("Could not place all breakable objects in rooms");
      break;
    }
  }

  const float dc = breakableObjectInCorridorsDistance;
  const float sx = corridorSizes.x, sy = corridorSizes.y;
  int u = 0;
  while (u < kPropTries && corridorCount > 0 && !corridors.empty()) {
    const CorridorPrefab& c = *corridors[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(corridors.size())))];
    const float sign = eng::Random::Value() > 0.5f ? -1.f : 1.f;
    // Along its own direction the prop may stand anywhere but the last dc at each end; across it,
    // the prop goes to one side or the other. With corridorSizes.x and y both 4, dc 0.5 and
    // direction (1, 0), ox lies between -1.5 and 1.5 and oz is 0.5 or -0.5.
    const float ox = c.direction.x != 0 ? eng::Random::Range(dc - sx / 2, sx / 2 - dc) : sign * (sy * 0.25f - dc);
    const float oz = c.direction.y != 0 ? eng::Random::Range(dc - sy / 2, sy / 2 - dc) : sign * (sx * 0.25f - dc);
    // Counted before the checks, so a corridor that no longer exists uses up a try and the loop is
    // sure to end.
    ++u;
    eng::SceneObject* corridor = c.instance.Get();
    if (!corridor) continue;
    const eng::Vec3 point = corridor->GetTransform().Position() + eng::Vec3(ox, 0, oz);
    // Unlike room props, corridor props take the computed point as it is, without sampling the
    // navigation mesh.
    if (farFromProps(point) && MakeProp(point, corridor->GetTransform())) --corridorCount;
  }
  if (corridorCount > 0 && u >= kPropTries) eng::Log::Warning("Could not place all breakable objects in corridors");
}

// Scatters the level group's other props over the floor of ordinary rooms. It keeps them away from
// doorways, from breakable props and from each other. It uses the navigation mesh, so it must run
// after the bake.
void LevelPrefabSticher::SpawnRoomProps() {
  roomProps.clear();
  const LevelGroup* group = GetLevelGroup();
  if (!group) return;
  std::vector<const RoomTreeNode*> rooms;
  // Starts at 1 to leave the starting room empty. The check against _normal leaves out rooms that
  // were placed only as special ones.
  for (size_t i = 1; i < levelTree.size(); ++i)
    if (levelTree[i].spawnedRoom && std::find(_normal.begin(), _normal.end(), levelTree[i].roomPrefab) != _normal.end())
      rooms.push_back(&levelTree[i]);
  const float minSq = minDistanceBetweenBreakableObjects * minDistanceBetweenBreakableObjects;
  auto farFrom = [&](const std::vector<eng::Ref<eng::SceneObject>>& props, const eng::Vec3& p) {
    for (const eng::Ref<eng::SceneObject>& o : props)
      if (const eng::SceneObject* prop = o.Get())
        if (glm::dot(prop->GetTransform().Position() - p, prop->GetTransform().Position() - p) <= minSq) return false;
    return true;
  };

  for (const PropGroup& kind : group->propGroups) {
    if (dungeonLevel < kind.levelMinMax.x || dungeonLevel > kind.levelMinMax.y || kind.prefabs.empty()) continue;
    int count = eng::Random::Range(kind.countMinMax.x, kind.countMinMax.y + 1);
    const float c = kind.clearance;
    // The prop's own clearance is added to the doorway distance: a clearance of 2 keeps it more
    // than 5 units away, compared as 25.
    const float doorSq = (kDoorwayClearance + c) * (kDoorwayClearance + c);
    // The counter rises in the loop header, so each continue below counts as a try and the limit
    // is reached even if no room is suitable.
    for (int tries = 0; count > 0 && !rooms.empty(); ++tries) {
      if (tries >= kPropTries) {
        eng::Log::Warning("LevelPrefabSticher: could not place every \"", kind.name, "\" in the rooms");
        break;
      }
      const RoomTreeNode& node = *rooms[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(rooms.size())))];
      const Rect& r = node.roomRect;
      // After taking the clearance off both sides there would be no room left to draw from: a
      // clearance of 2 needs sides longer than 4.
      if (r.width <= 2 * c || r.height <= 2 * c) continue;
      const eng::Vec3 point = GetTransform().TransformPoint(
          {eng::Random::Range(r.x + c, r.x + r.width - c), node.globalHeight, eng::Random::Range(r.y + c, r.y + r.height - c)});
      RoomPrefab& room = *node.spawnedRoom.Get();
      bool clearOfDoors = true;
      for (const RoomPrefab::RoomExit& exit : room.exits) {
        const eng::Vec3 e = room.GetTransform().TransformPoint(exit.position);
        if (glm::dot(e - point, e - point) <= doorSq) clearOfDoors = false;
      }
      eng::NavMeshHit hit;
      if (!clearOfDoors || !eng::NavMesh::SamplePosition(point, hit, 0.3f)) continue;
      if (!farFrom(breakableObjects, hit.position) || !farFrom(roomProps, hit.position)) continue;
      const eng::Template* t = kind.prefabs[static_cast<size_t>(
          eng::Random::Range(0, static_cast<int32_t>(kind.prefabs.size())))].Get();
      if (!t) continue;
      // Quarter turns only, 0, 90, 180 or 270 degrees, so these props stay in line with the walls.
      const float yaw = static_cast<float>(eng::Random::Range(0, 4) * 90);
      eng::SceneObject& prop = eng::Instantiate(*t, hit.position, eng::Math::AngleAxis(yaw, eng::Vec3(0, 1, 0)), &room.GetTransform());
      prop.SetActive(true);
      roomProps.emplace_back(&prop);
      --count;
    }
  }
}

// Fills each room's waves ahead of time, with every enemy switched off. SpawnNextWave on the room
// brings them in later.
void LevelPrefabSticher::SpawnEnemies() {
  const LevelGroup* group = GetLevelGroup();
  for (RoomTreeNode& node : levelTree) {
    RoomPrefab* room = node.spawnedRoom.Get();
    // Rooms that already have waves keep them, and a maxEnemies of 0 or less means a room without
    // enemies.
    if (!room || !room->waves.empty() || room->maxEnemies <= 0) continue;
    int waveCount = 1;
    const Vector2Int groupWaves = group ? group->wavesMinMax : Vector2Int{1, 1};
    // Room and group settings are merged by taking the larger of each bound. Room {1, 2} with
    // group {2, 3} gives Range(2, 4), so 2 or 3 waves. If neither setting calls for two or more,
    // there is a single wave.
    if (room->wavesCountMinMax.y >= 2 || groupWaves.x >= 2)
      waveCount = eng::Random::Range(std::max(room->wavesCountMinMax.x, groupWaves.x),
                                     std::max(room->wavesCountMinMax.y + 1, groupWaves.y + 1));
    for (int w = 0; w < waveCount; ++w) {
      RoomPrefab::EnemyWave wave;
      float budget = eng::Random::Range(room->enemiesBudgetMinMax.x, room->enemiesBudgetMinMax.y);
      int placed = 0;
      bool complete = false;
      for (int picks = 0; picks < kPicksPerWave; ++picks) {
        // Built anew for each pick, because the budget has shrunk. A cost must be strictly below
        // the budget: with 5 to spend and a cost of 2, the budget goes 5, 3, 1, which buys two
        // enemies and then ends the wave.
        std::vector<const EnemyGroup*> affordable;
        if (group)
          for (const EnemyGroup& kind : group->enemyGroups)
            if (kind.cost < budget && dungeonLevel >= kind.levelMinMax.x && dungeonLevel <= kind.levelMinMax.y &&
                !kind.prefabs.empty())
              affordable.push_back(&kind);
        // This also applies when there is no level group or nothing was affordable from the start;
        // the wave is then recorded without enemies.
        if (affordable.empty()) {
          complete = true;  // the budget is spent
          break;
        }
        const EnemyGroup& kind = *affordable[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(affordable.size())))];
        eng::NavMeshHit hit;
        bool found = false;
        // Each try takes a random point of the footprint and accepts walkable ground within 10
        // units, so several tries are seldom needed in an open room.
        for (int tries = 0; tries < kSpotTries && !found; ++tries) {
          const Rect& r = node.roomRect;
          const float x = eng::Random::Range(r.x, r.x + r.width);
          const float z = eng::Random::Range(r.y, r.y + r.height);
          found = eng::NavMesh::SamplePosition(GetTransform().TransformPoint({x, node.globalHeight, z}), hit, 10);
        }
        if (!found) {
          eng::Log::Error("Failed to find suitable position");
        } else if (const eng::Template* t =
                       kind.prefabs[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(kind.prefabs.size())))].Get()) {
          eng::SceneObject& enemy = eng::Instantiate(*t, &room->GetTransform());
          if (auto* c = RoomPrefab::CharacterOf(&enemy)) {
            wave.spawnedEnemyCharacters.emplace_back(&enemy);
            _spawnedCharacters.emplace_back(c);
            // Characters leave the room's hierarchy with their world position kept, so they do not
            // depend on the room object. CleanSpawnedObjects finds them through _spawnedCharacters
            // instead.
            enemy.GetTransform().SetParent(nullptr, true);
          } else {
            wave.spawnedEnemyGameObjects.emplace_back(&enemy);
          }
          // An agent has to be moved with Warp, which also tells the navigation system of its new
          // place; setting only the transform could leave the two apart.
          if (auto* agent = enemy.GetComponent<eng::NavMeshAgent>())
            agent->Warp(hit.position);
          else
            enemy.GetTransform().SetPosition(hit.position);
          enemy.SetActive(false);
          ++placed;
          budget -= kind.cost;
        }
        // Reaching the room's limit completes the wave even if budget is left over.
        if (placed >= room->maxEnemies) {
          complete = true;
          break;
        }
      }
      if (!complete) {
        eng::Log::Error("Could not place all enemies in room ", room->Owner().Name());
        continue;
      }
      room->waves.push_back(std::move(wave));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Play

eng::Vec3 LevelPrefabSticher::LocalPoint(const eng::Vec3& world) const { return GetTransform().InverseTransformPoint(world); }

// Returns the first room whose footprint contains p, or -1. A positive m shrinks the footprint and
// a negative one enlarges it: for x from 0 to 10, m = 0.5 accepts 0.5 to 9.5 and m = -0.25 accepts
// -0.25 to 10.25.
int32_t LevelPrefabSticher::RoomAt(const eng::Vec2& p, float m) const {
  for (size_t i = 0; i < levelTree.size(); ++i) {
    const Rect& r = levelTree[i].roomRect;
    if (r.x + m <= p.x && p.x <= r.x + r.width - m && r.y + m <= p.y && p.y <= r.y + r.height - m)
      return static_cast<int32_t>(i);
  }
  return -1;
}

void LevelPrefabSticher::Update() {
  // While the delay after an end or boss room runs, the room logic rests. The return below also
  // matters in the frame of the rebuild, since BossRoomFinished has by then replaced the tree.
  if (bossRoomFinish) {
    bossRoomTimer += eng::Time::DeltaTime();
    if (bossRoomTimer > bossRoomGenDelay) BossRoomFinished();
    return;
  }
  GameManager* manager = GameManager::Instance();
  eng::Transform* hero = manager ? manager->PlayerTransform() : nullptr;
  if (!hero || levelTree.empty()) return;

  // 1.
  const eng::Vec3 p = LocalPoint(hero->Position());
  // Moving the pivot instead of the map keeps the hero's point of the map in place. A hero at (10,
  // 5) on a map of 100 by 50 gives the pivot (0.1, 0.1).
  if (eng::RectTransform* area = mapArea.Get(); area && maxDimensions.x > 0 && maxDimensions.y > 0)
    area->SetPivot({p.x / maxDimensions.x, p.z / maxDimensions.y});

  // 2. Inside a room every footprint counts 0.25 larger; from a corridor the hero must be 0.5 in.
  const int32_t node = RoomAt({p.x, p.z}, currentlyClearingRoom >= 0 ? -0.25f : 0.5f);

  // 3.
  if (node != previousRoom) {
    // The room being left is put to sleep before the new one wakes. The range check guards against
    // an index that no longer fits the tree.
    if (previousRoom >= 0 && previousRoom < static_cast<int32_t>(levelTree.size()))
      if (RoomPrefab* previous = levelTree[static_cast<size_t>(previousRoom)].spawnedRoom.Get()) previous->SetEnabled(false);
    if (node >= 0) {
      if (RoomPrefab* room = levelTree[static_cast<size_t>(node)].spawnedRoom.Get()) {
        // The room is enabled before its event is raised, so that listeners find it running.
        room->SetEnabled(true);
        eng::Log::Info("Entering room ", room->Owner().Name());
        room->enterEvent.Invoke();
        ShowRoomPopup(*room);
      }
    } else if (previousRoom >= 0 && previousRoom < static_cast<int32_t>(levelTree.size())) {
      // The exit event belongs to stepping out into a corridor; passing straight from one
      // footprint into another raises only the enter event.
      if (RoomPrefab* previous = levelTree[static_cast<size_t>(previousRoom)].spawnedRoom.Get()) {
        eng::Log::Info("Leaving room ", previous->Owner().Name());
        previous->exitEvent.Invoke();
      }
    }
  }

  // 4.
  if (node != currentlyClearingRoom) {
    // EnterRoom runs before the minimap update, which hides the map panel while the room is not
    // cleared.
    if (node >= 0) EnterRoom(node);
    currentlyClearingRoom = node;
    RecalcMinimapRoomStates(node);
  }

  // 5. A next wave starts as soon as the current one is dead.
  if (currentlyClearingRoom >= 0) {
    RoomTreeNode& current = levelTree[static_cast<size_t>(currentlyClearingRoom)];
    RoomPrefab* room = current.spawnedRoom.Get();
    // The order of the conditions matters: SpawnNextWave is called only when the current wave is
    // dead, and a false result means no wave was left, so the room is cleared.
    if (room && !current.cleared && room->AllDead() && !room->SpawnNextWave()) {
      // Set before the minimap update, which shows the map again only for a cleared room.
      current.cleared = true;
      ReleaseBlockers();
      RecalcMinimapRoomStates(currentlyClearingRoom);
      eng::Log::Info(room->Owner().Name(), " has been cleared");
      room->clearEvent.Invoke();
      if (room->roomType == RoomPrefab::RoomType::endroom || room->roomType == RoomPrefab::RoomType::boss)
        StartBossRoomFinishProcess();
    }
  }

  // 6.
  previousRoom = node;
}

// Starts the fight in a room that is not yet cleared: the first wave, then the barriers, then the
// event. Later waves are started by Update. A cleared room can be entered again without any of
// this.
void LevelPrefabSticher::EnterRoom(int32_t index) {
  RoomTreeNode& node = levelTree[static_cast<size_t>(index)];
  RoomPrefab* room = node.spawnedRoom.Get();
  if (!room || node.cleared) return;
  const std::string& name = room->Owner().Name();
  if (room->NoEnemies()) eng::Log::Info("Room ", name, " has been cleared.");
  eng::Log::Info(name, " has been entered and is not cleared.");
  room->SpawnNextWave();
  SealRoom(node);
  if (OnEnterRoom.HasSubscribers()) OnEnterRoom.Invoke(*room);
}

// Puts a barrier in every doorway that has a corridor. An exit still listed as free leads nowhere
// and keeps its wall, so it needs none.
void LevelPrefabSticher::SealRoom(RoomTreeNode& node) {
  RoomPrefab& room = *node.spawnedRoom.Get();
  for (size_t e = 0; e < node.roomPrefab->exits.size(); ++e) {
    if (std::find(node.freeExitsIndexes.begin(), node.freeExitsIndexes.end(), static_cast<int32_t>(e)) !=
        node.freeExitsIndexes.end())
      continue;
    // The pool holds four barriers; further doorways stay open.
    while (!inactiveLevelBlockers.empty() && !inactiveLevelBlockers.back()) inactiveLevelBlockers.pop_back();
    if (inactiveLevelBlockers.empty()) {
      eng::Log::Warning("LevelPrefabSticher: room ", room.Owner().Name(), " has more connected exits than the ",
                        kBlockersPerLevel, " barriers of a level");
      return;
    }
    // Barriers that no longer exist were dropped from the end of the list above, so this one can
    // be used.
    ExitBlocker* blocker = inactiveLevelBlockers.back().Get();
    inactiveLevelBlockers.pop_back();
    activeLevelBlockers.emplace_back(blocker);
    blocker->BlockerStart();
    const RoomPrefab::RoomExit& exit = room.exits[e];
    // Turns the barrier to the doorway's direction in the level. A direction that matches none of
    // the four known ones leaves it unturned.
    const eng::Quat* q = RoomPrefab::RoomExit::RotationByDirection(exit.RotatedDirection(node.rotation));
    blocker->GetTransform().SetPositionAndRotation(room.GetTransform().TransformPoint(exit.position),
                                                   q ? *q : eng::Quat(1, 0, 0, 0));
  }
}

// Stops the active barriers and returns them to the pool for the next room. Barriers destroyed in
// the meantime are dropped. With none active it does nothing, so it may be called at any time.
void LevelPrefabSticher::ReleaseBlockers() {
  for (const eng::Ref<ExitBlocker>& b : activeLevelBlockers)
    if (ExitBlocker* blocker = b.Get()) {
      blocker->BlockerStop();
      inactiveLevelBlockers.emplace_back(blocker);
    }
  activeLevelBlockers.clear();
}

// Only end and boss rooms announce themselves, each with its own texts but with shared popup
// types. An empty list on either side means no popup, since nothing could be drawn from it.
void LevelPrefabSticher::ShowRoomPopup(const RoomPrefab& room) {
  const std::vector<std::string>* texts = nullptr;
  if (room.roomType == RoomPrefab::RoomType::endroom) texts = &endRoomPopupTexts;
  if (room.roomType == RoomPrefab::RoomType::boss) texts = &bossPopupTexts;
  if (!texts || bossPopupTypes.empty() || texts->empty()) return;
  const Bravik::UI::PopupTypes type =
      bossPopupTypes[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(bossPopupTypes.size())))];
  const std::string& text = (*texts)[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(texts->size())))];
  if (auto* popups = Bravik::UI::PopupManager::Instance()) popups->ShowPopup(type, text, false, bossPopupTime);
}

void LevelPrefabSticher::ShowEnterPopup() {
  if (auto* popups = Bravik::UI::PopupManager::Instance())
    popups->ShowPopup(enterPopupType, enterPopupText + std::to_string(dungeonLevel), false, enterPopupDuration);
}

// Opens the loading window and starts the countdown in Update. After bossRoomGenDelay seconds of
// game time BossRoomFinished runs, and its rebuild closes the window and clears the flag.
void LevelPrefabSticher::StartBossRoomFinishProcess() {
  bossRoomTimer = 0;
  bossRoomFinish = true;
  if (auto* popups = Bravik::UI::PopupManager::Instance())
    loadingWindow = popups->ShowPopup(loadingScreenType, loadingScreenText, true, 1);
}

void LevelPrefabSticher::BossRoomFinished() {
  // Raised before the rebuild, because quotas, level groups and the enter popup all read
  // dungeonLevel.
  dungeonLevel += 1;
  eng::Log::Info("LevelPrefabSticher: building dungeon level ", dungeonLevel);
  GenerateReadyToPlayDungeon();
  // Listeners are told only after the next level has been generated and the hero moved.
  if (OnBossRoomFinished.HasSubscribers()) OnBossRoomFinished.Invoke();
  if (GameManager* manager = GameManager::Instance()) manager->BossRoomFinished();
}

// ---------------------------------------------------------------------------------------------
// Minimap

void LevelPrefabSticher::RoomTreeNode::SetState(RoomState s) {
  // Brings the room's minimap images in line with the new state. Without an image only the state
  // itself is recorded, so RecalcMinimapRoomStates still works when there is no map.
  eng::Image* image = minimapImage.Get();
  if (image) {
    auto corridors = [&](bool on) {
      for (const eng::Ref<eng::SceneObject>& c : corridorsMinimapImages)
        if (eng::SceneObject* o = c.Get()) o->SetActive(on);
    };
    switch (s) {
      case RoomState::unknown:
        image->Owner().SetActive(false);
        corridors(false);
        break;
      case RoomState::explored:
        // The colour order is fixed by InitializeMinimap: 0 for known, 1 for explored, 2 for
        // current.
        if (colors) image->SetColor((*colors)[1]);
        image->Owner().SetActive(true);
        // A room that was current already shows its corridors, so they need switching on only when
        // it comes from another state.
        if (state != RoomState::current) corridors(true);
        break;
      // A room that is merely known appears without its corridors; they are switched on when the
      // hero gets there.
      case RoomState::known:
        if (colors) image->SetColor((*colors)[0]);
        image->Owner().SetActive(true);
        break;
      case RoomState::current:
        if (colors) image->SetColor((*colors)[2]);
        image->Owner().SetActive(true);
        corridors(true);
        break;
    }
  }
  state = s;
}

// Rebuilds the map images from the tree. It relies on the spawned rooms for icons and on the
// spawned corridors for positions, so it runs after SpawnLevel. The images are made active here,
// and ResetMinimapRooms is what hides them until rooms are discovered.
void LevelPrefabSticher::InitializeMinimap() {
  eng::RectTransform* area = mapArea.Get();
  if (!area) return;
  // Goes through a copy of the child list, because the children are being destroyed during the
  // loop.
  for (eng::Transform* child : std::vector<eng::Transform*>(area->GetTransform().Children())) {
    child->Owner().SetActive(false);
    eng::Engine::Instance().Destroy(child->Owner());
  }
  area->SetSizeDelta(maxDimensions * minimapResolution);
  // One colour array is shared by all nodes and lives as long as any of them refers to it.
  auto colorArray = std::make_shared<const std::array<eng::Color, 3>>(
      std::array<eng::Color, 3>{knownRoomColor, exploredRoomColor, currentRoomColor});
  const eng::Template* roomImage = roomImagePrefab.Get();
  const eng::Template* corridorImage = corrdiorImagePrefab.Get();
  for (RoomTreeNode& node : levelTree) {
    node.colors = colorArray;
    node.minimapImage.Reset();
    node.corridorsMinimapImages.clear();
    RoomPrefab* room = node.spawnedRoom.Get();
    if (room) eng::Log::Info(room->Owner().Name());
    if (roomImage) {
      eng::SceneObject& object = eng::Instantiate(*roomImage, &area->GetTransform());
      object.SetActive(true);
      node.minimapImage = object.GetComponent<eng::Image>();
      // The icon is expected on the first child of the room image; that child is hidden when the
      // room has no icon.
      if (eng::Transform* iconHolder = object.GetTransform().ChildCount() ? object.GetTransform().GetChild(0) : nullptr) {
        eng::Image* icon = iconHolder->Owner().GetComponent<eng::Image>();
        if (room && !room->icon.Empty() && icon) {
          icon->SetSprite(room->icon);
          // Icons stay upright on a map that is turned.
          iconHolder->SetLocalEulerAngles({0, 0, -area->GetTransform().EulerAngles().z});
        } else {
          iconHolder->Owner().SetActive(false);
        }
      }
      if (auto* rect = object.GetComponent<eng::RectTransform>()) {
        // The map uses the plan's units times minimapResolution: at 4, a 10 by 6 room is drawn 40
        // by 24, and a centre at (12, 0) lands at (48, 0).
        rect->SetSizeDelta(eng::Vec2(node.roomRect.width, node.roomRect.height) * minimapResolution);
        rect->SetAnchoredPosition(node.position * minimapResolution);
      }
    }
    if (!corridorImage) continue;
    for (size_t i = 0; i < node.spawnedCorrdiors.size() && i < node.childNodes.size(); ++i) {
      eng::SceneObject& object = eng::Instantiate(*corridorImage, &area->GetTransform());
      node.corridorsMinimapImages.emplace_back(&object);
      object.SetActive(true);
      const RoomTreeNode& child = levelTree[static_cast<size_t>(node.childNodes[i])];
      const eng::Vec2 d = node.roomPrefab->exits[static_cast<size_t>(child.parentExitIndex)].RotatedDirection(node.rotation);
      // Across its direction a corridor is drawn with corridorSizes.z, along it with x or y. For
      // direction (1, 0) with x = 4 and z = 2, the image is 4 wide and 2 high before scaling.
      const float w = minimapResolution * (d.x == 0 ? corridorSizes.z : corridorSizes.x);
      const float h = minimapResolution * (d.y == 0 ? corridorSizes.z : corridorSizes.y);
      if (auto* rect = object.GetComponent<eng::RectTransform>()) {
        rect->SetSizeDelta({w, h});
        eng::Vec3 local(0);
        if (const eng::SceneObject* corridor = node.spawnedCorrdiors[i].instance.Get())
          local = LocalPoint(corridor->GetTransform().Position());
        rect->SetAnchoredPosition(eng::Vec2(local.x, local.z) * minimapResolution);
      }
    }
  }
}

// Hides every room and forgets the last current one, so the map starts blank. The image references
// have to be in place first.
void LevelPrefabSticher::ResetMinimapRooms() {
  for (RoomTreeNode& node : levelTree) node.SetState(RoomState::unknown);
  previousCurrentNode = -1;
}

// Updates the map when the hero changes rooms or clears one. currentNode may be -1 for a corridor;
// the room just left then becomes explored and no room is current.
void LevelPrefabSticher::RecalcMinimapRoomStates(int32_t currentNode) {
  const RoomTreeNode* current =
      currentNode >= 0 && currentNode < static_cast<int32_t>(levelTree.size()) ? &levelTree[static_cast<size_t>(currentNode)] : nullptr;
  // The panel that holds the map is hidden during a fight and shown in corridors and cleared
  // rooms.
  if (eng::RectTransform* area = mapArea.Get())
    if (eng::Transform* panel = area->GetTransform().Parent()) panel->Owner().SetActive(!current || current->cleared);
  // A repeated call for the same room, as when it is cleared, skips this step, so the room is not
  // marked explored while the hero is still in it.
  if (currentNode != previousCurrentNode) {
    if (previousCurrentNode >= 0 && previousCurrentNode < static_cast<int32_t>(levelTree.size()))
      levelTree[static_cast<size_t>(previousCurrentNode)].SetState(RoomState::explored);
    previousCurrentNode = currentNode;
  }
  if (!current) return;
  RoomTreeNode& node = levelTree[static_cast<size_t>(currentNode)];
  if (node.parentNode >= 0) {
    RoomTreeNode& parent = levelTree[static_cast<size_t>(node.parentNode)];
    // Only unknown neighbours are raised to known, so rooms already explored keep their state and
    // colour.
    if (parent.State() == RoomState::unknown) parent.SetState(RoomState::known);
  }
  node.SetState(RoomState::current);
  // Together with the parent above, the children are all the rooms joined to this one, so the map
  // reveals one step ahead.
  for (const int32_t c : node.childNodes) {
    RoomTreeNode& child = levelTree[static_cast<size_t>(c)];
    if (child.State() == RoomState::unknown) child.SetState(RoomState::known);
  }
}

}  // namespace LevelGeneration
