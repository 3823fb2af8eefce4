/*
 * Swaps the materials of renderers that cross a sight line for see-through copies and later puts
 * their own back. LateUpdate clears the seen mark on the held fades, lets Blocks pick the
 * renderers on the line and FadeOne mark or add them, then restores and drops those left unmarked.
 * The copies are kept per source material and shared between renderers.
 */
#include "control/OccluderFader.h"

#include "engine/core/SceneObject.h"
#include "fight/Character.h"

#include <algorithm>
#include <cmath>

void OccluderFader::OnDestroy() {
  for (Fade& fade : _faded) Restore(fade);
  _faded.clear();
}

bool OccluderFader::Faded(const eng::MeshRenderer* renderer) const {
  return std::any_of(_faded.begin(), _faded.end(), [renderer](const Fade& f) { return f.renderer.Get() == renderer; });
}

std::shared_ptr<eng::Material> OccluderFader::Ghost(const std::shared_ptr<eng::Material>& original) {
  // A null original is a key like the others and gets a copy of a default material. The opacity is
  // multiplied once, when the copy is made: 0.5 with alpha 0.3 gives 0.15, and a later change of
  // alpha does not reach it.
  auto& ghost = _ghosts[original.get()];
  if (!ghost) {
    ghost = original ? std::make_shared<eng::Material>(*original) : std::make_shared<eng::Material>();
    ghost->_transparent = true;
    ghost->_color.a *= alpha;
  }
  return ghost;
}

void OccluderFader::Restore(Fade& fade) {
  // The saved list is moved out, so an entry can be restored only once; both callers drop it
  // afterwards.
  if (eng::MeshRenderer* r = fade.renderer.Get()) r->SetSharedMaterials(std::move(fade.own));
}

// The segment against the bounds grown by the radius (slabs), short of the target itself.
bool OccluderFader::Blocks(eng::MeshRenderer& renderer, const eng::Vec3& from, const eng::Vec3& to) const {
  // Most renderers are far from the line: their cheap sphere turns them away before the exact
  // bounds build their world matrices.
  const eng::Sphere s = renderer.BoundingSphere();
  const eng::Vec3 d = to - from;
  // Position of the segment's point nearest the sphere's centre, from 0 to 1. The 1e-12 floor
  // avoids dividing by zero when both ends coincide.
  const float along = eng::Math::Clamp01(glm::dot(s.center - from, d) / std::max(glm::dot(d, d), 1e-12f));
  if (eng::Math::Distance(from + d * along, s.center) > s.radius + radius) return false;
  const eng::Bounds b = renderer.WorldBounds();
  const eng::Vec3 lo = b.min - eng::Vec3(radius), hi = b.max + eng::Vec3(radius);
  // The part of the segment inside all slabs so far, as fractions of its length. If x allows 0.2
  // to 0.5 and z allows 0.6 to 0.9, enter becomes 0.6 and leave 0.5: a miss.
  float enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    // Parallel to this slab there is nothing to divide by: the start is either between the planes
    // or the line misses.
    if (std::abs(d[axis]) < 1e-6f) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - from[axis]) / d[axis], t1 = (hi[axis] - from[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

void OccluderFader::FadeOne(eng::MeshRenderer& r) {
  auto it = std::find_if(_faded.begin(), _faded.end(), [&r](const Fade& f) { return f.renderer.Get() == &r; });
  if (it != _faded.end()) {
    it->seen = true;
    return;
  }
  Fade fade{&r, r.SharedMaterials(), true};
  std::vector<std::shared_ptr<eng::Material>> ghosts;
  for (const auto& m : fade.own) ghosts.push_back(Ghost(m));
  // A renderer without a list of its own gets one ghost of its slot 0 material, while fade.own
  // stays empty, so Restore gives the empty list back.
  if (ghosts.empty()) ghosts.push_back(Ghost(r.MaterialFor(0)));
  r.SetSharedMaterials(std::move(ghosts));
  _faded.push_back(std::move(fade));
}

void OccluderFader::LateUpdate() {
  for (Fade& fade : _faded) fade.seen = false;
  if (const eng::Transform* t = target.Get()) {
    const eng::Vec3 from = GetTransform().Position();
    const eng::Vec3 chest = t->Position() + eng::Vec3(0, chestHeight, 0);
    // Stop short of the hero, so what stands right beside it stays solid.
    const eng::Vec3 to = chest + glm::normalize(from - chest) * (radius * 2);
    for (eng::MeshRenderer* r : eng::MeshRenderer::AllVisible()) {
      if (!r || !Blocks(*r, from, to) || r->GetTransform().IsChildOf(*t)) continue;
      if (r->GetComponentInParent<Bravik::FightSystem::Character>()) continue;
      FadeOne(*r);
    }
  }
  // Without a target, or once a renderer leaves AllVisible, nothing marks the fade, so it ends
  // here as well.
  for (Fade& fade : _faded)
    if (!fade.seen) Restore(fade);
  std::erase_if(_faded, [](const Fade& f) { return !f.seen || !f.renderer; });
}
