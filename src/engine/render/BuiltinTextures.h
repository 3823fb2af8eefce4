// Small procedural textures made once per renderer: a soft round spot for blob shadows, splats
// and particles that name no texture of their own.
#pragma once

#include "engine/render/Draw2D.h"

namespace eng::BuiltinTextures {

// White with alpha falling from 1 in the middle to 0 at the rim.
TextureId SoftDisc();

}  // namespace eng::BuiltinTextures
