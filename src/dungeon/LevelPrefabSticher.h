// The dungeon generator of a play scene: builds the layout of a level as a tree of rooms made
// from room templates, joined exit to exit across a fixed corridor gap, with one main branch,
// secondary branches hanging from it and special rooms placed by quota. Attempts build only the
// abstract tree (no scene objects); LevelGenWithIteration repeats them until one passes and then
// hands the layout to the level-building step.
//
// All layout work is in the generator's local plane: a plane position (x, y) has world z as its
// second component; heights (world y) are kept apart. Every draw comes from eng::Random's game
// stream, in a fixed order, so one seed gives one layout.
//
// Building a level turns the accepted layout into scene objects under the generator's object:
// one room instance per node, one corridor per connection, door plugs of used exits removed,
// then one navigation bake over every surface. The hero is then put into the starting room.
//
// One per play scene, reached through Instance() (set when the component is created).
#pragma once

#include "audio/records/AudioData.h"
#include "dungeon/ExitBlocker.h"
#include "dungeon/Rect.h"
#include "dungeon/RoomPrefab.h"
#include "dungeon/RoomPrototypes.h"
#include "dungeon/Vector2Int.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupTypes.h"

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace Bravik::FightSystem {
class Character;
}
namespace Bravik::UI {
class PopupWindow;
}

namespace LevelGeneration {

enum class SpecialRoomBranchPlacement : int32_t {
  both = 0,
  main = 1,
  secondary = 2,
  branch_end_normal = 3,
  branch_end_everyNthLevel = 4,
};

class LevelPrefabSticher final : public eng::Component {
 public:
  enum class RoomState : int32_t { unknown = 0, explored = 1, known = 2, current = 3 };

  // Result codes of one GenerateLevelTree attempt.
  static constexpr int kAccepted = 0;
  static constexpr int kQuotaNotMet = 1;        // a special room kind still has rooms to place
  static constexpr int kNoRoomAttached = 2;     // no room was attached within 50 tries
  static constexpr int kNoBranchParent = 3;     // no main-branch room can carry a secondary branch
  static constexpr int kCorridorBlocked = 4;    // a corridor crosses a room or another corridor
  static constexpr int kTooLarge = 10;          // room pivots spread wider than maxDimensions
  static constexpr int kTriesPerPosition = 50;

  // The corridor template for one exit direction; as a record of a built level, also the
  // corridor placed for a parent exit of that direction.
  class CorridorPrefab {
   public:
    CorridorPrefab() = default;
    CorridorPrefab(const eng::Vec2& direction, eng::TemplateRef prefab) : direction(direction), prefab(std::move(prefab)) {}
    eng::Vec2 direction{0};
    eng::TemplateRef prefab;
    eng::Ref<eng::SceneObject> instance;  // run time: the placed corridor
    ENG_FIELDS(direction, prefab)
  };

  // A kind of special room with its placement rules.
  class SpecialRoom {
   public:
    std::string name;                                   // label for the designers
    std::vector<eng::TemplateRef> roomPrefabs;          // interchangeable templates of this kind
    Vector2Int countMinMax;                             // rooms per level, both ends included
    SpecialRoomBranchPlacement placement = SpecialRoomBranchPlacement::both;
    // Level rhythm N of the two branch-end placements: with N > 0 the every-Nth-level kind
    // stands on levels that are multiples of N and the normal branch-end kind on the others;
    // any negative value allows either kind on every level. 0 is not valid.
    int32_t everyNthLevel = -1;
    int32_t minDistanceFromStart = 0;                   // lowest main-branch position index
    bool minimizeRepeating = false;                     // pick the least used template

    // --- run time, overwritten by every attempt
    int32_t remainingCount = 0;          // rooms of the kind still to place
    int32_t remainingPossibleRooms = 0;  // positions still open for it
    float chance = 0;                    // its probability at the current position
    float chanceSum = 0;                 // lower end of its interval in the current draw
    // --- committed and pending use counts per template (minimizeRepeating kinds only)
    std::vector<int32_t> repeatCounters;
    std::vector<int32_t> newRepeatCounters;

    // Whether a branch-end kind may stand on this level (other placements: always).
    bool LevelConditionHolds(int32_t dungeonLevel) const;
    // The quota drawn for one attempt (draws only when the level allows the kind).
    int32_t DrawQuota(int32_t dungeonLevel) const;

    ENG_FIELDS(name, roomPrefabs, countMinMax, placement, everyNthLevel, minDistanceFromStart, minimizeRepeating)
  };

