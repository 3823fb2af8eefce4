// Audio costs: starting a one-shot through a source (and proof that it allocates nothing), the
// per-frame update, and the synthesis of the shipped sounds and music loops.
#include "engine/assets/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SoundSource.h"
#include "engine/audio/Synthesizer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "../support/AllocationCounter.h"

namespace {

using namespace eng;

// Runs its setup once per process, however many benchmarks call it. The flag is a plain bool, so
// calls must come from one thread at a time.
void UseContent() {
  static bool done = false;
  if (done) return;
  done = true;
  Assets::SetRoot(KF_SOURCE_DIR "/content");
  RegisterAudioTypes();
}

// A one-shot through a channel of five sources, as the effects channel of the game plays them:
// each play takes the next source, cutting what it played.
void PlayOneShots(benchmark::State& state) {
  // The caller chooses the backend before calling, since the warm-up below already plays through
  // it.
  UseContent();
  const AudioClip* clip = AudioClip::Load("sounds/hit_medium.json");
  if (!clip) return state.SkipWithError("sounds/hit_medium.json did not load");
  std::array<SoundSource, 5> channel;
  for (SoundSource& s : channel) {
    s.SetClip(clip);
    s.SetOutput("Sfx");
    s.Play();  // warm up: each source gets its device voice, the clip its device buffer
  }
  size_t next = 0;
  // Taken after the warm-up, so that first-play allocations stay out of allocs_per_play.
  const size_t before = bench::gAllocations;
  for (auto _ : state) {
    SoundSource& s = channel[next];
    next = next == 4 ? 0 : next + 1;
    // next has already moved on, so source 0 plays at 0.95, source 3 at 1.1 and source 4, after
    // the wrap, at 0.9. The varying pitch keeps the parameter change part of the measured play.
    s.SetPitch(0.9f + 0.05f * static_cast<float>(next));
    s.SetVolume(0.8f);
    s.Play();
  }
  state.counters["allocs_per_play"] = benchmark::Counter(static_cast<double>(bench::gAllocations - before) / state.iterations());
  // Stops playback while the sources in the local array still exist.
  Audio::Instance().StopAll();
}

void BM_PlayOneShot_Null(benchmark::State& state) {
  Audio::Instance().SetBackend(nullptr);
  PlayOneShots(state);
}
BENCHMARK(BM_PlayOneShot_Null);

void BM_PlayOneShot_OpenALLoopback(benchmark::State& state) {
  std::string why;
  // OpenLoopback reports through why when it gives no device; the benchmark is then skipped with
  // that text instead of failing the whole run.
  auto device = OpenALBackend::OpenLoopback(44100, why);
  if (!device) return state.SkipWithError(why.c_str());
  Audio::Instance().SetBackend(std::move(device));
  PlayOneShots(state);
  // Takes the loopback device out again so that later benchmarks don't run on it. This is also
  // reached when PlayOneShots skips, because a skip is an ordinary return.
  Audio::Instance().SetBackend(nullptr);
}
BENCHMARK(BM_PlayOneShot_OpenALLoopback);

// One frame's update with the game's eleven sources playing, positional ones following a point.
void BM_FrameUpdate_ElevenSources(benchmark::State& state) {
  UseContent();
  Audio::Instance().SetBackend(nullptr);
  const AudioClip* clip = AudioClip::Load("sounds/music_normal.json");
  if (!clip) return state.SkipWithError("sounds/music_normal.json did not load");
  std::array<SoundSource, 11> sources;
  for (size_t i = 0; i < sources.size(); ++i) {
    sources[i].SetClip(clip);
    sources[i].SetLoop(true);
    // Odd indices are positional, which makes five positional sources and six flat ones.
    sources[i].SetSpatialBlend(i % 2 ? 1.0f : 0.0f);
    sources[i].Play();
  }
  float x = 0;
  const size_t before = bench::gAllocations;
  for (auto _ : state) {
    x += 0.01f;
    // Source 1 is one of the positional ones; moving it each frame keeps the update from seeing an
    // unchanged scene.
    sources[1].SetPosition({x, 0, 0});
    Audio::Instance().Update(1.0f / 60);
  }
  // The total is divided by the iterations, so a single allocation in a long run shows as a small
  // fraction rather than as one.
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::gAllocations - before) / state.iterations());
  Audio::Instance().StopAll();
}
BENCHMARK(BM_FrameUpdate_ElevenSources);

// Loading the clip is outside the timed loop; compiling and rendering are both inside it, along
// with the peak scan.
void Synthesise(benchmark::State& state, const char* path) {
  UseContent();
  const AudioClip* clip = AudioClip::Load(path);
  if (!clip) return state.SkipWithError("the clip did not load");
  float peak = 0;
  double seconds = 0;
  for (auto _ : state) {
    Synthesizer::Compiled c;
    std::vector<std::string> errors;
    Synthesizer::Compile(*clip, path, c, errors);
    const std::vector<float> pcm = Synthesizer::Render(c);
    // Length of the sound itself, not of the work: 441'000 frames at 44'100 Hz give 10 seconds.
    // Set against the measured time, it tells how much faster than playback the synthesis runs.
    seconds = static_cast<double>(c.frames) / c.sampleRate;
    // Starts over in each iteration, so the counter describes the last render.
    peak = 0;
    for (float s : pcm) peak = std::max(peak, std::abs(s));
    benchmark::DoNotOptimize(pcm.data());
  }
  state.counters["clip_seconds"] = seconds;
  state.counters["peak"] = peak;
}

void BM_SynthesiseMusicNormal(benchmark::State& state) { Synthesise(state, "sounds/music_normal.json"); }
void BM_SynthesiseMusicBoss(benchmark::State& state) { Synthesise(state, "sounds/music_boss.json"); }
// Five iterations are fixed, so the library doesn't search for a count by running these renders
// more often.
BENCHMARK(BM_SynthesiseMusicNormal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SynthesiseMusicBoss)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every effect of the shipped set, rendered once.
void BM_SynthesiseAllEffects(benchmark::State& state) {
  UseContent();
  std::vector<const AudioClip*> clips;
  for (const auto& e : std::filesystem::directory_iterator(KF_SOURCE_DIR "/content/sounds")) {
    const std::string name = e.path().filename().string();
    // The mixer file is left out by name, and the music loops have benchmarks of their own. rfind
    // with position 0 matches only at the start of the name.
    if (e.path().extension() != ".json" || name == "mixer.json" || name.rfind("music_", 0) == 0) continue;
    // A file that doesn't load is passed over, so the clips counter tells how many effects the
    // time really covers.
    if (const AudioClip* clip = AudioClip::Load("sounds/" + name)) clips.push_back(clip);
  }
  for (auto _ : state)
    for (const AudioClip* clip : clips) {
      Synthesizer::Compiled c;
      std::vector<std::string> errors;
      Synthesizer::Compile(*clip, clip->Source(), c, errors);
      // The rendered vector is a temporary that lives to the end of this statement, long enough
      // for its data pointer to be used.
      benchmark::DoNotOptimize(Synthesizer::Render(c).data());
    }
  state.counters["clips"] = static_cast<double>(clips.size());
}
BENCHMARK(BM_SynthesiseAllEffects)->Unit(benchmark::kMillisecond);

}  // namespace
