/*
 * Enters three components, and the methods that can be called by name, into the engine's type
 * registry. The strings stand apart from the C++ names: renaming a method in code leaves its
 * registered name alone, while editing a string changes the name that lookups must use. None of it
 * is registered until RegisterFlowTypes runs.
 */
#include "core/flow/FlowTypes.h"

#include "core/flow/CharacterSelection.h"
#include "core/flow/MainMenu.h"
#include "core/flow/SelectedHeroLook.h"
#include "engine/assets/TypeRegistry.h"

void RegisterFlowTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<MainMenu>("MainMenu");
  registry.RegisterMethod<MainMenu>("MainMenu", "OpenCharacterSelection", &MainMenu::OpenCharacterSelection);
  registry.RegisterMethod<MainMenu>("MainMenu", "Tutorial", &MainMenu::Tutorial);
  registry.RegisterMethod<MainMenu>("MainMenu", "SelectPlayable", &MainMenu::SelectPlayable);
  registry.RegisterMethod<MainMenu>("MainMenu", "ShowAds", &MainMenu::ShowAds);
  registry.RegisterMethod<MainMenu>("MainMenu", "ClaimReward", &MainMenu::ClaimReward);

  // Registered without methods; CharacterSelection calls its static Apply directly.
  registry.RegisterComponent<SelectedHeroLook>("SelectedHeroLook");
  registry.RegisterComponent<CharacterSelection>("CharacterSelection");
  // The cast picks one overload, as the bare address of an overloaded method is ambiguous. Here
  // true steps to the next hero and false to the previous one.
  registry.RegisterMethod<CharacterSelection>("CharacterSelection", "SwitchCharacter",
                                              static_cast<void (CharacterSelection::*)(bool)>(&CharacterSelection::SwitchCharacter));
  // The index overload has its own name, which keeps it apart from the bool one.
  registry.RegisterMethod<CharacterSelection>("CharacterSelection", "SwitchCharacterIndex",
                                              static_cast<void (CharacterSelection::*)(int32_t)>(&CharacterSelection::SwitchCharacter));
  // Only the float overload is registered; the vector one just forwards its x.
  registry.RegisterMethod<CharacterSelection>("CharacterSelection", "SwipeCharacters",
                                              static_cast<void (CharacterSelection::*)(float)>(&CharacterSelection::SwipeCharacters));
  registry.RegisterMethod<CharacterSelection>("CharacterSelection", "StopSwipe", &CharacterSelection::StopSwipe);
  registry.RegisterMethod<CharacterSelection>("CharacterSelection", "SelectCharacter", &CharacterSelection::SelectCharacter);
  registry.RegisterMethod<CharacterSelection>("CharacterSelection", "RefreshAll", &CharacterSelection::RefreshAll);
}
