/*
 * Builds a navigation mesh through a cached surface, or logs a warning when there is none.
 */
#include "dungeon/NavMeshBaker.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace LevelGeneration {

eng::NavMeshSurface* NavMeshBaker::Surface() {
  // A failed lookup is remembered too, so a surface added later is not found.
  if (!_looked) {
    _surface = GetComponent<eng::NavMeshSurface>();
    _looked = true;
  }
  return _surface.Get();
}

void NavMeshBaker::Bake() {
  if (eng::NavMeshSurface* surface = Surface())
    surface->BuildNavMesh();
  else
    eng::Log::Warning("NavMeshBaker on \"", Owner().Name(), "\": no NavMeshSurface on its object");
}

}  // namespace LevelGeneration
