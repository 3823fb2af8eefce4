/*
 * Overlays an operator's JSON file on a ServerOptions through one table of rows, each pairing a
 * dotted key with bounds, help text and a function that returns a pointer to the field. LoadConfig
 * parses the file and hands the root object to Apply, which descends through nested objects, looks
 * up each full key and lets std::visit pick the Assign overload for the field's type. Problems
 * travel back as strings, empty meaning success, and the first one stops the load. ConfigHelp
 * walks the same table over a default ServerOptions with Show. Fields without a row, such as
 * dbPath, are refused as unknown keys.
 */
#include "ServerConfig.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace kfb {

using json = nlohmann::json;

namespace {

// clang-format off
const ConfigOption kOptions[] = {
    {"threads", "HTTP threads, each serving many connections one request at a time", 1, 1024, [](ServerOptions& o) -> ConfigField { return &o.threads; }},
    {"titleId", "accept only this title id (empty: any)", 0, 100, [](ServerOptions& o) -> ConfigField { return &o.titleId; }},
    {"fullSync", "fsync every commit (survives power loss, slower)", 0, 1, [](ServerOptions& o) -> ConfigField { return &o.fullSync; }},
    {"worldTimeOffsetMinutes", "offset shown by the world-time service, minutes", -1440, 1440, [](ServerOptions& o) -> ConfigField { return &o.worldTimeOffsetMinutes; }},

    {"limits.maxBodyBytes", "request body size, bytes", 256, 16 << 20, [](ServerOptions& o) -> ConfigField { return &o.limits.maxBodyBytes; }},
    {"limits.maxFunctionArgumentBytes", "cloud function argument size, bytes", 16, 16 << 20, [](ServerOptions& o) -> ConfigField { return &o.limits.maxFunctionArgumentBytes; }},
    {"limits.ticketLifetimeSeconds", "session ticket lifetime, seconds", 60, 366 * 86400, [](ServerOptions& o) -> ConfigField { return &o.limits.ticketLifetimeSeconds; }},
    {"limits.clientRequestsPerSecond", "requests per second per remote address (0: no limit)", 0, 1e9, [](ServerOptions& o) -> ConfigField { return &o.limits.clientRequestsPerSecond; }},
    {"limits.clientBurst", "burst per remote address, requests", 1, 1e9, [](ServerOptions& o) -> ConfigField { return &o.limits.clientBurst; }},
    {"limits.playerRequestsPerSecond", "requests per second per player (0: no limit)", 0, 1e9, [](ServerOptions& o) -> ConfigField { return &o.limits.playerRequestsPerSecond; }},
    {"limits.playerBurst", "burst per player, requests", 1, 1e9, [](ServerOptions& o) -> ConfigField { return &o.limits.playerBurst; }},
    {"limits.allowClientStatistics", "clients may post player statistics", 0, 1, [](ServerOptions& o) -> ConfigField { return &o.limits.allowClientStatistics; }},
    {"limits.requireEnrolmentForTournamentScores", "tournament scores need a paid entry", 0, 1, [](ServerOptions& o) -> ConfigField { return &o.limits.requireEnrolmentForTournamentScores; }},
    {"limits.statisticGraceSeconds", "writes to the previous version after a reset, seconds", 0, 3600, [](ServerOptions& o) -> ConfigField { return &o.limits.statisticGraceSeconds; }},
    {"limits.maxStatisticsPerPlayer", "statistics one player may create", 1, 1000, [](ServerOptions& o) -> ConfigField { return &o.limits.maxStatisticsPerPlayer; }},
    {"limits.maxConnections", "open connections from all addresses together", 1, 1'000'000, [](ServerOptions& o) -> ConfigField { return &o.limits.maxConnections; }},
    {"limits.maxConnectionsPerAddress", "open connections from one address (0: no cap)", 0, 1'000'000, [](ServerOptions& o) -> ConfigField { return &o.limits.maxConnectionsPerAddress; }},
    {"limits.requestDeadlineSeconds", "time to send a whole request, headers and body, and idle time before it, seconds", 1, 3600, [](ServerOptions& o) -> ConfigField { return &o.limits.requestDeadlineSeconds; }},
    {"limits.maxHeaderCount", "header lines in one request", 8, 10'000, [](ServerOptions& o) -> ConfigField { return &o.limits.maxHeaderCount; }},
    {"limits.connectionBufferBytes", "buffer per connection that the request line and headers must fit, bytes", 4096, 1 << 20, [](ServerOptions& o) -> ConfigField { return &o.limits.connectionBufferBytes; }},

    {"economy.loginCreditMicro", "daily login credit, micro-Kelto", 0, 1e12, [](ServerOptions& o) -> ConfigField { return &o.economy.loginCreditMicro; }},
    {"economy.satoshiPerKelto", "conversion rate, satoshi per Kelto", 1, 1e8, [](ServerOptions& o) -> ConfigField { return &o.economy.satoshiPerKelto; }},
    {"economy.tournamentFeeKelto", "entry fee per tournament statistic, whole Kelto", 1, 1e6, [](ServerOptions& o) -> ConfigField { return &o.economy.tournamentFeeKelto; }},
    {"economy.dailyCashOutCapSatoshi", "cash-out per player and per payment account, satoshi per UTC day", 0, 2147483647, [](ServerOptions& o) -> ConfigField { return &o.economy.dailyCashOutCapSatoshi; }},
    {"economy.addPointMaxPerCall", "fortune-wheel credit per call, satoshi", 1, 2147483647, [](ServerOptions& o) -> ConfigField { return &o.economy.addPointMaxPerCall; }},
    {"economy.addPointMaxPerDay", "fortune-wheel credit per player and per payment account, satoshi per UTC day", 0, 2147483647, [](ServerOptions& o) -> ConfigField { return &o.economy.addPointMaxPerDay; }},
    {"economy.conversionMaxSatoshiPerCall", "satoshi converted to Kelto per call", 1, 2147483647, [](ServerOptions& o) -> ConfigField { return &o.economy.conversionMaxSatoshiPerCall; }},
    {"economy.conversionMaxKeltoPerCall", "whole Kelto converted to satoshi per call", 1, 1e6, [](ServerOptions& o) -> ConfigField { return &o.economy.conversionMaxKeltoPerCall; }},
    {"economy.keltoWithdrawMinMicro", "smallest Kelto withdrawal, micro-Kelto", 1, 1e15, [](ServerOptions& o) -> ConfigField { return &o.economy.keltoWithdrawMinMicro; }},
    {"economy.keltoWithdrawMaxPerCallMicro", "largest Kelto withdrawal, micro-Kelto", 1, 1e15, [](ServerOptions& o) -> ConfigField { return &o.economy.keltoWithdrawMaxPerCallMicro; }},
    {"economy.keltoWithdrawMaxPerDayMicro", "Kelto withdrawn per player and per wallet address, micro-Kelto per UTC day", 0, 1e15, [](ServerOptions& o) -> ConfigField { return &o.economy.keltoWithdrawMaxPerDayMicro; }},
    {"economy.maxScore", "highest accepted score", 0, 2147483647, [](ServerOptions& o) -> ConfigField { return &o.economy.maxScore; }},

    {"payment.clientId", "the payment service's one OAuth client", 1, 100, [](ServerOptions& o) -> ConfigField { return &o.payment.clientId; }},
    {"payment.redirectUris", "custom-scheme redirect addresses accepted exactly", 1, 2000, [](ServerOptions& o) -> ConfigField { return &o.payment.redirectUris; }},
    {"payment.formLifetimeSeconds", "approve page form lifetime, seconds", 10, 86400, [](ServerOptions& o) -> ConfigField { return &o.payment.formLifetimeSeconds; }},
    {"payment.codeLifetimeSeconds", "authorisation code lifetime, seconds", 10, 3600, [](ServerOptions& o) -> ConfigField { return &o.payment.codeLifetimeSeconds; }},
    {"payment.tokenLifetimeSeconds", "access token lifetime, seconds", 60, 30 * 86400, [](ServerOptions& o) -> ConfigField { return &o.payment.tokenLifetimeSeconds; }},
    {"payment.maxEntries", "open forms, codes and tokens, each", 1, 1e7, [](ServerOptions& o) -> ConfigField { return &o.payment.maxEntries; }},

    {"replays.requireForTournamentScores", "a tournament score must carry its replay (false: one without is counted as posted)", 0, 1, [](ServerOptions& o) -> ConfigField { return &o.replays.requireForTournamentScores; }},
    {"replays.maxReplayBytes", "a posted replay, compressed, bytes (at most the replay file's own limit)", 64, 2 << 20, [](ServerOptions& o) -> ConfigField { return &o.replays.maxReplayBytes; }},
    {"replays.verifierPath", "the verifier program (a bare name: beside the server program, else on PATH)", 1, 4096, [](ServerOptions& o) -> ConfigField { return &o.replays.verifierPath; }},
    {"replays.contentDir", "the game content the verifier plays (empty: its default)", 0, 4096, [](ServerOptions& o) -> ConfigField { return &o.replays.contentDir; }},
    {"replays.workers", "replay checks run at once, one child process each", 1, 256, [](ServerOptions& o) -> ConfigField { return &o.replays.workers; }},
    {"replays.queueCap", "replay checks waiting; past it a posted replay is refused as busy", 1, 100'000, [](ServerOptions& o) -> ConfigField { return &o.replays.queueCap; }},
    {"replays.cpuSeconds", "CPU time of one check, seconds", 1, 3600, [](ServerOptions& o) -> ConfigField { return &o.replays.cpuSeconds; }},
    {"replays.memoryBytes", "address space of one check, bytes (0: no limit, for sanitizer builds)", 0, 1e12, [](ServerOptions& o) -> ConfigField { return &o.replays.memoryBytes; }},
    {"replays.tournamentScene", "the scene a tournament run plays (a replay of another is refused)", 1, 64, [](ServerOptions& o) -> ConfigField { return &o.replays.tournamentScene; }},
    {"replays.runSeedSeconds", "how long after a tournament run starts its score may be posted, seconds", 10, 86'400, [](ServerOptions& o) -> ConfigField { return &o.replays.runSeedSeconds; }},
    {"replays.wallSeconds", "wall-clock time of one check before it is killed, seconds", 1, 3600, [](ServerOptions& o) -> ConfigField { return &o.replays.wallSeconds; }},
};
// clang-format on

std::string Range(const ConfigOption& o) {
  std::ostringstream out;
  // The stream's default of 6 digits would print 2147483647 as 2.14748e+09; with 15 it is printed
  // in full. A bound of 1e15 has 16 digits and still comes out as 1e+15.
  out << std::setprecision(15) << o.min << ".." << o.max;
  return out.str();
}

// Sets one option from its JSON value; returns the problem or empty.
struct Assign {
  // Both members are references, so an Assign must not outlive the table row and the JSON node it
  // was built from. Here each one is a temporary used within a single expression.
  const ConfigOption& option;
  const json& value;

  // Both ends are included. The bounds are doubles for every kind of option, so lengths and
  // integers are converted to double before they are compared.
  bool InRange(double v) const { return v >= option.min && v <= option.max; }
  // Stores the value before checking its range, so a double option that is out of range has
  // already been overwritten when the problem is returned. Whole avoids this by passing a local
  // variable.
  std::string Number(double& out) const {
    if (!value.is_number()) return "must be a number in " + Range(option);
    out = value.get<double>();
    if (!InRange(out)) return "must be in " + Range(option);
    return {};
  }
  // Serves all integer fields by going through double. That loses nothing within the table's
  // bounds: the largest is 1e15, and doubles hold every whole number up to 2^53, about 9e15. A row
  // with a larger bound would lose this guarantee.
  template <typename Int>
  std::string Whole(Int* field) const {
    // A float without a fraction counts as whole, so 1e3 and 1000.0 both give 1000 while 2.5 is
    // refused. Strings and booleans fail both tests and get the same message.
    if (!value.is_number_integer() && !(value.is_number_float() && value.get<double>() == std::floor(value.get<double>())))
      return "must be a whole number in " + Range(option);
    double v = 0;
    // The range check must come before the cast below, because converting a double that does not
    // fit the integer type is undefined behaviour. For the same reason a row's max must not exceed
    // what its field can hold: 2147483647 for an int.
    if (std::string problem = Number(v); !problem.empty()) return problem;
    *field = static_cast<Int>(v);
    return {};
  }
  // Takes the JSON node as a parameter instead of using the member, so that one list entry can be
  // checked as well as a whole value. The length is counted in bytes, so a character outside ASCII
  // counts more than once.
  std::string Text(const json& v, std::string& out) const {
    if (!v.is_string()) return "must be a string";
    out = v.get<std::string>();
    if (!InRange(static_cast<double>(out.size()))) return "must be " + Range(option) + " bytes long";
    return {};
  }

  // One overload per alternative of ConfigField; std::visit does not compile if one has no match.
  // A new field type therefore needs an overload here and another in Show. For booleans the row's
  // min and max are not consulted: only true and false are accepted, not 0 or 1.
  std::string operator()(bool* field) const {
    if (!value.is_boolean()) return "must be true or false";
    *field = value.get<bool>();
    return {};
  }
  std::string operator()(int* field) const { return Whole(field); }
  std::string operator()(int64_t* field) const { return Whole(field); }
  std::string operator()(size_t* field) const { return Whole(field); }
  std::string operator()(double* field) const { return Number(*field); }
  std::string operator()(std::string* field) const { return Text(value, *field); }
  // The list in the file replaces the default one instead of adding to it. The bounds apply to the
  // length of each entry, not to the number of entries: an empty string in payment.redirectUris
  // gives "entries must be 1..2000 bytes long".
  std::string operator()(std::vector<std::string>* field) const {
    if (!value.is_array()) return "must be a list of strings";
    field->clear();
    for (const json& item : value) {
      std::string text;
      if (std::string problem = Text(item, text); !problem.empty()) return "entries " + problem;
      field->push_back(std::move(text));
    }
    return {};
  }
  // Replaces the whole default map, so {"Daily": 5} for economy.tournamentFeeKelto leaves Daily as
  // the only entry. Statistics::IsTournament looks names up in that map, so PlayerScore and
  // Monthly then stop being tournaments. An empty object is refused.
  std::string operator()(std::map<std::string, int64_t>* field) const {
    if (!value.is_object() || value.empty()) return "must be an object of whole numbers";
    field->clear();
    for (const auto& [name, v] : value.items()) {
      int64_t n = 0;
      // A second Assign applies the same row's bounds to this one entry. The entry's name goes in
      // front of the problem, as in "Daily" must be in 1..1000000, and Apply adds the file and the
      // option key.
      if (std::string problem = Assign{option, v}.Whole(&n); !problem.empty()) return "\"" + name + "\" " + problem;
      (*field)[name] = n;
    }
    return {};
  }
};

// Matches the full dotted key exactly, including case. Returns null for an unknown key and for a
// mere group name such as "limits".
const ConfigOption* Find(const std::string& key) {
  for (const auto& o : kOptions)
    if (key == o.key) return &o;
  return nullptr;
}

bool IsPrefixOfAnOption(const std::string& key) {
  // The added dot makes only whole path segments match: "limits" becomes "limits." and fits
  // limits.maxBodyBytes, while "limit" becomes "limit." and fits nothing.
  const std::string prefix = key + ".";
  for (const auto& o : kOptions)
    if (std::string_view(o.key).starts_with(prefix)) return true;
  return false;
}

// Walks one object level; prefix is empty at the root and ends in a dot below it. nlohmann::json
// iterates an object in sorted key order, so the first problem reported need not be the first in
// the file. If an option is given both nested and dotted, the dotted form wins, because "limits"
// sorts before "limits.maxBodyBytes".
std::string Apply(const json& object, const std::string& prefix, const std::string& path, ServerOptions& options) {
  for (const auto& [name, value] : object.items()) {
    const std::string key = prefix + name;
    // The exact lookup comes before the descent because an option's own value may be an object:
    // economy.tournamentFeeKelto must reach the map overload of Assign, not be searched for nested
    // option keys.
    if (const ConfigOption* option = Find(key)) {
      if (std::string problem = std::visit(Assign{*option, value}, option->field(options)); !problem.empty())
        return path + ": " + key + " " + problem;
    } else if (value.is_object() && IsPrefixOfAnOption(key)) {
      if (std::string problem = Apply(value, key + ".", path, options); !problem.empty()) return problem;
    } else {
      // Also reached when a group name holds something other than an object: {"limits": 5} reports
      // limits as an unknown key.
      return path + ": unknown key " + key;
    }
  }
  return {};
}

// Formats a field for the help text much as it would be written in the file: strings come out
// quoted, so an empty default shows as "", and lists and maps appear as JSON. A double keeps its
// decimal point, so 200 prints as 200.0.
struct Show {
  std::string operator()(const bool* v) const { return *v ? "true" : "false"; }
  std::string operator()(const int* v) const { return std::to_string(*v); }
  std::string operator()(const int64_t* v) const { return std::to_string(*v); }
  std::string operator()(const size_t* v) const { return std::to_string(*v); }
  std::string operator()(const double* v) const { return json(*v).dump(); }
  std::string operator()(const std::string* v) const { return json(*v).dump(); }
  std::string operator()(const std::vector<std::string>* v) const { return json(*v).dump(); }
  std::string operator()(const std::map<std::string, int64_t>* v) const { return json(*v).dump(); }
};

}  // namespace

// The span points at the static table, so it stays valid for the life of the program.
std::span<const ConfigOption> ConfigOptions() { return kOptions; }

std::string LoadConfig(const std::string& path, ServerOptions& options) {
  std::ifstream in(path);
  if (!in) return path + ": cannot be read";
  // The last argument turns exceptions off: a syntax error yields a discarded value, which the
  // next line tests, so bad JSON is reported as a string like the other problems.
  const json config = json::parse(in, nullptr, false);
  if (config.is_discarded()) return path + ": not valid JSON";
  if (!config.is_object()) return path + ": must hold a JSON object";
  // Works on the options as the caller passed them, so anything already set there survives unless
  // the file names it. An empty object {} is valid and changes nothing.
  return Apply(config, "", path, options);
}

std::string ConfigHelp() {
  ServerOptions defaults;
  std::string out;
  for (const auto& o : kOptions) {
    // The field pointer leads into the local defaults object, so it is usable only while this
    // function runs.
    const ConfigField field = o.field(defaults);
    char line[512];
    // snprintf never writes past the buffer; a line of more than 511 characters would be cut. Help
    // text that grows much longer needs a larger buffer.
    std::snprintf(line, sizeof line, "  %-44s %-14s %s", o.key, std::visit(Show{}, field).c_str(), o.help);
    out += line;
    // Booleans get no range, since their 0..1 in the table is not a set of values the file may
    // use.
    out += std::holds_alternative<bool*>(field) ? "\n" : " (" + Range(o) + ")\n";
  }
  return out;
}

}  // namespace kfb
