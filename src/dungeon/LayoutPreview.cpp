/*
 * Generates a dungeon layout without placing the level and draws it as coloured boxes under this
 * object. Start and the two keys all lead to Generate, which clears the old drawing, builds a new
 * generator, seeds the random stream and runs the generation. Draw then turns the resulting room
 * tree into slabs and strips while gathering their bounds, which FrameCamera uses to place the
 * camera. The legend is written last, on success and failure alike.
 */
#include "dungeon/LayoutPreview.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace LevelGeneration {
namespace {

using eng::Vec2;
using eng::Vec3;

constexpr const char* kDefaultGenerator = "dungeon/generator.json";

bool Contains(const std::string& text, const char* word) {
  // Only the text is lower-cased, so `word` must be passed in lower case.
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(word) != std::string::npos;
}

bool Lists(const std::vector<eng::TemplateRef>& refs, const eng::Template* t) {
  return std::any_of(refs.begin(), refs.end(), [t](const eng::TemplateRef& r) { return r.Get() == t; });
}

eng::MeshRenderer& AddBox(eng::SceneObject& parent, const char* name, const Vec3& localPosition, const Vec3& size,
                          const eng::Color& color, int32_t mesh = eng::MeshRenderer::Box) {
  eng::SceneObject& o = parent.GetScene()->CreateObject(name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(localPosition);
  eng::MeshRenderer& r = o.AddComponent<eng::MeshRenderer>();
  r._mesh = mesh;
  r._size = size;
  r._color = color;
  r._castShadows = false;  // flat slabs seen from above read better without shadows
  return r;
}

}  // namespace

LayoutPreview::RoomKind LayoutPreview::KindOf(const LevelPrefabSticher& generator, size_t node) {
  // Tested first, so the first node is drawn as the start whatever its room type is, and its
  // prefab is not read. Every other node must have one.
  if (node == 0) return RoomKind::start;
  const RoomPrefab& room = *generator.levelTree[node].roomPrefab;
  if (room.roomType == RoomPrefab::RoomType::boss) return RoomKind::boss;
  if (room.roomType == RoomPrefab::RoomType::endroom) return RoomKind::end;
  const eng::Template* t = room.SourceTemplate();
  // Treasure and statue rooms are ordinary rooms by type; only their special kind tells them apart.
  for (const LevelPrefabSticher::SpecialRoom& kind : generator.specialRooms) {
    // A special kind whose name holds neither word does not end the search; a later kind may list
    // the same template.
    if (!Lists(kind.roomPrefabs, t)) continue;
    if (Contains(kind.name, "treasure")) return RoomKind::treasure;
    if (Contains(kind.name, "statue")) return RoomKind::statue;
  }
  // The tutorial list reuses ordinary rooms; only a room found nowhere else is a tutorial room.
  if (Lists(generator.tutorialRooms, t) && !Lists(generator.normalRooms, t) && !Lists(generator.startingRooms, t))
    return RoomKind::tutorial;
  return RoomKind::normal;
}

eng::Color LayoutPreview::ColorOf(RoomKind kind) {
  switch (kind) {
    case RoomKind::start: return {0.30f, 0.80f, 0.38f, 1};
    case RoomKind::end: return {0.28f, 0.52f, 0.95f, 1};
    case RoomKind::boss: return {0.90f, 0.22f, 0.20f, 1};
    case RoomKind::treasure: return {0.98f, 0.80f, 0.22f, 1};
    case RoomKind::statue: return {0.68f, 0.42f, 0.90f, 1};
    case RoomKind::tutorial: return {0.25f, 0.80f, 0.80f, 1};
    case RoomKind::normal:
    default: return {0.62f, 0.60f, 0.56f, 1};
  }
}

const char* LayoutPreview::NameOf(RoomKind kind) {
  // Indexed by the enumerator's value, so the order must match RoomKind. A new kind also needs a
  // larger kKindCount and a colour in ColorOf.
  static constexpr std::array<const char*, kKindCount> names{"start", "normal", "end", "boss", "treasure", "statue",
                                                             "tutorial"};
  const size_t i = static_cast<size_t>(kind);
  return i < names.size() ? names[i] : "normal";
}

void LayoutPreview::Start() {
  if (!_generator) {
    eng::TemplateRef fallback;
    fallback.Set(kDefaultGenerator, eng::Assets::LoadTemplate(kDefaultGenerator));
    _generator = fallback;
  }
  // The first drawing shows the run's own seed, so `--seed S` previews what `--dump-layout --seed S` prints.
  Generate(eng::Random::LastSeed(), std::max(_level, 0));
}

void LayoutPreview::Update() {
  if (eng::Input::GetKeyDown(eng::Key::R)) Regenerate();
  if (eng::Input::GetKeyDown(eng::Key::N)) NextLevel();
}

void LayoutPreview::Regenerate() {
  // The seed is drawn before Generate re-seeds the same stream with it.
  Generate(static_cast<uint32_t>(eng::Random::Range(1, std::numeric_limits<int32_t>::max())), _currentLevel);
}

void LayoutPreview::NextLevel() {
  // Counts on from the last level tried, even if it failed: after a failure at level 4 this tries
  // 5, while Regenerate tries 4 again.
  Generate(static_cast<uint32_t>(eng::Random::Range(1, std::numeric_limits<int32_t>::max())), _currentLevel + 1);
}

bool LayoutPreview::Generate(uint32_t seed, int32_t level) {
  Clear();
  _seed = seed;
  _currentLevel = level;
  // Assumed until a layout exists, so a missing template or generator component also ends as a
  // failure in the legend and the return value.
  _failed = true;
  // A fresh generator per drawing, so the layout depends on the seed and level only (as the dump does).
  if (_generatorObject) eng::Engine::Instance().DestroyImmediate(*_generatorObject);
  _sticher = nullptr;
  if (_generator) {
    eng::SceneObject& o = eng::Instantiate(*_generator.Get(), &GetTransform());
    _generatorObject = &o;
    _sticher = o.GetComponent<LevelPrefabSticher>();
    if (!_sticher) eng::Log::Error(Name(), ": the generator template has no LevelPrefabSticher on its root");
  } else {
    eng::Log::Error(Name(), ": no generator template");
  }
  if (_sticher) {
    // The preview reads the layout only: no level is placed, now or at the generator's start.
    _sticher->regenerateOnStart = false;
    _sticher->layoutOnly = true;
    _sticher->dungeonLevel = level;
    // Seeded right before generating, so random numbers used while the generator was being created
    // cannot change the layout.
    eng::Random::Seed(seed);
    _sticher->LevelGenWithIteration(std::max(_iterations, 1));
    // A fallback layout counts as success. The empty-tree test keeps Draw from framing the camera
    // on bounds that no room has set.
    _failed = _sticher->LastOutcome() == LevelPrefabSticher::GenerationOutcome::failed || _sticher->levelTree.empty();
    if (!_failed) Draw();
  }
  // Must follow Draw, which counts the slabs and strips printed here.
  UpdateLegend();
  return !_failed;
}

void LayoutPreview::Clear() {
  // The slabs, strips and marker are children of the drawing and go with it.
  if (_drawing) eng::Engine::Instance().DestroyImmediate(*_drawing);
  _drawing = nullptr;
  _marker = nullptr;
  _slabs = _strips = 0;
}

void LayoutPreview::Draw() {
  const LevelPrefabSticher& g = *_sticher;
  const LevelPrefabSticher::LevelTree& tree = g.levelTree;
  eng::SceneObject& drawing = Owner().GetScene()->CreateObject("Drawing", &GetTransform());
  _drawing = &drawing;

  const float slab = std::max(_slabHeight, 0.01f);
  // Zero or less means half the generator's corridor depth, but at least 0.5: a corridorSizes.z of
  // 4 gives strips 2 wide.
  const float corridorWidth = _corridorWidth > 0 ? _corridorWidth : std::max(g.corridorSizes.z * 0.5f, 0.5f);
  // Starts inside out, so the first room sets both corners.
  Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  float top = std::numeric_limits<float>::lowest();

  for (size_t i = 0; i < tree.size(); ++i) {
    const LevelPrefabSticher::RoomTreeNode& n = tree[i];
    const Rect& r = n.roomRect;
    const Vec2 c = r.center();
    // The slab's top is the room's floor height; rooms are drawn slightly short of their footprint
    // so that touching neighbours stay apart.
    const Vec3 size(std::max(r.width - 0.3f, 0.1f), slab, std::max(r.height - 0.3f, 0.1f));
    // The layout's second axis becomes local z. Boxes are placed by their centre: a floor at
    // height 3 with a 0.5 slab puts the centre at 2.75 and the top at 3.
    AddBox(drawing, "Room", {c.x, n.globalHeight - slab * 0.5f, c.y}, size, ColorOf(KindOf(g, i)));
    ++_slabs;
    lo = glm::min(lo, Vec2(r.xMin(), r.yMin()));
    hi = glm::max(hi, Vec2(r.xMax(), r.yMax()));
    top = std::max(top, n.globalHeight);
    if (i == 0) {
      // About a third of the shorter side: a 10 by 8 room gets a marker 2.8 across, standing on
      // the slab.
      const float d = std::max(std::min(r.width, r.height) * 0.35f, 0.5f);
      _marker = &AddBox(drawing, "StartMarker", {c.x, n.globalHeight + slab * 0.5f, c.y}, {d, slab, d},
                        {1, 1, 1, 1}, eng::MeshRenderer::Cylinder)
                     .Owner();
    }
  }

  for (size_t i = 0; i < tree.size(); ++i)
    for (const int32_t child : tree[i].childNodes) {
      const LevelPrefabSticher::RoomTreeNode& ch = tree[child];
      // Both indices come from the child's node: parentExitIndex picks the doorway on the parent,
      // localExitIndex the one on the child.
      const Vec2 from = g.DoorwayPoint(tree[i], ch.parentExitIndex);
      const Vec2 to = g.DoorwayPoint(ch, ch.localExitIndex);
      const Vec2 mid = (from + to) * 0.5f;
      const Vec2 d = to - from;
      // Strips stay level even between floors of different height: floors at 0 and 2 give 1. With
      // a 0.5 slab the strip's top then lies 0.25 below that.
      const float height = (tree[i].globalHeight + ch.globalHeight) * 0.5f;
      // A little lower than the floors so that the strip reads as joining, not covering, the doorways.
      eng::MeshRenderer& strip = AddBox(drawing, "Corridor", {mid.x, height - slab * 0.75f, mid.y},
                                        {corridorWidth, slab * 0.5f, std::max(glm::length(d), 0.1f)},
                                        {0.40f, 0.38f, 0.35f, 1});
      // The strip's length runs along its local z, hence x before y in atan2: a corridor along z
      // gets 0 degrees, one along x gets 90.
      strip.GetTransform().SetLocalEulerAngles({0, glm::degrees(std::atan2(d.x, d.y)), 0});
      ++_strips;
    }

  FrameCamera(lo, hi, top);
}

void LayoutPreview::FrameCamera(const Vec2& min, const Vec2& max, float top) {
  eng::Camera* camera = eng::Camera::Main();
  if (!camera) return;
  // At least 1 each way, so a tiny layout does not pull the camera down onto it.
  const Vec2 half = glm::max((max - min) * 0.5f, Vec2(1));
  const Vec2 mid = (min + max) * 0.5f;
  // The bounds are local to this object, while the camera is placed in world space.
  const Vec3 center = GetTransform().TransformPoint({mid.x, top, mid.y});
  const float tanV = std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
  // The field of view is vertical and the aspect widens it; the axis needing more distance wins.
  // For half extents of 20 by 15, 60 degrees and 16:9, height needs about 26 and width 19.5, so a
  // margin of 1.15 gives about 29.9.
  const float tanH = tanV * camera->Aspect();
  // Exact for a camera looking straight down; a steep one keeps its angle and sees a little more.
  const float distance = std::max(half.y / tanV, half.x / tanH) * std::max(_margin, 1.0f);
  eng::Transform& t = camera->GetTransform();
  // Backs away along the camera's own view direction, which keeps its rotation and puts the
  // layout's centre mid-screen.
  t.SetPosition(center - t.Forward() * distance);
  // Only ever raised; the extra 100 leaves room for floors below the highest one.
  camera->SetFarClipPlane(std::max(camera->FarClipPlane(), distance + 100));
}

void LayoutPreview::UpdateLegend() {
  if (!_legend) return;
  std::string text = "R: regenerate, N: next level, level " + std::to_string(_currentLevel) + ", seed " +
                     std::to_string(_seed);
  if (_failed) text += "\nno layout could be generated";
  else text += "\n" + std::to_string(_slabs) + " rooms, " + std::to_string(_strips) + " corridors";
  _legend->SetText(text);
}

}  // namespace LevelGeneration
