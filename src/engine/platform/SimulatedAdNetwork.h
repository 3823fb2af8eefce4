// A stand-in advertising network for the desktop and tests: placements load after a delay and
// fill with a configured chance; a shown ad runs for a configured time (the game draws its
// full-screen panel while Showing()), may fail with a configured chance, and can be skipped.
// Outcomes come from the network's own seeded generator, never the game's, so ads do not
// change a seeded run. Time is real time (ads run while the game is paused): the owner calls
// Update with the unscaled frame time, and every callback runs from there, on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

namespace eng {

class SimulatedAdNetwork {
 public:
  struct Settings {
    float fillRate = 1;        // chance that a load fills, 0..1
    float failRate = 0;        // chance that a started show fails, 0..1
    float loadSeconds = 0.5f;  // real seconds until a load answers
    float showSeconds = 5;     // real seconds an ad runs
    uint32_t seed = 1;
  };
  enum class ShowResult { Completed, Skipped, Failed };
  using LoadDone = std::function<void(bool filled)>;
  using ShowDone = std::function<void(ShowResult)>;

  explicit SimulatedAdNetwork(std::string name) : SimulatedAdNetwork(std::move(name), Settings()) {}
  SimulatedAdNetwork(std::string name, Settings settings);

  const std::string& Name() const { return _name; }
  const Settings& GetSettings() const { return _settings; }
  void SetSettings(const Settings& settings);

  // Starts loading a placement; a load already running is replaced (its callback never runs).
  void Load(const std::string& placement, LoadDone done);
  bool IsLoading(const std::string& placement) const;
  bool IsReady(const std::string& placement) const;
  // Shows a loaded placement (which is used up). False, and nothing shown, when it is not
  // loaded or another ad runs.
  bool Show(const std::string& placement, ShowDone done);
  // Ends the running ad before its time (the panel's close button): Skipped.
  void Skip();

  bool Showing() const { return !_showing.empty(); }
  const std::string& ShowingPlacement() const { return _showing; }
  float ShowRemaining() const { return _showLeft; }

  void Update(float unscaledDeltaTime);

 private:
  struct Loading {
    float left = 0;
    LoadDone done;
  };
  bool Chance(float p);
  void EndShow(ShowResult result);

  std::string _name;
  Settings _settings;
  std::mt19937 _random;
  std::map<std::string, Loading> _loading;
  std::map<std::string, bool> _ready;
  std::string _showing;
  float _showLeft = 0;
  bool _showFails = false;
  ShowDone _showDone;
};

}  // namespace eng
