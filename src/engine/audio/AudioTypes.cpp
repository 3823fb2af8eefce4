#include "engine/audio/AudioTypes.h"

#include "engine/assets/ContentCheck.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerAsset.h"
#include "engine/audio/AudioSource.h"

namespace eng {

namespace {

// Every file under sounds/ is a clip unless it names another type (the mixer); clips are
// compiled, not rendered, so the check stays quick.
bool CheckSoundFile(const std::string& path) {
  std::optional<Json> j = ReadContentJson(path);
  if (!j) return false;
  const size_t before = Assets::Errors().size();
  if (j->is_object() && j->contains("type") && (*j)["type"] != "AudioClip") {
    Assets::LoadAny(path, typeid(void));
  } else {
    AudioClip::Load(path);
  }
  return Assets::Errors().size() == before;
}

}  // namespace

void RegisterAudioTypes() {
  static bool done = false;
  TypeRegistry& registry = TypeRegistry::Instance();
  registry.RegisterAsset<AudioClip>("AudioClip");
  registry.RegisterAsset<AudioMixerAsset>("AudioMixer");
  registry.RegisterComponent<AudioSource>("AudioSource");
  registry.RegisterComponent<AudioListener>("AudioListener");
  if (!done) ContentCheck::AddFormat("sounds/", CheckSoundFile);
  done = true;
}

}  // namespace eng
