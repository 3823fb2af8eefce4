/*
 * Finds the trail once, so disabling needs no lookup and an object without one is skipped.
 */
#include "core/ObjectReseter.h"

#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"

void ObjectReseter::Awake() { _trailRenderer = GetComponent<eng::TrailRenderer>(); }

void ObjectReseter::OnDisable() {
  if (_trailRenderer) _trailRenderer->Clear();
}
