#include "engine/platform/SimulatedAdNetwork.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {

namespace {
// Frame times summed in floats drift; a timer this close to its end has ended.
constexpr float kTimeEpsilon = 1e-4f;
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(std::string name, Settings settings)
    : _name(std::move(name)), _settings(settings), _random(settings.seed) {}

void SimulatedAdNetwork::SetSettings(const Settings& settings) {
  _settings = settings;
  _random.seed(settings.seed);
}

bool SimulatedAdNetwork::Chance(float p) {
  if (p <= 0) return false;
  if (p >= 1) return true;
  return std::uniform_real_distribution<float>(0, 1)(_random) < p;
}

void SimulatedAdNetwork::Load(const std::string& placement, LoadDone done) {
  _ready.erase(placement);
  _loading[placement] = Loading{std::max(0.0f, _settings.loadSeconds), std::move(done)};
}

bool SimulatedAdNetwork::IsLoading(const std::string& placement) const { return _loading.count(placement) > 0; }

bool SimulatedAdNetwork::IsReady(const std::string& placement) const {
  const auto it = _ready.find(placement);
  return it != _ready.end() && it->second;
}

bool SimulatedAdNetwork::Show(const std::string& placement, ShowDone done) {
  if (Showing() || !IsReady(placement)) return false;
  _ready.erase(placement);
  _showing = placement;
  _showLeft = std::max(0.0f, _settings.showSeconds);
  _showFails = Chance(_settings.failRate);
  _showDone = std::move(done);
  return true;
}

void SimulatedAdNetwork::Skip() {
  if (Showing()) EndShow(ShowResult::Skipped);
}

void SimulatedAdNetwork::EndShow(ShowResult result) {
  ShowDone done = std::move(_showDone);
  _showDone = nullptr;
  _showing.clear();
  _showLeft = 0;
  if (done) done(result);
}

void SimulatedAdNetwork::Update(float dt) {
  // Loads answer in placement order; a callback may start another load, so collect first.
  std::vector<std::pair<LoadDone, bool>> answered;
  for (auto it = _loading.begin(); it != _loading.end();) {
    it->second.left -= dt;
    if (it->second.left > kTimeEpsilon) {
      ++it;
      continue;
    }
    const bool filled = Chance(_settings.fillRate);
    if (filled) _ready[it->first] = true;
    answered.emplace_back(std::move(it->second.done), filled);
    it = _loading.erase(it);
  }
  for (auto& [done, filled] : answered)
    if (done) done(filled);

  if (!Showing()) return;
  // A failing ad fails on the first frame after it started, as a broken creative would.
  if (_showFails) {
    EndShow(ShowResult::Failed);
    return;
  }
  _showLeft -= dt;
  if (_showLeft <= kTimeEpsilon) EndShow(ShowResult::Completed);
}

}  // namespace eng