  // One enemy kind of a level range.
  class EnemyGroup {
   public:
    std::string name;
    std::vector<eng::TemplateRef> prefabs;  // interchangeable templates; one drawn per enemy
    float cost = 0;                         // budget taken by one enemy
    Vector2Int levelMinMax;                 // dungeon levels, both ends included
    ENG_RANGES({"cost", eng::Positive()})
    ENG_FIELDS(name, prefabs, cost, levelMinMax)
  };

  // Props a level range scatters over the rooms drawn from normalRooms (never the starting
  // room): chests, traps and their switches.
  class PropGroup {
   public:
    std::string name;
    std::vector<eng::TemplateRef> prefabs;  // interchangeable templates; one drawn per prop
    Vector2Int countMinMax;                 // props of this kind per level, both ends included
    Vector2Int levelMinMax;                 // dungeon levels, both ends included
    // Units the prop reaches from its pivot (a rail's half length): it stays this far inside the
    // room's border and this much farther than a breakable from every doorway.
    float clearance = 1;
    ENG_RANGES({"clearance", eng::AtLeast(0)})
    ENG_FIELDS(name, prefabs, countMinMax, levelMinMax, clearance)
  };

  // Settings for a range of dungeon levels.
  class LevelGroup {
   public:
    std::string name;
    Vector2Int levelsMinMax;  // both ends included
    // Replacement for the material at the same index of swapMaterials; empty: no swap there.
    std::vector<eng::AssetRef<eng::Material>> dungeonMaterialSwaps;
    eng::TemplateRef exitBlockerPrefab;  // none: the generator's defaultExitBlockerPrefab
    std::vector<EnemyGroup> enemyGroups;
    Vector2Int wavesMinMax{1, 1};  // both ends included
    std::vector<PropGroup> propGroups;
    ENG_FIELDS(name, levelsMinMax, dungeonMaterialSwaps, exitBlockerPrefab, enemyGroups, wavesMinMax, propGroups)
  };

  // One placed room of a layout.
  class RoomTreeNode {
   public:
    const RoomPrefab* roomPrefab = nullptr;  // the template placed here (the generator's copy)
    // Index in the same layout of the room this one hangs from; -1 for the starting room.
    // Nodes are values in a list, so the link is an index rather than a pointer.
    int32_t parentNode = -1;
    int32_t localExitIndex = -1;             // this room's exit that faces the parent
    int32_t parentExitIndex = -1;            // the parent's exit used for this room
    std::vector<int32_t> childNodes;         // indexes of the rooms hanging from this one
    std::vector<int32_t> freeExitsIndexes;   // exits without a corridor, ascending at creation
    int32_t rotation = 0;                    // quarter turns, 0..3
    eng::Vec2 position{0};                   // plane position of the pivot
    Rect roomRect;                           // footprint in the plane
    bool mainBranch = false;
    bool finalNodeInBranch = false;
    int32_t globalBranchLevel = 0;           // position on the main branch (of the hanging room for secondaries)
    int32_t localBranchLevel = 0;            // position within its own branch, from 0
    float globalHeight = 0;                  // world height of the pivot
    bool cleared = false;                    // run time: the hero cleared it
    eng::Ref<RoomPrefab> spawnedRoom;        // the room's instance in the scene, once built
    std::vector<CorridorPrefab> spawnedCorrdiors;  // corridors to this room's children, once built
    std::vector<eng::Ref<eng::SceneObject>> corridorsMinimapImages;  // in childNodes order
    eng::Ref<eng::Image> minimapImage;
    // [known, explored, current]: one array shared by every node of a level.
    std::shared_ptr<const std::array<eng::Color, 3>> colors;

    RoomState State() const { return state; }
    // Stores the state and shows, hides and colours the node's minimap images to match.
    void SetState(RoomState s);

   private:
    RoomState state = RoomState::unknown;
  };

  using LevelTree = std::vector<RoomTreeNode>;

  // How the last LevelGenWithIteration ended.
  enum class GenerationOutcome { none, generated, fallback, failed };

  static LevelPrefabSticher* Instance() { return _instance; }

  ~LevelPrefabSticher() override;
  void Awake() override;
  // Tells the game manager the dungeon started, forwards the room events to it, and with
  // regenerateOnStart builds the first level.
  void Start() override;
  void OnDestroy() override;
  // Start is still to build the first level: a dungeonLevel set now is the level it builds.
  bool StartBuildPending() const { return regenerateOnStart && !_startRan; }

