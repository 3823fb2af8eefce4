// keepfall: the game. Parses the options, registers every component and asset type, loads the
// content and runs frames until the game quits or the run limit is reached.
#include "Autoplay.h"
#include "GameSystems.h"
#include "GameTypes.h"
#include "Options.h"
#include "WindowEvents.h"

#include "engine/assets/Asset.h"
#include "engine/assets/ContentCheck.h"
#include "engine/assets/ContentScenes.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Layers.h"
#include "dungeon/LayoutDump.h"
#include "engine/platform/DeepLinks.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace {

using keepfall::WindowEvents;

// The shipped content folder: next to the working directory when run from the repository,
// otherwise the one this build was made from.
std::string FindContent(const std::string& option) {
  if (!option.empty()) return option;
  if (std::filesystem::is_regular_file("content/scenes/index.json")) return "content";
  return KF_SOURCE_DIR "/content";
}

// Checks every content file, each error reported as it is found, then their count; returns the
// number of files checked, or -1 when any failed.
int CheckEveryFile() {
  const int files = eng::ContentCheck::Run();
  const auto& errors = eng::Assets::Errors();
  if (errors.empty()) return files;
  std::fprintf(stderr, "check-content: %zu error(s) in %s\n", errors.size(), eng::Assets::Root().c_str());
  return -1;
}

int CheckContent() {
  const int files = CheckEveryFile();
  if (files < 0) return 1;
  std::printf("check-content: %d files, no errors\n", files);
  return 0;
}

// Ends the world, whichever way Run returns, while the services it uses still exist: declared
// after them, it is destroyed before them.
struct EngineScope {
  ~EngineScope() {
    eng::Engine::Instance().Shutdown();
    eng::Engine::Instance().Reset();
    eng::Renderer::SetCurrent(nullptr);
  }
};

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Run(const keepfall::Options& options, Clock::time_point launched) {
  eng::Engine& engine = eng::Engine::Instance();
  if (!eng::DataDirectory::SetCurrent(eng::DataDirectory::Resolve(options.dataDir))) return 1;
  eng::Random::Seed(options.seed ? *options.seed : std::random_device{}());

  eng::SimulatedClock simulated(options.fixedDt.value_or(1.0 / 60.0));
  eng::WallClock wall;
  engine.SetClock(options.headless ? static_cast<eng::Clock*>(&simulated) : &wall);

  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::Renderer> renderer;
  if (options.headless) {
    renderer = std::make_unique<eng::NullRenderer>(options.windowWidth, options.windowHeight);
  } else {
    std::string error;
    eng::Window::Options windowOptions;
    windowOptions.title = "Keepfall";
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.hidden = !options.screenshot.empty();
    window = eng::Window::Open(windowOptions, error);
    if (!window) {
      eng::Log::Error(error);
      return 1;
    }
    renderer = eng::GLRenderer::Create(*window);
    if (!renderer) return 1;
  }
  eng::Renderer::SetCurrent(renderer.get());

  // Services, in the order their frame hooks run: window events, then input, then the UI that
  // reads it; drawing and sound come last.
  std::unique_ptr<WindowEvents> windowEvents;
  if (window) {
    windowEvents = std::make_unique<WindowEvents>();
    engine.AddSystem(windowEvents.get());
  }
  eng::InputSystem input;
  engine.AddSystem(&input);
  std::unique_ptr<keepfall::Autoplay> autoplay;
  if (options.autoplay) {
    autoplay = std::make_unique<keepfall::Autoplay>(input);
    engine.AddSystem(autoplay.get());
  }
  if (!eng::Layers::Load()) return 1;
  OnlineOptions onlineOptions;
  onlineOptions.backendUrl = options.backend;
  onlineOptions.offline = options.offline;
  keepfall::GameSystems systems(options.headless, onlineOptions);
  eng::RenderSystem& render = systems.render;
  eng::DeepLinks::Instance().SetLaunchUrl(options.deepLink);
  EngineScope scope;

  eng::ContentScenes scenes;
  if (!scenes.LoadIndex() || scenes.Names().empty()) {
    eng::Log::Error("No scenes to play in ", eng::Assets::Root());
    return 1;
  }
  engine.SetSceneLoader(&scenes);
  const std::string first = options.scene.empty() ? scenes.Names().front() : options.scene;
  // Scenes load their files lazily, so a broken one would only show when first entered: every
  // file is checked (about a tenth of a second) before play can start. The loading scene waits a
  // second before it leads on, so there the check runs after its first frame instead of holding
  // that frame back; a scene chosen to start in plays at once and is checked first.
  const bool checkInTheWait = first == scenes.Names().front();
  if (!checkInTheWait && CheckEveryFile() < 0) return 1;
  if (!engine.LoadSceneNow(first) || !eng::Assets::Errors().empty()) return 1;

  // -1: no frame limit. A screenshot without --frames is taken after 60 frames.
  const int64_t frames = options.frames.value_or(options.screenshot.empty() ? -1 : 60);
  while (!engine.QuitRequested()) {
    if (frames >= 0 && eng::Time::FrameCount() >= frames) break;
    if (options.seconds && eng::Time::UnscaledElapsed() >= *options.seconds) break;
    if (!options.screenshot.empty() && eng::Time::FrameCount() + 1 == frames) render.RequestScreenshot(options.screenshot);
    engine.RunFrame();
    if (checkInTheWait && eng::Time::FrameCount() == 1) {
      const double firstFrame = MillisecondsSince(launched);
      const Clock::time_point checkStart = Clock::now();
      if (CheckEveryFile() < 0) return 1;
      eng::Log::Info("First frame ", static_cast<int>(firstFrame), " ms after launch; the content check took ",
                     static_cast<int>(MillisecondsSince(checkStart)), " ms in the loading wait");
    }
  }
  if (!options.screenshot.empty() && !render.LastScreenshotOk()) {
    eng::Log::Error("No screenshot was written to ", options.screenshot);
    return 1;
  }
  if (autoplay) std::printf("%s\n", autoplay->Summary().c_str());
  if (!options.autoplayReport.empty()) {
    std::ofstream report(options.autoplayReport);
    report << autoplay->ReportJson() << "\n";
    if (!report) {
      eng::Log::Error("Cannot write the autoplay report to ", options.autoplayReport);
      return 1;
    }
  }
  if (options.stateHash) std::printf("state-hash: %016" PRIx64 "\n", eng::StateHash());
  engine.Shutdown();  // OnApplicationQuit may still store settings
  eng::KeyValueStore::Instance().Save();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto launched = Clock::now();
  std::string error;
  const auto options = keepfall::ParseOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::fprintf(stderr, "keepfall: %s", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(keepfall::Usage().c_str(), stdout);
    return 0;
  }
  // Info lines tell what the game does, which a player need not read; faults still show.
  eng::Log::SetMinimumLevel(options->verbose ? eng::LogLevel::Info : eng::LogLevel::Warning);
  eng::Assets::SetRoot(FindContent(options->content));
  keepfall::RegisterGameTypes();
  if (options->checkContent) return CheckContent();
  if (options->dumpLayout) {
    const uint32_t seed = options->seed ? *options->seed : std::random_device{}();
    const int result = LevelGeneration::DumpLayout(std::cout, seed, options->level, options->iterations);
    eng::Engine::Instance().Reset();
    return result;
  }
  return Run(*options, launched);
}
