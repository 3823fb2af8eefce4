/*
 * Keeps one run-time copy per material asset and works out what a material needs for drawing: its
 * texture id and its texture-coordinate transform. Shared hands out the cached copy, so renderers
 * naming the same asset hold the same pointer. Texture loads lazily and ties the id to the serial
 * of the current renderer. The setters raise the revision, which tells caches to refresh.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <unordered_map>

namespace eng {

namespace {
// The asset pointer is only compared, to tell whether the copy was made from the object now asked
// for.
struct SharedEntry {
  const Material* asset;
  std::shared_ptr<Material> copy;
};
std::unordered_map<std::string, SharedEntry>& SharedCache() {
  static std::unordered_map<std::string, SharedEntry> cache;
  return cache;
}
}  // namespace

// The Asset base starts fresh, so a copy does not take over the source's asset identity, and the
// revision starts at 0. A new field must be added both here and in operator=.
Material::Material(const Material& other)
    : Asset(),
      _color(other._color),
      _texture(other._texture),
      _atlasColumns(other._atlasColumns),
      _atlasRows(other._atlasRows),
      _atlasTile(other._atlasTile),
      _tiling(other._tiling),
      _offset(other._offset),
      _transparent(other._transparent),
      _unlit(other._unlit),
      _detail(other._detail),
      _detailScale(other._detailScale),
      _detailStrength(other._detailStrength),
      _lightProbes(other._lightProbes),
      _namedOffsets(other._namedOffsets),
      _textureId(other._textureId),
      _textureResolved(other._textureResolved),
      _textureSerial(other._textureSerial) {}

Material& Material::operator=(const Material& other) {
  if (this == &other) return *this;
  _color = other._color;
  _texture = other._texture;
  _atlasColumns = other._atlasColumns;
  _atlasRows = other._atlasRows;
  _atlasTile = other._atlasTile;
  _tiling = other._tiling;
  _offset = other._offset;
  _transparent = other._transparent;
  _unlit = other._unlit;
  _detail = other._detail;
  _detailScale = other._detailScale;
  _detailStrength = other._detailStrength;
  _lightProbes = other._lightProbes;
  _namedOffsets = other._namedOffsets;
  _textureId = other._textureId;
  _textureResolved = other._textureResolved;
  _textureSerial = other._textureSerial;
  // Raised, not copied: a cache watching this object must see a change, whatever the source's
  // count is.
  ++_revision;
  return *this;
}

std::shared_ptr<Material> Material::Shared(const Material* asset) {
  if (!asset) return nullptr;
  // Keyed by path and checked against the asset: content loaded again (a new asset object for
  // the path) gets a fresh copy instead of the stale one.
  const std::string key = asset->Path().empty() ? std::to_string(reinterpret_cast<uintptr_t>(asset)) : asset->Path();
  auto& cache = SharedCache();
  auto it = cache.find(key);
  if (it != cache.end() && it->second.asset == asset) return it->second.copy;
  auto shared = std::make_shared<Material>(*asset);
  // Replaces a stale entry, if there is one; renderers still holding the old copy keep it alive
  // through their shared_ptr.
  cache[key] = {asset, shared};
  return shared;
}

void Material::ClearShared() { SharedCache().clear(); }

void Material::SetTextureOffset(const std::string& name, const Vec2& offset) {
  if (name == "_MainTex")
    _offset = offset;
  else
    _namedOffsets[name] = offset;
  ++_revision;
}

Vec2 Material::GetTextureOffset(const std::string& name) const {
  if (name == "_MainTex") return _offset;
  auto it = _namedOffsets.find(name);
  return it == _namedOffsets.end() ? Vec2(0) : it->second;
}

Vec4 Material::UvTransform() const {
  const int cols = _atlasColumns < 1 ? 1 : _atlasColumns;
  const int rows = _atlasRows < 1 ? 1 : _atlasRows;
  const int count = cols * rows;
  // Wraps out-of-range tiles, negative ones too: of 8 tiles, -1 becomes 7 and 9 becomes 1.
  const int tile = ((_atlasTile % count) + count) % count;
  const float w = 1.f / cols, h = 1.f / rows;
  const int col = tile % cols, row = tile / cols;
  // Tile 0 is top-left while texture v runs bottom to top.
  const float u0 = col * w, v0 = 1.f - (row + 1) * h;
  return {w * _tiling.x, h * _tiling.y, u0 + _offset.x, v0 + _offset.y};
}

TextureId Material::Texture() const {
  Renderer* r = Renderer::Current();
  if (!r) return 0;
  // An id belongs to the renderer that made it, so a different serial forces a new load from
  // `_texture`.
  if (_textureResolved && _textureSerial == r->Serial()) return _textureId;
  if (_texture.empty()) return 0;
  // Marked before loading, so whatever id comes back is kept, 0 included, and a failed load is not
  // repeated on each call.
  _textureResolved = true;
  _textureSerial = r->Serial();
  const std::string full = Assets::FullPath(_texture);
  _textureId = r->LoadTexture(full);
  return _textureId;
}

void Material::SetTexture(TextureId texture) {
  _textureId = texture;
  _textureResolved = true;
  // Ties the given id to the current renderer. Under another one, Texture falls back to the
  // `_texture` path.
  _textureSerial = Renderer::Current() ? Renderer::Current()->Serial() : 0;
  ++_revision;
}

}  // namespace eng