  // --- authored settings
  int32_t dungeonLevel = 0;                   // current level; raised by 1 at the end of each level
  bool regenerateOnStart = false;
  eng::Vec2 maxDimensions{0};                 // largest spread of room pivots along x and z
  Vector2Int mainBranchLengthMinMax;          // upper bound excluded
  Vector2Int secondaryBranchesCountMinMax;    // upper bound excluded
  Vector2Int secondaryBranchLengthMinMax;     // upper bound excluded
  float bossRoomGenDelay = 3;                 // seconds
  std::vector<eng::TemplateRef> normalRooms;
  std::vector<eng::TemplateRef> startingRooms;
  std::vector<SpecialRoom> specialRooms;      // in the order of the quota, chance and interval steps
  std::vector<CorridorPrefab> corridorPrefabs;
  // x: gap between two exits facing along x (corridor length); y: the gap along z; z: width.
  eng::Vec3 corridorSizes{0};
  // Wave spawn animation (each wave start copies these into RoomPrefab's shared settings).
  eng::TemplateRef travelSpawnEffect, unitSpawnEffect;
  eng::Vec2 spawnTravelTimeMinMax{0.3f, 0.7f};  // seconds
  float spawnDelay = 0.2f;                      // seconds
  float spawnEffectHeight = 0.3f;               // units
  AudioData mainSpawnAudio, individualSpawnAudio;
  std::vector<LevelGroup> levelGroups;
  // Breakable props: counts both ends included; distances in units.
  Vector2Int breakableObjectInRoomsMinMax;
  float breakableObjectInRoomsDistance = 1;      // from the room's border
  Vector2Int breakableObjectInCorridorsMinMax;
  float breakableObjectInCorridorsDistance = 1;
  float minDistanceBetweenBreakableObjects = 5;
  std::vector<eng::TemplateRef> breakableObjectPrefabs;
  std::vector<eng::AssetRef<eng::Material>> swapMaterials;
  eng::TemplateRef defaultExitBlockerPrefab;
  // Minimap.
  eng::ObjectRef<eng::RectTransform> mapArea;  // parent of the images; its parent is the panel
  eng::TemplateRef roomImagePrefab;            // its first child shows the room's icon
  eng::TemplateRef corrdiorImagePrefab;
  float minimapResolution = 1;                 // UI units per world unit
  eng::Color exploredRoomColor{0.45f, 0.45f, 0.5f, 1}, knownRoomColor{0.25f, 0.25f, 0.3f, 1},
      currentRoomColor{0.95f, 0.85f, 0.4f, 1};
  // Popups.
  std::vector<Bravik::UI::PopupTypes> bossPopupTypes;
  std::vector<std::string> bossPopupTexts, endRoomPopupTexts;
  float bossPopupTime = 0;  // seconds
  Bravik::UI::PopupTypes loadingScreenType = Bravik::UI::PopupTypes::disabled;
  std::string loadingScreenText;
  Bravik::UI::PopupTypes enterPopupType = Bravik::UI::PopupTypes::disabled;
  std::string enterPopupText;
  float enterPopupDuration = 0;  // seconds
  std::vector<eng::TemplateRef> tutorialRooms;

  ENG_FIELDS(dungeonLevel, regenerateOnStart, maxDimensions, mainBranchLengthMinMax, secondaryBranchesCountMinMax,
             secondaryBranchLengthMinMax, bossRoomGenDelay, normalRooms, startingRooms, specialRooms, corridorPrefabs,
             corridorSizes, travelSpawnEffect, unitSpawnEffect, spawnTravelTimeMinMax, spawnDelay, spawnEffectHeight,
             mainSpawnAudio, individualSpawnAudio, levelGroups, breakableObjectInRoomsMinMax,
             breakableObjectInRoomsDistance, breakableObjectInCorridorsMinMax, breakableObjectInCorridorsDistance,
             minDistanceBetweenBreakableObjects, breakableObjectPrefabs, swapMaterials, defaultExitBlockerPrefab,
             mapArea, roomImagePrefab, corrdiorImagePrefab, minimapResolution, exploredRoomColor, knownRoomColor,
             currentRoomColor, bossPopupTypes, bossPopupTexts, endRoomPopupTexts, bossPopupTime, loadingScreenType,
             loadingScreenText, enterPopupType, enterPopupText, enterPopupDuration, tutorialRooms)

