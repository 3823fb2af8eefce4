// Small procedural textures made once per renderer: a soft round spot for blob shadows, splats
// and particles that name no texture of their own, and the detail patterns of materials.
#pragma once

#include "engine/render/Draw2D.h"

#include <cstdint>
#include <vector>

namespace eng::BuiltinTextures {

// White with alpha falling from 1 in the middle to 0 at the rim.
TextureId SoftDisc();

// Pixel size of a detail pattern (square, tiling seamlessly).
constexpr int kDetailSize = 64;
// The detail pattern `kind` (a Material::Detail) as RGBA8 rows: rgb is the surface normal in the
// pattern's plane (x along u, y along v, z out of the surface, each mapped from -1..1 to 0..255),
// alpha the colour factor (grout, cracks and worn edges dark, stone faces light). Deterministic:
// the same kind gives the same pixels on every run. An unknown kind gives a flat pattern.
std::vector<uint8_t> DetailPixels(int32_t kind);
// The renderer's texture of DetailPixels(kind), made on first use; 0 for Material::NoDetail.
TextureId Detail(int32_t kind);

}  // namespace eng::BuiltinTextures
