#include "engine/physics/ShapeRay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {
namespace {

constexpr btScalar kNone = std::numeric_limits<btScalar>::infinity();

// First entry of a ray starting outside a sphere, or kNone.
btScalar SphereEntry(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r) {
  const btVector3 oc = o - c;
  const btScalar b = oc.dot(d);
  const btScalar h = b * b - (oc.length2() - r * r);
  if (h < 0) return kNone;
  const btScalar t = -b - std::sqrt(h);
  return t >= 0 ? t : kNone;
}

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  const btScalar s = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
  return a + ab * s;
}

// First entry of a ray starting outside the capsule around segment a-b, or kNone.
btScalar CapsuleEntry(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, btScalar r) {
  btScalar best = std::min(SphereEntry(o, d, a, r), SphereEntry(o, d, b, r));
  const btVector3 ba = b - a, oa = o - a;
  const btScalar baba = ba.length2(), bard = ba.dot(d), baoa = ba.dot(oa);
  const btScalar qa = baba - bard * bard;
  if (baba > 0 && qa > btScalar(1e-12) * baba) {
    const btScalar qb = baba * d.dot(oa) - baoa * bard;
    const btScalar qc = baba * oa.length2() - baoa * baoa - r * r * baba;
    const btScalar h = qb * qb - qa * qc;
    if (h >= 0) {
      const btScalar t = (-qb - std::sqrt(h)) / qa;
      const btScalar y = baoa + t * bard;
      if (t >= 0 && y > 0 && y < baba) best = std::min(best, t);
    }
  }
  return best;
}

// Entry of a ray into an axis-aligned box around the origin: the distance and the entering
// face's axis, or kNone when the ray misses or starts inside.
btScalar BoxEntry(const btVector3& o, const btVector3& d, const btVector3& half, int& axis) {
  btScalar enter = -kNone, leave = kNone;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (o[i] < -half[i] || o[i] > half[i]) return kNone;
      continue;
    }
    btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
  }
  if (enter > leave || enter < 0) return kNone;
  return enter;
}

bool SphereRay(const btSphereShape& s, const btTransform& xf, const btVector3& o, const btVector3& d, btScalar length,
               ShapeRayHit& hit) {
  const btVector3& c = xf.getOrigin();
  const btScalar r = s.getRadius();
  if ((o - c).length2() < r * r) return false;
  const btScalar t = SphereEntry(o, d, c, r);
  if (!(t <= length)) return false;
  hit.distance = t;
  hit.normal = (o + d * t - c).normalized();
  return true;
}

bool CapsuleRay(const btCapsuleShape& s, const btTransform& xf, const btVector3& o, const btVector3& d,
                btScalar length, ShapeRayHit& hit) {
  btVector3 axis(0, 0, 0);
  axis[s.getUpAxis()] = s.getHalfHeight();
  const btVector3 a = xf(-axis), b = xf(axis);
  const btScalar r = s.getRadius();
  if ((o - ClosestOnSegment(o, a, b)).length2() < r * r) return false;
  const btScalar t = CapsuleEntry(o, d, a, b, r);
  if (!(t <= length)) return false;
  hit.distance = t;
  const btVector3 p = o + d * t;
  hit.normal = (p - ClosestOnSegment(p, a, b)).normalized();
  return true;
}

// The box is its inner box (half extents less the margin) grown by a sphere of the margin: three
// boxes grown along one axis each, and a capsule along each of the twelve edges.
bool BoxRay(const btBoxShape& s, const btTransform& xf, const btVector3& origin, const btVector3& direction,
            btScalar length, ShapeRayHit& hit) {
  const btMatrix3x3& basis = xf.getBasis();
  const btVector3 o = basis.transpose() * (origin - xf.getOrigin());
  const btVector3 d = basis.transpose() * direction;
  const btVector3 half = s.getHalfExtentsWithMargin();
  const btScalar m = s.getMargin();
  const btVector3 inner = half - btVector3(m, m, m);
  // Starting inside: no hit.
  btVector3 outside(0, 0, 0);
  for (int i = 0; i < 3; ++i) outside[i] = std::max(std::abs(o[i]) - inner[i], btScalar(0));
  if (outside.length2() < m * m) return false;

  int axis = 0;
  btScalar best = BoxEntry(o, d, half, axis);
  if (best == kNone) return false;
  btVector3 p = o + d * best;
  int beyond = 0;  // coordinates of the entry point outside the inner box, besides the face's
  for (int i = 0; i < 3; ++i)
    if (i != axis && std::abs(p[i]) > inner[i]) ++beyond;
  btVector3 normal(0, 0, 0);
  normal[axis] = d[axis] > 0 ? -1 : 1;
  if (beyond > 0 && m > 0) {
    // Entered the bounding box at a rounded edge or corner: take the nearest of all the parts,
    // measured from that entry point (nothing is nearer) to keep the small radius precise.
    const btScalar skipped = best;
    const btVector3 from = p;
    best = kNone;
    for (int i = 0; i < 3; ++i) {
      btVector3 grown = inner;
      grown[i] += m;
      int entered = 0;
      const btScalar t = BoxEntry(from, d, grown, entered);
      if (t < best) {
        best = t;
        normal = btVector3(0, 0, 0);
        normal[i] = d[i] > 0 ? -1 : 1;
      }
    }
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      for (int corner = 0; corner < 4; ++corner) {
        btVector3 a;
        a[i] = -inner[i];
        a[j] = (corner & 1) ? inner[j] : -inner[j];
        a[k] = (corner & 2) ? inner[k] : -inner[k];
        btVector3 b = a;
        b[i] = inner[i];
        const btScalar t = CapsuleEntry(from, d, a, b, m);
        if (t < best) {
          best = t;
          const btVector3 q = from + d * t;
          normal = (q - ClosestOnSegment(q, a, b)).normalized();
        }
      }
    }
    best += skipped;
  }
  if (!(best <= length)) return false;
  hit.distance = best;
  hit.normal = basis * normal;
  return true;
}

}  // namespace

bool HasExactRay(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case BOX_SHAPE_PROXYTYPE:
      return true;
    default:
      return false;
  }
}

bool ExactRay(const btCollisionShape& shape, const btTransform& xf, const btVector3& origin,
              const btVector3& direction, btScalar length, ShapeRayHit& hit) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return SphereRay(static_cast<const btSphereShape&>(shape), xf, origin, direction, length, hit);
    case CAPSULE_SHAPE_PROXYTYPE:
      return CapsuleRay(static_cast<const btCapsuleShape&>(shape), xf, origin, direction, length, hit);
    case BOX_SHAPE_PROXYTYPE:
      return BoxRay(static_cast<const btBoxShape&>(shape), xf, origin, direction, length, hit);
    default:
      return false;
  }
}

}  // namespace eng