  // --- run time
  LevelTree levelTree;                        // the current layout; [0] is the starting room
  std::vector<LevelTree> discardedTrees;      // complete layouts rejected only for their size
  std::vector<CorridorPrefab> spawnedCorridors;  // every corridor of the built level
  // Rooms under the hero: indexes into levelTree, -1 for none.
  int32_t currentlyClearingRoom = -1;
  int32_t previousCurrentNode = -1;
  int32_t previousRoom = -1;
  bool bossRoomFinish = false;
  float bossRoomTimer = 0;
  eng::Ref<Bravik::UI::PopupWindow> loadingWindow;
  float oldTimeScale = 1;
  std::vector<eng::Ref<eng::SceneObject>> breakableObjects;  // props of the current level
  std::vector<eng::Ref<eng::SceneObject>> roomProps;         // the level group's chests and traps
  std::vector<eng::Ref<ExitBlocker>> activeLevelBlockers, inactiveLevelBlockers;
  std::vector<eng::Ref<Bravik::FightSystem::Character>> _spawnedCharacters;
  // Layout only: LevelGenWithIteration stops after the layout and places nothing (tools,
  // benchmarks and layout tests that run thousands of levels without frames).
  bool layoutOnly = false;

  eng::Event<> OnLevelGenerated;
  eng::Event<RoomPrefab&> OnEnterRoom;
  eng::Event<> OnBossRoomFinished;

  // --- layout
  // Generates until an attempt passes or maxIterations attempts failed; a level that only
  // exceeds maxDimensions is the fallback. On success or fallback the level is built and
  // OnLevelGenerated raised.
  void LevelGenWithIteration(int maxIterations);
  // One attempt; returns one of the codes above.
  int GenerateLevelTree();
  // Sets remainingPossibleRooms and chance of one kind for the next position; false when it has
  // no open position.
  bool FillRemainingValidRoomCount(SpecialRoom& roomPlacement, int mainBranchLength,
                                   const std::vector<int>& secondaryBranches);
  // Attaches the template to a free exit of node `parent` when one fits; the new node (valid
  // until levelTree grows again) or null.
  RoomTreeNode* ConnectRoom(const RoomPrefab* candidatePrefab, int parent);
  Rect GetRectFromPosition(const RoomPrefab& room, const eng::Vec2& position, int rotation) const;
  eng::Vec2 GetPositionFromConnectedExits(const RoomPrefab& candidate, const RoomTreeNode& parent, int candidateExitNode,
                                          int parentExitNode, int candidateRotation) const;
  Rect GetRectFromConnectedExits(const RoomPrefab& candidate, const RoomTreeNode& parent, int candidateExitNode,
                                 int parentExitNode, int candidateRotation) const;
  // True when the rectangle overlaps no footprint of the current layout.
  bool CheckRoomCollisions(const Rect& candidateRect) const;
  // The corridor test of an attempt over the current levelTree: kCorridorBlocked when a
  // corridor crosses a footprint or another corridor, else kAccepted.
  int CorridorTest();
  // The special-room draw of one try: walks the candidate kinds (indexes into specialRooms, each
  // with its chanceSum and chance set) with the value v in [0, total chance]; every kind whose
  // interval holds v is taken in turn and draws its template, so the later of two kinds sharing
  // a boundary wins. Returns the winner's template (null when none holds v) and its index.
  const RoomPrefab* TakeSpecialRoom(const std::vector<size_t>& candidates, float v, int& taken);
  // The doorway point of a node's exit in the plane.
  eng::Vec2 DoorwayPoint(const RoomTreeNode& node, int exitIndex) const;
  // Maintenance: appends element `index` of tutorialRooms to a hand-built layout.
  void AddTutorialRoom(int index);
  // Maintenance: removes the spawned level and empties levelTree.
  void ClearLevelTree();
  // Maintenance: rebuilds the scene objects of the current layout, reusing the room instances
  // (and the enemy waves they hold), then redraws the minimap.
  void RespawnLevel();

  // --- level building: turns the accepted levelTree into scene objects.
  // Removes the built level: corridors and rooms are switched off at once (so that a bake in
  // the same frame no longer sees them) and destroyed at the end of the frame.
  void CleanSpawnedObjects();
  // Destroys the corridors of spawnedCorridors (switched off at once) and empties the lists.
  void CleanSpawnedCorridors();
  // Builds the accepted layout: commits the template counters, SpawnLevel(true), SpawnEnemies().
  void BuildLevel();
  // Places rooms and corridors for levelTree, removes the door plugs of used exits and asks for
  // the navigation bake. With reinstantiateRooms false, rooms already spawned are reused.
  void SpawnLevel(bool reinstantiateRooms);
  // Fills every room without authored waves with generated ones from the level group's enemy
  // kinds; every enemy starts switched off.
  void SpawnEnemies();
  // The first level group whose range holds dungeonLevel, else the last; null with none.
  const LevelGroup* GetLevelGroup() const;
  // Scatters breakable props along room borders (away from doorways) and in corridors.
  void SpawnBreakables();
  // Places the level group's prop kinds for this level inside normal rooms, away from doorways
  // and from every other prop; after the breakables.
  void SpawnRoomProps();

