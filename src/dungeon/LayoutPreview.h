// The layout preview scene's driver: generates a level with the shipped generator settings and
// draws it from above with plain boxes, one slab per room coloured by its kind (the starting
// room also carries a marker) and one thin strip per corridor between its two doorway points.
// R draws a new seed, N goes one level deeper; each redraw clears the previous drawing and
// frames the main camera over the whole layout, keeping the camera's authored rotation.
//
// The first drawing uses the run's seed (--seed); later seeds come from eng::Random's game
// stream, and each generation re-seeds it with the seed shown in the legend, so `keepfall --dump-layout --seed S --level L` prints the same layout.
#pragma once

#include "dungeon/LevelPrefabSticher.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>

namespace LevelGeneration {

class LayoutPreview final : public eng::Component {
 public:
  enum class RoomKind : int32_t { start = 0, normal, end, boss, treasure, statue, tutorial };
  static constexpr size_t kKindCount = 7;

  eng::TemplateRef _generator;          // a template with a LevelPrefabSticher on its root
  eng::ObjectRef<eng::Text> _legend;    // optional label for the keys, level and seed
  int32_t _level = 1;                   // level of the first drawing
  int32_t _iterations = 500;            // generation attempts per drawing
  float _slabHeight = 0.5f;
  float _corridorWidth = 0;             // 0: the generator's corridor width
  float _margin = 1.15f;                // framing slack around the layout
  ENG_FIELDS(_generator, _legend, _level, _iterations, _slabHeight, _corridorWidth, _margin)

  void Start() override;
  void Update() override;

  // A new seed from the game stream, same level.
  void Regenerate();
  // One level deeper with a new seed.
  void NextLevel();
  // Generates and draws the layout of this seed and level; false when no layout could be made.
  bool Generate(uint32_t seed, int32_t level);

  int32_t Level() const { return _currentLevel; }
  uint32_t Seed() const { return _seed; }
  // The generator of the current drawing (null before the first or when the template is bad).
  const LevelPrefabSticher* Generator() const { return _sticher.Get(); }
  // The object holding the slabs, strips and the marker (null before the first drawing).
  eng::SceneObject* Drawing() const { return _drawing.Get(); }
  size_t SlabCount() const { return _slabs; }
  size_t StripCount() const { return _strips; }
  // The start marker (null when nothing is drawn).
  eng::SceneObject* StartMarker() const { return _marker.Get(); }

  // The kind a node of the generator's current layout is drawn as.
  static RoomKind KindOf(const LevelPrefabSticher& generator, size_t node);
  static eng::Color ColorOf(RoomKind kind);
  static const char* NameOf(RoomKind kind);

 private:
  void Clear();
  void Draw();
  void FrameCamera(const eng::Vec2& min, const eng::Vec2& max, float top);
  void UpdateLegend();

  eng::Ref<eng::SceneObject> _generatorObject;
  eng::Ref<LevelPrefabSticher> _sticher;
  eng::Ref<eng::SceneObject> _drawing;
  eng::Ref<eng::SceneObject> _marker;
  size_t _slabs = 0, _strips = 0;
  int32_t _currentLevel = 0;
  uint32_t _seed = 0;
  bool _failed = false;
};

}  // namespace LevelGeneration
