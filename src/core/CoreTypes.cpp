/*
 * Enters the game core's assets, components and SceneLoader's callable methods in the engine's
 * type registry, then runs the registration functions for the utility and progression types. One
 * call to RegisterCoreTypes therefore covers all three groups.
 */
#include "core/CoreTypes.h"

#include "audio/records/AudioData.h"
#include "core/CoreUtilityTypes.h"
#include "core/FpsSetter.h"
#include "core/GameDatabase.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "core/LoadingScreen.h"
#include "core/ObjectReseter.h"
#include "core/PoolGroupData.h"
#include "core/PoolGroupObject.h"
#include "core/PoolObject.h"
#include "core/SandboxMarker.h"
#include "core/SceneLoader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerAsset.h"
#include "engine/pool/Pool.h"
#include "progression/ProgressionTypes.h"

void RegisterCoreTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterAsset<GameSetup>("GameSetup");
  registry.RegisterAsset<GameDatabase>("GameDatabase");
  registry.RegisterComponent<GameManager>("GameManager");
  registry.RegisterComponent<LoadingScreen>("LoadingScreen");
  registry.RegisterComponent<FpsSetter>("FpsSetter");
  registry.RegisterComponent<SceneLoader>("SceneLoader");
  // Each entry ties a method name to a member pointer under the component's registered name, so a
  // new SceneLoader method needs a line of its own here to be found by name.
  registry.RegisterMethod<SceneLoader>("SceneLoader", "LoadScene", &SceneLoader::LoadScene);
  registry.RegisterMethod<SceneLoader>("SceneLoader", "Cancel", &SceneLoader::Cancel);
  registry.RegisterMethod<SceneLoader>("SceneLoader", "PlayGame", &SceneLoader::PlayGame);
  registry.RegisterMethod<SceneLoader>("SceneLoader", "PlayTournament", &SceneLoader::PlayTournament);
  // PoolRoot belongs to the engine's pool code but is registered here, beside the game's own pool
  // components.
  registry.RegisterComponent<eng::PoolRoot>("PoolRoot");
  registry.RegisterComponent<PoolObject>("PoolObject");
  registry.RegisterComponent<PoolGroupObject>("PoolGroupObject");
  registry.RegisterComponent<ObjectReseter>("ObjectReseter");
  registry.RegisterComponent<SandboxMarker>("SandboxMarker");
  registry.RegisterAsset<PoolGroupData>("PoolGroupData");
  // A type added to either of these groups belongs in that group's function and needs no change
  // here.
  RegisterCoreUtilityTypes();
  RegisterProgressionTypes();
}
