/*
 * Makes the animation types known to the registry by name and hooks clip and rig files into the
 * content check, once per process.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/animation/Rig.h"
#include "engine/animation/RigModel.h"
#include "engine/animation/RigPart.h"
#include "engine/assets/ContentCheck.h"
#include "engine/assets/TypeRegistry.h"

namespace eng {

namespace {

// A clip with bad data still loads as non-null, so passing also requires that the load added
// nothing to Assets::Errors(). Comparing counts rather than testing for an empty list keeps errors
// from earlier files from failing this one.
bool CheckCounted(const std::string& path, bool (*load)(const std::string&)) {
  const size_t before = Assets::Errors().size();
  return load(path) && Assets::Errors().size() == before;
}

}  // namespace

void RegisterAnimationTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& registry = TypeRegistry::Instance();
  registry.RegisterAsset<AnimationClip>("AnimationClip");
  registry.RegisterComponent<Animator>("Animator");
  registry.RegisterComponent<ClipPlayer>("ClipPlayer");
  registry.RegisterComponent<RigModel>("RigModel");
  registry.RegisterComponent<RigPart>("RigPart");
  ContentCheck::AddFormat("clips/", [](const std::string& path) {
    return CheckCounted(path, [](const std::string& p) { return AnimationClip::Load(p) != nullptr; });
  });
  ContentCheck::AddFormat("rigs/", [](const std::string& path) {
    return CheckCounted(path, [](const std::string& p) { return Rig::Load(p) != nullptr; });
  });
}

}  // namespace eng
