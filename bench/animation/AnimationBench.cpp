// Cost of animating characters: one physics step of a clip player on the humanoid rig (plain
// and mid cross-fade), and one SampleAnimation call.
#include "engine/animation/Animation.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace eng;

struct Character {
  ClipPlayer* player;
  Transform* model;
};

// Each benchmark starts from a reset engine and builds its own character. The asset root has to be
// set before the rig and clips are loaded, as their paths are relative to it. The returned
// pointers refer to objects of the active scene, not to copies.
Character Make() {
  Engine::Instance().Reset();
  RegisterAnimationTypes();
  Assets::SetRoot(std::string(KF_SOURCE_DIR) + "/content");
  SceneObject& model = Engine::Instance().ActiveScene().CreateObject("Model");
  Rig::Load("rigs/hero_warden.json")->Build(model.GetTransform());
  ClipPlayer& p = model.AddComponent<ClipPlayer>();
  p.AddClip(AnimationClip::Load("clips/walk.json"), "Walk", 1, WrapMode::Loop);
  p.AddClip(AnimationClip::Load("clips/idle.json"), "Idle", 1, WrapMode::Loop);
  p.AddClip(AnimationClip::Load("clips/warden_slash1.json"), "Slash");
  return {&p, &model.GetTransform()};
}

void BM_ClipPlayerStep(benchmark::State& state) {
  Character c = Make();
  c.player->Play("Walk");
  for (auto _ : state) c.player->Advance(0.02f);
}
BENCHMARK(BM_ClipPlayerStep);

void BM_ClipPlayerStepCrossFade(benchmark::State& state) {
  Character c = Make();
  c.player->Play("Walk");
  // Gives Walk one step of playing time before the first fade starts from it.
  c.player->Advance(0.02f);
  int steps = 0;
  for (auto _ : state) {
    // A fade starts every 20 steps. The test sees steps after the increment: 1 and 41 pick Slash,
    // 21 and 61 pick Walk. A fade of 0.3 s lasts about 15 steps of 0.02 s, so most of the measured
    // steps blend two clips.
    if (steps++ % 20 == 0) c.player->CrossFade(steps % 40 == 1 ? "Slash" : "Walk", 0.3f);
    c.player->Advance(0.02f);
  }
}
BENCHMARK(BM_ClipPlayerStepCrossFade);

void BM_SampleAnimation(benchmark::State& state) {
  Character c = Make();
  const AnimationClip* clip = AnimationClip::Load("clips/warden_slash1.json");
  float t = 0;
  for (auto _ : state) {
    clip->SampleAnimation(*c.model, t);
    t += 0.01f;
  }
}
BENCHMARK(BM_SampleAnimation);

}  // namespace

BENCHMARK_MAIN();
