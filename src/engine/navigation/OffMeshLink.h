// An authored off-mesh connection, baked with the surface it lies under (or with every surface
// that collects all objects): from the object's local point `_start` to `_end`.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace eng {

struct NavMeshLinkData;

class OffMeshLink final : public Component {
 public:
  // Ends in the object's local space.
  void SetEnds(const Vec3& localStart, const Vec3& localEnd) {
    _start = localStart;
    _end = localEnd;
  }
  void SetBiDirectional(bool on) { _biDirectional = on; }
  Vec3 StartPoint() const;  // world space
  Vec3 EndPoint() const;
  bool Activated() const { return _activated; }
  void SetActivated(bool on) { _activated = on; }
  NavMeshLinkData Data() const;

  ENG_FIELDS(_start, _end, _radius, _biDirectional, _area, _activated)

 private:
  Vec3 _start{0};
  Vec3 _end{0, 0, 1};
  float _radius = 0;  // 0 = the agent radius of the bake
  bool _biDirectional = true;
  int32_t _area = 0;
  bool _activated = true;  // inactive links are left out of the next bake
};

}  // namespace eng
