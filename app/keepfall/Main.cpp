// keepfall: the game. Parses the options, registers every component and asset type, loads the
// content and runs frames until the game quits or the run limit is reached.
#include "Autoplay.h"
#include "GameSystems.h"
#include "GameTypes.h"
#include "Options.h"
#include "WindowEvents.h"
#include "verify/ReplayVerifier.h"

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
#include "engine/platform/Browser.h"
#include "engine/platform/DeepLinks.h"
#include "engine/replay/ContentHash.h"
#include "engine/replay/RecordingClock.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "online/TournamentRecorder.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>

#ifdef __EMSCRIPTEN__
#include "engine/ui/UIScreen.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace {

using keepfall::WindowEvents;

// The shipped content folder: next to the working directory when run from the repository,
// otherwise the one this build was made from.
std::string FindContent(const std::string& option) {
  // An explicit --content is taken as given; whether the folder exists is not tested here.
  if (!option.empty()) return option;
  // The scene index is the test, so an unrelated folder named content is not picked up.
  if (std::filesystem::is_regular_file("content/scenes/index.json")) return "content";
  // KF_SOURCE_DIR must be a string literal, since the two are joined at compile time.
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
  // Order matters: the renderer stays current while the world shuts down, and the pointer is
  // cleared before Run's unique_ptr frees the renderer. After a normal run this is the second
  // Shutdown, so that call has to tolerate repeating.
  ~EngineScope() {
    eng::Engine::Instance().Shutdown();
    eng::Engine::Instance().Reset();
    eng::Renderer::SetCurrent(nullptr);
  }
};

using Clock = std::chrono::steady_clock;

#ifdef __EMSCRIPTEN__
void BrowserFrame(void* frame) {
  if (!(*static_cast<std::function<bool()>*>(frame))()) emscripten_cancel_main_loop();
}

// A phone's notch and home bar: the page measures its safe-area insets in CSS pixels (left,
// bottom, right, top), which the UI gets in the canvas's pixels.
void ApplyPageSafeArea() {
  float insets[4] = {};
  EM_ASM({
    const inset = Module.safeInsets();
    for (let i = 0; i < 4; ++i) HEAPF32[($0 >> 2) + i] = inset[i];
  }, insets);
  if (insets[0] <= 0 && insets[1] <= 0 && insets[2] <= 0 && insets[3] <= 0) return;
  const eng::Vec2 screen = eng::UIScreen::Size();
  const float scale = screen.x / static_cast<float>(EM_ASM_DOUBLE({ return innerWidth; }));
  eng::UIScreen::SetSafeArea({{insets[0] * scale, insets[1] * scale}, {screen.x - insets[2] * scale, screen.y - insets[3] * scale}});
}

// A page is not closed, it is hidden and maybe never shown again: the settings are stored then.
EM_BOOL OnPageVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden) eng::KeyValueStore::Instance().Save();
  return EM_FALSE;
}
#endif

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `fixedSize`: recorded and replayed runs keep their size, since the UI lays out by it.
std::unique_ptr<eng::Window> OpenWindow(int width, int height, bool hidden, bool fixedSize) {
  std::string error;
  eng::Window::Options windowOptions;
  windowOptions.title = "Keepfall";
  windowOptions.width = width;
  windowOptions.height = height;
  windowOptions.hidden = hidden;
  windowOptions.resizable = !fixedSize;
  std::unique_ptr<eng::Window> window = eng::Window::Open(windowOptions, error);
  if (!window) eng::Log::Error(error);
  return window;
}

// The start of a recording: what the run is made of before its first frame.
// The scene and the hero are added once the first scene has loaded.
eng::replay::ReplayFile RecordingStart(const keepfall::Options& options, uint32_t seed) {
  eng::replay::ReplayFile start;
  start.contentHash = eng::replay::ContentHash(eng::Assets::Root());
  start.seed = seed;
  start.screenWidth = static_cast<uint16_t>(options.windowWidth);
  start.screenHeight = static_cast<uint16_t>(options.windowHeight);
  start.offline = options.offline;
  start.tournament = options.tournament;
  start.dataFiles = TournamentRecorder::ReadDataFiles();
  return start;
}

bool WriteReplay(const std::string& path, const std::string& bytes) {
  if (bytes.size() > eng::replay::ReplayLimits{}.maxFileBytes) {
    eng::Log::Error("The run is too long to record: its replay would be ", bytes.size(), " bytes");
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!(out << bytes) || !out.flush()) {
    eng::Log::Error("The replay could not be written to ", path);
    return false;
  }
  return true;
}

