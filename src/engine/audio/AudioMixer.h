// The audio mixer: groups whose volumes (decibels) multiply down a tree from "Master", and
// parameters exposed by name that set a group's volume. Sources send their output to a group.
// The default mixer has the groups Master, Sfx and Music (both under Master) and exposes each
// under its own name. -80 dB is silence; volumes are clamped to -80..20 dB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioMixerAsset;

class AudioMixer {
 public:
  static constexpr float kSilentDb = -80;
  static constexpr float kMaxDb = 20;

  AudioMixer();

  // 20 * log10(linear) for linear > 0, else -80 (and never below -80).
  static float LinearToDecibels(float linear);
  // 0 at -80 dB or below.
  static float DecibelsToLinear(float db);

  // Sets an exposed parameter; false (and nothing changes) when no parameter has that name.
  bool SetFloat(std::string_view name, float db);
  // Reads an exposed parameter; false when no parameter has that name.
  bool GetFloat(std::string_view name, float& db) const;

  // Groups: index of a name, or -1. Group 0 is the root.
  int FindGroup(std::string_view name) const;
  int GroupCount() const { return static_cast<int>(_groups.size()); }
  const std::string& GroupName(int group) const { return _groups[group].name; }
  // The linear gain of a group: its volume times those of its ancestors.
  float GroupGain(int group) const;

  // Adds a group under `parent` (the root when empty or unknown); returns its index, or the
  // existing one for a name already present.
  int AddGroup(std::string name, std::string_view parent = {}, float db = 0);
  void ExposeParameter(std::string name, std::string_view group);

  // Replaces groups and parameters with an authored mixer. Values set with SetFloat under the
  // same parameter names are kept, so that settings applied before the mixer loads survive.
  void Configure(const AudioMixerAsset& asset);
  // Back to the default mixer at 0 dB.
  void Reset();

  // Bumped on every change, so that sources know when to recompute their gain.
  uint64_t Version() const { return _version; }

 private:
  struct Group {
    std::string name;
    int parent = -1;
    float db = 0;
  };
  struct Parameter {
    std::string name;
    int group = 0;
    bool set = false;  // by SetFloat since the last Reset
  };
  std::vector<Group> _groups;
  std::vector<Parameter> _parameters;
  uint64_t _version = 0;
};

}  // namespace eng
