// Surface look of a mesh: colour, an optional texture (a path under content/), an atlas tile,
// tiling and offset of the texture coordinates, transparency and an unlit flag; a detail pattern
// made at load (flagstones, bricks, planks, rough stone: relief and wear laid over the colour in
// world space, so boxes of any size tile alike); and whether light probes light it.
//
// A material file ("materials/stone.json") is an asset; renderers that name the same file share
// one run-time Material (Material::Shared), so a shared slot can be compared by identity and
// swapped. A renderer that must change its own look takes an instance (MeshRenderer::GetMaterial).
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"

#include <map>
#include <memory>
#include <string>

namespace eng {

class Material : public Asset {
 public:
  Material() = default;
  Material(const Material& other);
  Material& operator=(const Material& other);

  Color _color{1, 1, 1, 1};
  std::string _texture;     // path under content/; empty means none
  int32_t _atlasColumns = 1;
  int32_t _atlasRows = 1;
  int32_t _atlasTile = 0;   // 0 is the top-left tile, counted along rows
  Vec2 _tiling{1, 1};
  Vec2 _offset{0, 0};       // the main texture's offset
  bool _transparent = false;  // alpha-blended, drawn after opaque geometry
  bool _unlit = false;
  enum Detail : int32_t { NoDetail = 0, Flagstones = 1, Bricks = 2, Planks = 3, RoughStone = 4 };
  int32_t _detail = NoDetail;
  float _detailScale = 2;      // world units one repeat of the pattern covers
  float _detailStrength = 1;   // 0 flat colour, 1 full relief and wear
  // Lit by the level's light probes instead of ambient and per-pixel lights, on meshes no wider
  // than MeshRenderer::kMaxProbeLitSize (characters' parts, props). Plain-colour materials are.
  bool _lightProbes = false;
  ENG_FIELDS(_color, _texture, _atlasColumns, _atlasRows, _atlasTile, _tiling, _offset, _transparent, _unlit, _detail,
             _detailScale, _detailStrength, _lightProbes)

  // The run-time material shared by everything that names this asset.
  static std::shared_ptr<Material> Shared(const Material* asset);
  // Forgets the shared copies (tests, content reload).
  static void ClearShared();

  // Offsets by texture name; "_MainTex" is the main texture's `_offset`. Other names are kept
  // for shaders that use them (a bump map scrolls with the main texture).
  void SetTextureOffset(const std::string& name, const Vec2& offset);
  Vec2 GetTextureOffset(const std::string& name) const;

  // Texture-coordinate transform: uv' = uv * xy + zw (tile, then tiling, then offset).
  Vec4 UvTransform() const;

  // The backend texture, loaded from `_texture` on first use; 0 (plain white) when the file is
  // missing, which is logged once with the path.
  TextureId Texture() const;
  // Uses an already created texture (e.g. a procedural atlas) instead of `_texture`.
  void SetTexture(TextureId texture);

  // Bumped on every change through the setters, for caches.
  uint32_t Revision() const { return _revision; }
  void MarkChanged() { ++_revision; }

 private:
  std::map<std::string, Vec2> _namedOffsets;
  mutable TextureId _textureId = 0;
  mutable bool _textureResolved = false;
  mutable uint64_t _textureSerial = 0;  // the renderer that made _textureId
  uint32_t _revision = 0;
};

}  // namespace eng
