/*
 * Enters the sound record asset and the three sound components in the engine's type registry, each
 * under a string equal to its class name.
 */
#include "audio/AudioTypes.h"

#include "audio/AudioManager.h"
#include "audio/ButtonSound.h"
#include "audio/ToggleSound.h"
#include "audio/records/AudioData.h"
#include "engine/assets/TypeRegistry.h"

void RegisterGameAudioTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterAsset<AudioDataAsset>("AudioDataAsset");
  registry.RegisterComponent<AudioManager>("AudioManager");
  registry.RegisterComponent<ButtonSound>("ButtonSound");
  registry.RegisterComponent<ToggleSound>("ToggleSound");
}
