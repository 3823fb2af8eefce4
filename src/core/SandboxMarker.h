// The sandbox scene's marker: the touch input rig's "Horizontal" and "Vertical" axes (keyboard,
// gamepad or on-screen stick) move it across the floor on the x/z plane, on fixed steps, kept
// inside an authored rectangle and turned to face where it goes. It also paints the floor through
// decal renderers: a blob shadow under itself every frame (on a renderer that clears each frame),
// a splat each time it has travelled `_splatSpacing` (on one that keeps its decals), and the
// authored `_startSplats` once when it starts, so the floor is never bare.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DecalRenderer.h"

#include <cstdint>
#include <vector>

class SandboxMarker final : public eng::Component {
 public:
  float _speed = 4;              // units per second at a full axis
  eng::Vec2 _areaMin{-5, -5};    // lowest x and z the marker may reach
  eng::Vec2 _areaMax{5, 5};      // highest x and z
  eng::ObjectRef<eng::DecalRenderer> _blobShadows;
  float _blobSize = 1.2f;        // units across
  eng::Color _blobColor{0, 0, 0, 0.55f};
  eng::ObjectRef<eng::DecalRenderer> _splats;
  float _splatSpacing = 1.5f;    // units travelled between splats; 0 or less drops none
  float _splatSize = 0.9f;
  int32_t _splatTile = 0;
  eng::Color _splatColor{0.55f, 0.08f, 0.08f, 0.8f};
  std::vector<eng::Vec4> _startSplats;  // each x, z, size, yaw in degrees
  ENG_FIELDS(_speed, _areaMin, _areaMax, _blobShadows, _blobSize, _blobColor, _splats, _splatSpacing, _splatSize,
             _splatTile, _splatColor, _startSplats)

  // Distance moved since the last splat (units).
  float SinceLastSplat() const { return _sinceSplat; }

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  // The authored area's nearest point to `p` on the x/z plane; y is kept.
  eng::Vec3 Clamped(const eng::Vec3& p) const;

  float _sinceSplat = 0;
};
