// The authored shape of the audio mixer: its groups (a tree under the first one) and the
// parameters exposed by name, each the volume of one group in decibels. Registered as the asset
// type "AudioMixer"; AudioMixer::Configure applies one.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <string>
#include <vector>

namespace eng {

class AudioMixerAsset : public Asset {
 public:
  struct Group {
    std::string name;
    std::string parent;   // empty: under the first group (the first group itself has none)
    float volume = 0;     // decibels
    ENG_FIELDS(name, parent, volume)
  };
  struct Parameter {
    std::string name;     // what SetFloat/GetFloat take, e.g. "Sfx"
    std::string group;    // whose volume it sets
    ENG_FIELDS(name, group)
  };
  std::vector<Group> groups;
  std::vector<Parameter> parameters;
  ENG_FIELDS(groups, parameters)
};

}  // namespace eng
