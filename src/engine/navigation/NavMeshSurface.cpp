/*
 * Keeps the registry of enabled surfaces and turns them into bake input. BuildNavMesh only files a
 * request carrying this surface's settings; when the bake runs, Gather is called on the registered
 * surfaces in turn, and each appends to the same vertex, index and link lists. The shared list of
 * taken addresses stops a collider or link covered by two surfaces from being added twice.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/OffMeshLink.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace eng {
namespace {

std::vector<NavMeshSurface*>& SurfaceRegistry() {
  static std::vector<NavMeshSurface*> all;
  return all;
}

}  // namespace

const std::vector<NavMeshSurface*>& NavMeshSurface::All() { return SurfaceRegistry(); }

void NavMeshSurface::OnEnable() { SurfaceRegistry().push_back(this); }
void NavMeshSurface::OnDisable() { std::erase(SurfaceRegistry(), this); }

void NavMeshSurface::BuildNavMesh() { NavMesh::RequestSurfaceBake(_settings); }

void NavMeshSurface::Gather(std::vector<Vec3>& vertices, std::vector<int>& indices,
                            std::vector<NavMeshLinkData>& links, std::vector<const void*>& taken) const {
  std::vector<Collider*> colliders;
  std::vector<OffMeshLink*> linkComponents;
  if (_collectObjects == CollectObjects::All) {
    Engine::Instance().FindObjectsOfType(colliders);
    Engine::Instance().FindObjectsOfType(linkComponents);
  } else {
    Owner().GetComponentsInChildren(colliders);
    Owner().GetComponentsInChildren(linkComponents);
  }
  for (const Collider* c : colliders) {
    // The & 31 keeps the shift count within 0..31. With a mask of 5 (binary 101), layers 0 and 2
    // pass and layer 1 does not.
    if (!c->InWorld() || c->IsTrigger() || !((_layerMask >> (c->Layer() & 31)) & 1u)) continue;
    // Bodies that the physics step moves are not floor.
    if (const RigidBody* rb = c->AttachedRigidBody(); rb && rb->IsActiveAndEnabled() && !rb->IsKinematic()) continue;
    if (std::find(taken.begin(), taken.end(), c) != taken.end()) continue;
    taken.push_back(c);
    c->AppendWorldTriangles(vertices, indices);
  }
  for (const OffMeshLink* l : linkComponents) {
    if (!l->IsActiveAndEnabled() || !l->Activated()) continue;
    if (std::find(taken.begin(), taken.end(), l) != taken.end()) continue;
    taken.push_back(l);
    links.push_back(l->Data());
  }
}

}  // namespace eng
