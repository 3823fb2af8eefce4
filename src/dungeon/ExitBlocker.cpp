/*
 * Runs the doorway barrier's fade as a countdown that BlockerStop arms and Update finishes.
 */
#include "dungeon/ExitBlocker.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace LevelGeneration {

void ExitBlocker::BlockerStart() {
  // Cancels a fade still in progress; otherwise the old countdown would switch the restarted
  // barrier off.
  isDisabling = false;
  Owner().SetActive(true);
  for (const auto& p : particles)
    if (eng::ParticleSystem* system = p.Get()) system->Play();
}

void ExitBlocker::BlockerStop() {
  for (const auto& p : particles)
    if (eng::ParticleSystem* system = p.Get()) system->Stop(false);
  isDisabling = true;
  timer = timeToDisable;
}

void ExitBlocker::Update() {
  if (!isDisabling) return;
  timer -= eng::Time::DeltaTime();
  if (timer <= 0) {
    isDisabling = false;
    Owner().SetActive(false);
  }
}

}  // namespace LevelGeneration
