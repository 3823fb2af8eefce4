/*
 * Turns the link's local end points into world space through the object's current transform, so
 * Data() is a snapshot that later movement does not update.
 */
#include "engine/navigation/OffMeshLink.h"

#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"

namespace eng {

Vec3 OffMeshLink::StartPoint() const { return GetTransform().TransformPoint(_start); }
Vec3 OffMeshLink::EndPoint() const { return GetTransform().TransformPoint(_end); }

NavMeshLinkData OffMeshLink::Data() const {
  NavMeshLinkData d;
  d.start = StartPoint();
  d.end = EndPoint();
  d.radius = _radius;
  d.bidirectional = _biDirectional;
  d.area = _area;
  return d;
}

}  // namespace eng
