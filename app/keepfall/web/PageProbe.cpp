// What a test of the page reads from the running game, as JSON: the active scene, the player
// the backend signed in ("" before), the hero's position in the world (null outside a run), and
// the middle of every shown, pressable button in the
// page's CSS pixels (origin top-left), where a finger would press it.
#include "core/GameManager.h"
#include "fight/Character.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "online/OnlineServices.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

extern "C" EMSCRIPTEN_KEEPALIVE const char* kf_page_state() {
  static std::string text;
  eng::Engine& engine = eng::Engine::Instance();
  nlohmann::json state;
  state["scene"] = engine.ActiveScene().Name();
  OnlineServices* online = OnlineServices::Instance();
  state["player"] = online ? online->Client().PlayFabId() : "";
  const GameManager* manager = GameManager::Instance();
  if (const auto* hero = manager ? manager->Player() : nullptr) {
    const eng::Vec3 at = hero->GetTransform().Position();
    state["hero"] = {at.x, at.y, at.z};
  } else {
    state["hero"] = nullptr;
  }
  // Overlay canvases lay out in the canvas's pixels, origin bottom-left.
  const eng::Vec2 screen = eng::UIScreen::Size();
  const double cssPerPixel = EM_ASM_DOUBLE({ return innerWidth; }) / screen.x;
  nlohmann::json buttons = nlohmann::json::object();
  std::vector<eng::Button*> found;
  engine.FindObjectsOfType(found);
  for (eng::Button* button : found) {
    eng::SceneObject& object = button->Owner();
    eng::RectTransform* rect = object.GetComponent<eng::RectTransform>();
    if (!rect || !object.ActiveInHierarchy() || !button->Interactable()) continue;
    eng::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    const double x = (corners[0].x + corners[2].x) / 2, y = (corners[0].y + corners[2].y) / 2;
    buttons[object.Name()] = {x * cssPerPixel, (screen.y - y) * cssPerPixel};
  }
  state["buttons"] = std::move(buttons);
  text = state.dump();
  return text.c_str();
}