  // --- play
  // Watches the hero: entering, sealing, waves, clearing and the end of the level.
  void Update() override;
  void StartBossRoomFinishProcess();
  void BossRoomFinished();
  // The first node whose footprint, grown by -margin on each side, holds the plane point; -1.
  int32_t RoomAt(const eng::Vec2& p, float margin) const;

  // --- minimap
  void InitializeMinimap();
  void ResetMinimapRooms();
  // Reveals the node (index, or -1), its parent and children; hides the panel while the hero
  // fights in a room that is not cleared.
  void RecalcMinimapRoomStates(int32_t currentNode);
  // Full regeneration at a time scale of 0.05: layout, level, hero into the starting room.
  void GenerateReadyToPlayDungeon();
  // Moves the hero onto the navigation mesh near the starting room (within the smaller side of
  // its footprint), facing forward; without mesh there, onto the room's centre. False (nothing
  // moved) when there is no hero or no built starting room. GenerateReadyToPlayDungeon passes
  // GameManager's player transform.
  bool PlacePlayer(eng::Transform* hero);
  // The corridor template for an exit direction (null when none is configured).
  const eng::Template* CorridorTemplateFor(const eng::Vec2& direction) const;
  // The level's name of a placed room: template name, branch and positions.
  static std::string SpawnedRoomName(const eng::Template& t, const RoomTreeNode& node);

  // --- settings
  // Reads the room templates of every list and checks the settings; logs each problem and
  // returns false when generation cannot run. Call after changing the settings in code.
  bool Prepare();
  // Problems of the settings, each "/field/...: problem". With checkRooms, the layout problems
  // of the rooms named are listed too (the content check reports those with the room's file).
  std::vector<std::string> CheckSettings(bool checkRooms = true);
  // The generator's copy of a room template (null when it has no RoomPrefab on its root).
  const RoomPrefab* RoomOf(const eng::TemplateRef& t) { return _prototypes.Get(t.Get()); }

  // --- diagnostics of the last LevelGenWithIteration
  GenerationOutcome LastOutcome() const { return _lastOutcome; }
  int LastAttempts() const { return _lastAttempts; }
  // How many attempts ended with each code (index = code, 0..10).
  const std::array<int, 11>& LastResultCounts() const { return _lastResultCounts; }

 private:
  struct Joint {
    int candidateExit, parentExit, rotation;
  };

  void ResetRepeatCounters(bool keepCommitted);
  void EnterRoom(int32_t node);
  void SealRoom(RoomTreeNode& node);
  void ReleaseBlockers();
  void ShowRoomPopup(const RoomPrefab& room);
  void ShowEnterPopup();
  void MakeBlockerPool(const LevelGroup* group);
  void SwapMaterials(const LevelGroup* group);
  eng::SceneObject* MakeProp(const eng::Vec3& point, eng::Transform& parent);
  void CommitRepeatCounters();
  void AnnounceLevel();
  void RemoveExitPieces(RoomPrefab& room, int exitIndex);
  void ForwardEnterRoom(RoomPrefab& room);
  void ForwardLevelGenerated();
  const RoomPrefab* PickSpecialTemplate(size_t kind);
  bool CandidateAt(const SpecialRoom& kind, bool onMainBranch, int k, int last) const;
  void ResolveList(const std::vector<eng::TemplateRef>& refs, std::vector<const RoomPrefab*>& out);
  RoomTreeNode MakeRootNode(const RoomPrefab* room, int rotation) const;

  static LevelPrefabSticher* _instance;

  RoomPrototypes _prototypes;
  std::vector<const RoomPrefab*> _normal, _starting, _tutorial;
  std::vector<std::vector<const RoomPrefab*>> _special;
  bool _prepared = false;

  // Scratch lists reused between attempts.
  std::vector<Joint> _joints;
  std::vector<size_t> _candidateKinds;
  std::vector<int32_t> _branchParents;
  std::vector<Rect> _corridorRects;

  // Corridor template per exit direction, rebuilt at every spawn: +x, -x, +z, -z.
  std::array<const eng::Template*, 4> _directionCorridorDict{};
  // Layout planes used by the minimap: "position in the generator's space".
  eng::Vec3 LocalPoint(const eng::Vec3& world) const;
  bool _forwarding = false;
  bool _startRan = false;

  GenerationOutcome _lastOutcome = GenerationOutcome::none;
  int _lastAttempts = 0;
  std::array<int, 11> _lastResultCounts{};
};

}  // namespace LevelGeneration
