// Ground decals (blob shadows, blood splats): flat quads lying on the xz plane, each with a
// position, width, height, atlas tile and RGBA8 colour. All decals of one texture, from every
// decal renderer, draw in a single call.
//
// With `_clearEachFrame` (blob shadows) the decals are drawn once and dropped after the frame, so
// callers draw them again every frame; without it (splats) they stay, the oldest replaced once
// `_capacity` is reached. With `_drawRadius` > 0 only decals that close to the renderer's object
// are drawn (the game keeps the renderer at the camera).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderQueue.h"

#include <string>
#include <vector>

namespace eng {

struct Decal {
  Vec3 position{0};
  float width = 1, height = 1;
  int32_t tile = 0;
  Color32 color;
  float yaw = 0;  // degrees about y
};

class DecalRenderer final : public Component {
 public:
  std::string _texture;  // atlas under content/; empty uses a built-in soft round spot
  int32_t _atlasColumns = 2;
  int32_t _atlasRows = 2;
  bool _clearEachFrame = true;
  int32_t _capacity = 2048;
  float _drawRadius = 0;
  bool _additive = false;
  ENG_FIELDS(_texture, _atlasColumns, _atlasRows, _clearEachFrame, _capacity, _drawRadius, _additive)

  static const std::vector<DecalRenderer*>& AllEnabled() { return RenderList<DecalRenderer>::Instance().Items(); }

  // Tile 0 is the atlas's top-left, counted along rows.
  void Draw(const Vec3& position, float width, float height, int tile, Color32 color, float yawDegrees = 0);
  void Clear() {
    _decals.clear();
    _next = 0;
  }
  const std::vector<Decal>& Decals() const { return _decals; }
  size_t Count() const { return _decals.size(); }

  TextureId Texture() const;
  // Appends the quads of this renderer's decals to `batch` (one frame's geometry).
  void AppendTo(GeometryBatch& batch) const;
  // After the frame is drawn: per-frame decals are dropped.
  void FrameDrawn();

  void OnEnable() override { RenderList<DecalRenderer>::Instance().Add(this); }
  void OnDisable() override { RenderList<DecalRenderer>::Instance().Remove(this); }

 private:
  friend class RenderList<DecalRenderer>;
  int32_t _listIndex = -1;
  std::vector<Decal> _decals;
  size_t _next = 0;  // ring position once full
  bool _warnedFull = false;
  mutable TextureId _textureId = 0;
  mutable uint64_t _textureSerial = 0;
};

}  // namespace eng