int Run(const keepfall::Options& options, Clock::time_point launched) {
  eng::Engine& engine = eng::Engine::Instance();
  if (!eng::DataDirectory::SetCurrent(eng::DataDirectory::Resolve(options.dataDir))) return 1;
  const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
  eng::Random::Seed(seed);
  // The recording's data files, read before the run changes them.
  eng::replay::ReplayFile recordingStart;
  if (!options.record.empty()) recordingStart = RecordingStart(options, seed);

  const double fixedDt = options.fixedDt.value_or(1.0 / 60.0);
  eng::SimulatedClock simulated(fixedDt);
  eng::WallClock wall;
  eng::replay::RecordingClock recording(options.headless ? nullptr : &wall, fixedDt);
  if (!options.record.empty()) engine.SetClock(&recording);
  else engine.SetClock(options.headless ? static_cast<eng::Clock*>(&simulated) : &wall);

  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::Renderer> renderer;
  if (options.headless) {
    renderer = std::make_unique<eng::NullRenderer>(options.windowWidth, options.windowHeight);
    // No desktop to show a page on: the page asked for is logged, without its query (which may
    // carry a sign-in's state).
    eng::Browser::SetOpener([](const std::string& url) {
      const size_t query = url.find('?');
      eng::Log::Info("Opening in the browser: ", url.substr(0, query), query == std::string::npos ? "" : "?…");
      return true;
    });
  } else {
    window = OpenWindow(options.windowWidth, options.windowHeight, !options.screenshot.empty(), !options.record.empty());
    if (!window) return 1;
    renderer = eng::GLRenderer::Create(*window);
    if (!renderer) return 1;
  }
  eng::Renderer::SetCurrent(renderer.get());

  // Services, in the order their frame hooks run: window events, then input, then the UI that
  // reads it; drawing and sound come last.
  // First: a tournament run ends before the next frame's input is read.
  TournamentRecorder tournament;
  engine.AddSystem(&tournament);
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
  std::unique_ptr<eng::replay::ReplayRecorder> recorder;
  if (!options.record.empty()) {
    recorder = std::make_unique<eng::replay::ReplayRecorder>(input, std::move(recordingStart));
    systems.online.Http().SetTap(&recorder->Answers());
  }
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
  if (options.tournament) TournamentRecorder::HoldTournamentRun();
  if (!engine.LoadSceneNow(first) || !eng::Assets::Errors().empty()) return 1;
  if (recorder) {
    recorder->Start().scene = first;
    recorder->Start().hero = TournamentRecorder::SelectedHero();
  }

  // -1: no frame limit. A screenshot without --frames is taken after 60 frames.
  const int64_t frames = options.frames.value_or(options.screenshot.empty() ? -1 : 60);
  bool contentFailed = false;
  // One frame; false once the run is over.
  std::function<bool()> frame = [&] {
    if (engine.QuitRequested()) return false;
    if (frames >= 0 && eng::Time::FrameCount() >= frames) return false;
    if (options.seconds && eng::Time::UnscaledElapsed() >= *options.seconds) return false;
    if (!options.screenshot.empty() && eng::Time::FrameCount() + 1 == frames) render.RequestScreenshot(options.screenshot);
    engine.RunFrame();
    if (checkInTheWait && eng::Time::FrameCount() == 1) {
      const double firstFrame = MillisecondsSince(launched);
      const Clock::time_point checkStart = Clock::now();
      contentFailed = CheckEveryFile() < 0;
      if (contentFailed) return false;
      eng::Log::Info("First frame ", static_cast<int>(firstFrame), " ms after launch; the content check took ",
                     static_cast<int>(MillisecondsSince(checkStart)), " ms in the loading wait");
    }
    return true;
  };
#ifdef __EMSCRIPTEN__
  // A page may not loop: the browser calls for each frame. The simulated infinite loop never
  // returns here, so everything above stays alive while the page runs (this file is compiled
  // without exceptions in the browser, so leaving the loop's call destroys nothing on the way).
  ApplyPageSafeArea();
  emscripten_set_visibilitychange_callback(nullptr, false, OnPageVisibility);
  emscripten_set_main_loop_arg(BrowserFrame, &frame, 0, true);
#endif
  while (frame()) {
  }
  if (contentFailed) return 1;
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
  const bool recorded = !recorder || WriteReplay(options.record, recorder->Finish(eng::replay::EndHash(options.tournament, recorder->Frames()), TournamentRecorder::RunScore()));
  engine.Shutdown();  // OnApplicationQuit may still store settings
  eng::KeyValueStore::Instance().Save();
  return recorded ? 0 : 1;
}

// --replay: plays the file headless, or in a window of the recorded size at the recorded speed.
// Closing the window ends the replay early, which then cannot match.
int Replay(const keepfall::Options& options) {
  if (CheckEveryFile() < 0) return 1;
  if (!eng::DataDirectory::SetCurrent(eng::DataDirectory::Resolve(options.dataDir))) return 1;
  const eng::replay::ReplayLimits limits;
  std::error_code error;
  const auto size = std::filesystem::file_size(options.replay, error);
  // A huge file is refused by its size before it is read.
  const std::string tooLarge = error ? "" : eng::replay::FileSizeRefusal(size, limits);
  if (error || !tooLarge.empty()) {
    std::printf("replay: refused: %s\n", error ? (options.replay + " cannot be read").c_str() : tooLarge.c_str());
    return 1;
  }
  std::ifstream in(options.replay, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  keepfall::ReplayView view;
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<WindowEvents> windowEvents;
  eng::WallClock wall;
  eng::replay::ReplayFile header;
  std::string reason;
  if (!options.headless && eng::replay::DecodeReplay(bytes, limits, header, reason)) {
    window = OpenWindow(header.screenWidth, header.screenHeight, false, true);
    if (!window) return 1;
    renderer = eng::GLRenderer::Create(*window);
    if (!renderer) return 1;
    windowEvents = std::make_unique<WindowEvents>(false);
    view = {renderer.get(), {windowEvents.get()}, &wall};
  }
  const keepfall::ReplayVerdict verdict = keepfall::VerifyReplay(bytes, keepfall::ReplayBudget{}, view);
  if (!verdict.ok) {
    std::printf("replay: %s\n", verdict.reason.c_str());
    return 1;
  }
  std::printf("replay: verified, %" PRId64 " frames, state-hash %016" PRIx64 ", score %" PRId64 "\n", verdict.frames,
              verdict.stateHash, verdict.score);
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
  return options->replay.empty() ? Run(*options, launched) : Replay(*options);
}
