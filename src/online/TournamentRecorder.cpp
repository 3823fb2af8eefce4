#include "online/TournamentRecorder.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AchievementsService.h"
#include "engine/replay/ContentHash.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIScreen.h"
#include "online/ManagerScripts.h"
#include "online/ZBDLoginController.h"
#include "progression/SaveManager.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>

namespace {
TournamentRecorder* g_current = nullptr;
}

TournamentRecorder::TournamentRecorder() { g_current = this; }

TournamentRecorder::~TournamentRecorder() {
  if (g_current == this) g_current = nullptr;
}

TournamentRecorder* TournamentRecorder::Current() { return g_current; }

void TournamentRecorder::Begin(uint32_t seed, std::string player, std::string scene) {
  _pending = std::make_unique<Pending>(Pending{seed, std::move(player), std::move(scene)});
}

void TournamentRecorder::End(std::function<void(std::string replay)> finished) {
  if (!_recorder) {
    eng::Log::Error("A tournament run ended that was not recorded: its score cannot be proved");
    finished({});
    return;
  }
  _recorder->Stop();
  _finished = std::move(finished);
}

// Before this frame's input is read and before anything moves: the world is as the last frame
// of the run left it, which is where a replay of it ends.
void TournamentRecorder::FrameStart() {
  _accumulator += eng::Time::DeltaTime();
  if (!_finished) return;
  const int64_t frames = _recorder->Frames();
  std::string replay = _recorder->Finish(eng::replay::EndHash(true, frames), RunScore());
  _recorder.reset();
  auto finished = std::move(_finished);
  _finished = nullptr;
  finished(std::move(replay));
}

void TournamentRecorder::FixedStep() { _accumulator -= eng::Time::FixedDeltaTime(); }

// After the frame's fixed steps, so the accumulator holds what the next frame starts from; the
// scene load at the end of this frame then builds the run's scene on the run's seed.
void TournamentRecorder::Draw() {
  if (!_pending) return;
  const Pending run = *_pending;
  _pending.reset();
  StartRun(run);
}

void TournamentRecorder::StartRun(const Pending& run) {
  eng::InputSystem* input = eng::InputSystem::Current();
  if (!input) {
    eng::Log::Error("No input system: the tournament run cannot be recorded");
    return;
  }
  // The files on disk are what the replay starts from: what is in memory goes there first.
  eng::KeyValueStore::Instance().Save();
  if (SaveManager* save = SaveManager::Instance()) save->Save(true);
  eng::replay::ReplayFile start;
  start.contentHash = eng::replay::ContentHash(eng::Assets::Root());
  start.seed = run.seed;
  start.scene = run.scene;
  start.hero = SelectedHero();
  const eng::Vec2 screen = eng::UIScreen::Size();
  start.screenWidth = static_cast<uint16_t>(screen.x);
  start.screenHeight = static_cast<uint16_t>(screen.y);
  start.player = run.player;
  start.tournament = true;
  // Up to the step tolerance below zero after a step taken a hair early.
  start.stepPhase = std::max(0.0, _accumulator);
  start.dataFiles = ReadDataFiles();

  eng::Random::Seed(run.seed);
  // Frame pacing is the window's, not the run's.
  const int frameRate = eng::Time::TargetFrameRate();
  eng::Time::Reset();
  eng::Time::SetTargetFrameRate(frameRate);
  _recorder = std::make_unique<eng::replay::ReplayRecorder>(*input, std::move(start));
  _finished = nullptr;
  eng::Engine::Instance().LoadScene(run.scene);
}

void TournamentRecorder::HoldTournamentRun() {
  eng::Engine::Instance().PersistentScene().CreateObject("TournamentRun").AddComponent<ManagerScripts>().IsTurnament = true;
}

const std::vector<std::string>& TournamentRecorder::DataFiles() {
  static const std::vector<std::string> names = {std::string(eng::KeyValueStore::kDefaultName), SaveManager::_savePath,
                                                 std::string(eng::AchievementsService::kDefaultName)};
  return names;
}

namespace {
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The settings file as a copy without a payment login in flight: a replay is uploaded and shared.
std::optional<std::string> SettingsWithoutSecrets(const std::filesystem::path& settings) {
  const std::string scratch = "replay-settings.kv";
  const std::filesystem::path copy = eng::DataDirectory::Current() / scratch;
  std::error_code error;
  if (!std::filesystem::copy_file(settings, copy, std::filesystem::copy_options::overwrite_existing, error)) return std::nullopt;
  {
    eng::KeyValueStore store(scratch);
    for (const char* key : ZBDLoginController::kPendingKeys) store.DeleteKey(key);
    store.Save();
  }
  std::optional<std::string> bytes = ReadFile(copy);
  std::filesystem::remove(copy, error);
  return bytes;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> TournamentRecorder::ReadDataFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : DataFiles()) {
    const std::filesystem::path path = eng::DataDirectory::Current() / name;
    const bool settings = name == eng::KeyValueStore::kDefaultName;
    if (!std::filesystem::exists(path)) continue;
    if (std::optional<std::string> bytes = settings ? SettingsWithoutSecrets(path) : ReadFile(path)) files.emplace_back(name, std::move(*bytes));
  }
  return files;
}

int64_t TournamentRecorder::RunScore() { return eng::KeyValueStore::Instance().GetInt("Score", 0); }

std::string TournamentRecorder::SelectedHero() {
  SaveManager* save = SaveManager::Instance();
  return save ? std::to_string(save->PlayerSettingsData().SelectedCharacter().Value) : "";
}
