/*
 * Copies the caster's model once, then re-poses the shadow in later updates unless static.
 */
#include "fight/MimicMeshShadow.h"

namespace Bravik::FightSystem {

void MimicMeshShadow::Begin() {
  MimicShadow::Begin();
  if (!_caster) return;
  CopyCaster();
  PositionShadow();
}

void MimicMeshShadow::Render() {
  if (!_static) PositionShadow();
}

}  // namespace Bravik::FightSystem
