/*
 * Keeps a tree of volume groups in decibels and named parameters that set a group's level. Group 0
 * is the root, and GroupGain combines the levels from a group up to it. Configure and Reset
 * rebuild the tree, so group indices from before may no longer fit; _version grows with these
 * rebuilds and with level changes.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioMixerAsset.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

AudioMixer::AudioMixer() { Reset(); }

float AudioMixer::LinearToDecibels(float linear) {
  // Written as a negation so that NaN counts as silent along with zero and negative values.
  if (!(linear > 0)) return kSilentDb;
  return std::clamp(20 * std::log10(linear), kSilentDb, kMaxDb);
}

float AudioMixer::DecibelsToLinear(float db) {
  // The floor maps to exactly 0 rather than a tiny gain. Above it, -20 dB gives 0.1.
  if (!(db > kSilentDb)) return 0;
  return std::pow(10.0f, std::min(db, kMaxDb) / 20);
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  for (Parameter& p : _parameters)
    if (p.name == name) {
      // NaN is tested separately because it compares false with both bounds and clamp would not
      // catch it.
      _groups[p.group].db = std::isnan(db) ? kSilentDb : std::clamp(db, kSilentDb, kMaxDb);
      p.set = true;
      ++_version;
      return true;
    }
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
  for (const Parameter& p : _parameters)
    if (p.name == name) {
      db = _groups[p.group].db;
      return true;
    }
  return false;
}

int AudioMixer::FindGroup(std::string_view name) const {
  for (size_t i = 0; i < _groups.size(); ++i)
    if (_groups[i].name == name) return static_cast<int>(i);
  return -1;
}

float AudioMixer::GroupGain(int group) const {
  float gain = 1;
  // Parents always precede their children, so the walk ends.
  for (int g = group; g >= 0 && g < GroupCount(); g = _groups[g].parent) gain *= DecibelsToLinear(_groups[g].db);
  return gain;
}

int AudioMixer::AddGroup(std::string name, std::string_view parent, float db) {
  // An existing name wins; the parent and level passed with the duplicate are ignored.
  if (int existing = FindGroup(name); existing >= 0) return existing;
  // The first group becomes the root with parent -1. Later ones with an empty or unknown parent
  // hang under group 0.
  const int p = _groups.empty() ? -1 : std::max(0, FindGroup(parent));
  _groups.push_back({std::move(name), p, std::clamp(db, kSilentDb, kMaxDb)});
  ++_version;
  return GroupCount() - 1;
}

void AudioMixer::ExposeParameter(std::string name, std::string_view group) {
  const int g = FindGroup(group);
  if (g < 0) return Log::Error("Audio mixer: parameter \"", name, "\" names no group \"", group, "\"");
  for (Parameter& p : _parameters)
    if (p.name == name) {
      p.group = g;
      return;
    }
  _parameters.push_back({std::move(name), g});
}

void AudioMixer::Configure(const AudioMixerAsset& asset) {
  std::vector<std::pair<std::string, float>> kept;
  // Levels live in the groups, so those set through SetFloat are saved before the lists are
  // cleared.
  for (const Parameter& p : _parameters)
    if (p.set) kept.emplace_back(p.name, _groups[p.group].db);
  _groups.clear();
  _parameters.clear();
  for (const AudioMixerAsset::Group& g : asset.groups) {
    if (!_groups.empty() && !g.parent.empty() && FindGroup(g.parent) < 0)
      Log::Error(asset.Path(), ": group \"", g.name, "\" comes before its parent \"", g.parent, "\"");
    AddGroup(g.name, g.parent, g.volume);
  }
  if (_groups.empty()) AddGroup("Master");
  for (const AudioMixerAsset::Parameter& p : asset.parameters) ExposeParameter(p.name, p.group);
  // Reapplied last, over the asset's volumes; a name the new asset does not expose is dropped.
  for (const auto& [name, db] : kept) SetFloat(name, db);
  ++_version;
}

void AudioMixer::Reset() {
  _groups.clear();
  _parameters.clear();
  // Must be added first to become the root.
  AddGroup("Master");
  AddGroup("Sfx", "Master");
  AddGroup("Music", "Master");
  for (const char* name : {"Master", "Sfx", "Music"}) ExposeParameter(name, name);
  ++_version;
}

}  // namespace eng
