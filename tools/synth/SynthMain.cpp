// keepfall-synth: renders sound descriptions to WAV files, for listening while authoring.
//
//   keepfall-synth [--content DIR] [--float] sounds/coin.json coin.wav
//   keepfall-synth [--content DIR] --all OUTDIR        every file of sounds/, one WAV each
//
// Prints length, peak and RMS of each render; exits 1 when a clip is broken, silent or clips.
#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/Synthesizer.h"
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns sound descriptions into WAV files and measures each result. main reads the options, sets
// the content root and registers the audio types, which has to happen before a clip is loaded,
// then calls RenderOne for one named file or for each description in the sounds folder. RenderOne
// loads, compiles, renders, measures and writes a clip, and its result decides the exit code.
bool RenderOne(const std::string& path, const std::string& out, bool asFloat) {
  const eng::AudioClip* clip = eng::AudioClip::Load(path);
  if (!clip) return false;
  // A clip that refers to a recorded WAV counts as success, but no output file is written for it.
  if (!clip->wav.empty()) {
    std::printf("%s: a WAV clip, nothing to render\n", path.c_str());
    return true;
  }
  eng::Synthesizer::Compiled compiled;
  std::vector<std::string> errors;
  eng::Synthesizer::Compile(*clip, path, compiled, errors);
  // Only the rendering is timed; loading and compiling are already done.
  const auto start = std::chrono::steady_clock::now();
  const std::vector<float> pcm = eng::Synthesizer::Render(compiled);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double sum = 0;
  float peak = 0;
  for (float s : pcm) {
    peak = std::max(peak, std::abs(s));
    sum += double(s) * s;
  }
  // An empty render would divide by zero; it gets an RMS of 0 and so fails the check at the end.
  const double rms = pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
  std::printf("%-36s %7.3f s  %d ch  peak %.3f  rms %.3f  %7.1f ms\n", path.c_str(),
              double(compiled.frames) / compiled.sampleRate, compiled.channels, peak, rms, ms);
  if (!eng::WavFile::Write(out, pcm, compiled.channels, compiled.sampleRate, asFloat)) {
    std::fprintf(stderr, "keepfall-synth: cannot write %s\n", out.c_str());
    return false;
  }
  // Judged after writing, so a clip that fails can still be listened to. A peak of exactly 1.0
  // already counts as clipping.
  return peak < 1.0f && rms > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string content = KF_SOURCE_DIR "/content";
  std::string allDir;
  bool asFloat = false;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option whose value is missing falls through to the plain arguments.
    if (args[i] == "--content" && i + 1 < args.size()) content = args[++i];
    else if (args[i] == "--all" && i + 1 < args.size()) allDir = args[++i];
    else if (args[i] == "--float") asFloat = true;
    else rest.push_back(args[i]);
  }
  eng::Assets::SetRoot(content);
  eng::RegisterAudioTypes();
  bool ok = true;
  if (!allDir.empty()) {
    std::filesystem::create_directories(allDir);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(content) / "sounds"))
      if (e.path().extension() == ".json" && e.path().stem() != "mixer") files.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting keeps the printed list the same between runs.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files)
      ok &= RenderOne("sounds/" + f, allDir + "/" + std::filesystem::path(f).stem().string() + ".wav", asFloat);
  } else if (rest.size() == 2) {
    ok = RenderOne(rest[0], rest[1], asFloat);
  } else {
    std::fputs("usage: keepfall-synth [--content DIR] [--float] sounds/x.json out.wav\n"
               "       keepfall-synth [--content DIR] --all OUTDIR\n", stderr);
    // Wrong usage returns 2, which keeps it apart from the 1 of a failed render.
    return 2;
  }
  return ok ? 0 : 1;
}
