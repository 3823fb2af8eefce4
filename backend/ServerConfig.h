// The operator's configuration file: a JSON object whose keys are the ServerOptions fields
// listed in ConfigOptions() (nested objects or dotted keys: {"limits": {"maxBodyBytes": 32768}}
// and {"limits.maxBodyBytes": 32768} are the same). Every option not named keeps its default.
// To make a new ServerOptions field configurable, add one row to the table in ServerConfig.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ServerOptions.h"

namespace kfb {

using ConfigField = std::variant<bool*, int*, int64_t*, size_t*, double*, std::string*, std::vector<std::string>*,
                                 std::map<std::string, int64_t>*>;

struct ConfigOption {
  const char* key;   // dotted path, e.g. "limits.maxBodyBytes"
  const char* help;  // one line, with the unit
  // Numbers (and each value of a map) must lie in [min, max]; strings and list entries must
  // have a length in [min, max].
  double min, max;
  ConfigField (*field)(ServerOptions&);
};

std::span<const ConfigOption> ConfigOptions();

// Reads the file into options. Returns empty on success, else the problem naming the file and
// the key; options are then partly changed and should not be used.
std::string LoadConfig(const std::string& path, ServerOptions& options);

// One line per option: key, default (from a default ServerOptions), range and help.
std::string ConfigHelp();

}  // namespace kfb
