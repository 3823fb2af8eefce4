/*
 * Passes the engine the address of each member system, so this object must stay in place while the
 * engine uses them.
 */
#include "GameSystems.h"

#include "engine/core/Engine.h"

namespace keepfall {

GameSystems::GameSystems(bool headless, const OnlineOptions& onlineOptions) : audio(headless), online(onlineOptions) {
  eng::Engine& engine = eng::Engine::Instance();
  engine.AddSystem(&physics);
  engine.AddSystem(&navigation);
  engine.AddSystem(&ui);
  engine.AddSystem(&audio);
  engine.AddSystem(&render);
  engine.AddSystem(&online);
}

}  // namespace keepfall
