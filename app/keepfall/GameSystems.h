// The engine systems a game run adds after input: physics, navigation, UI, sound, drawing and
// the online services, added to the engine in the order their frame hooks run. The game and the
// benchmarks that play its scenes build them the same way; they live as long as this object.
#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "online/OnlineServices.h"

namespace keepfall {

struct GameSystems {
  // `headless`: the null sound backend.
  GameSystems(bool headless, const OnlineOptions& online);
  GameSystems(const GameSystems&) = delete;
  GameSystems& operator=(const GameSystems&) = delete;

  eng::PhysicsSystem physics;
  eng::NavigationSystem navigation;
  eng::UISystem ui;
  eng::AudioSystem audio;
  eng::RenderSystem render;
  OnlineServices online;
};

}  // namespace keepfall
