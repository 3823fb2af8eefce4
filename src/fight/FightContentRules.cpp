/*
 * Loads the settings record, then walks the JSON files of two folders and compares the indices
 * they store with the sizes of the record's catalogues. Check drives a single Checker, whose flag
 * starts true, drops to false at an error and is never raised again. One run therefore reports the
 * problems of many files instead of stopping at the first. Unsorted move arrays are only logged
 * and leave the flag alone.
 */
#include "fight/FightContentRules.h"

#include "core/GameSetup.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "fight/CharacterData.h"
#include "fight/Move.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Bravik::FightSystem::FightContentRules {
namespace {

constexpr const char* kSetup = "setup.json";

// Paths come back relative to the asset root with forward slashes, the form handed to Assets::Load
// below. Subfolders are not entered. A folder that cannot be opened sets the error code and yields
// an empty list instead of throwing.
std::vector<std::string> ContentFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  const fs::path root = fs::path(eng::Assets::Root()) / folder;
  std::error_code ec;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      out.push_back(fs::relative(it->path(), eng::Assets::Root()).generic_string());
  // Directory iteration has no specified order; sorting keeps the reports in the same order from
  // run to run.
  std::sort(out.begin(), out.end());
  return out;
}

class Checker {
 public:
  Checker(const GameSetup& setup) : _setup(setup) {}

  // Accepts lowest up to count - 1. With 3 entries and lowest 0, index 2 passes and 3 is reported;
  // with lowest -1, -1 passes as well.
  void Index(const std::string& file, const std::string& where, int32_t index, int32_t lowest, size_t count,
             const char* catalogue) {
    if (index >= lowest && index < static_cast<int32_t>(count)) return;
    eng::Assets::ReportError(file + ": " + where + ": " + catalogue + " " + std::to_string(index) +
                             " is outside the catalogue (" + std::to_string(count) + " in " + kSetup + ")");
    _ok = false;
  }

  void DamageType(const std::string& file, const std::string& where, const HitFrameData& frame) {
    Index(file, where + "/_hitData/_damageType/_damageTypeIndex", frame._hitData._damageType._damageTypeIndex, 0,
          _setup.DamageTypes().size(), "damage type");
  }

  // Below 0 is legal: a random death type.
  void DeathType(const std::string& file, const std::string& where, const DeathTypeReference& ref) {
    // The lower bound follows a negative index down, so -4 is compared with -4 and passes, while 5
    // is compared with 0 and only the catalogue size decides.
    Index(file, where + "/_index", ref._index, std::min(ref._index, 0), _setup.DeathTypes().size(), "death type");
  }

  // -1 is legal: no team.
  void Team(const std::string& file, const std::string& where, const TeamSettingsReference& ref) {
    Index(file, where + "/_index", ref._index, -1, _setup.Teams().size(), "team");
  }

  void CheckMove(const std::string& file, const Move& move) {
    for (size_t i = 0; i < move._frames.size(); ++i) DamageType(file, "/_frames/" + std::to_string(i), move._frames[i]);
    for (size_t i = 0; i < move._projectiles.size(); ++i)
      DamageType(file, "/_projectiles/" + std::to_string(i) + "/_hitFrames", move._projectiles[i]._hitFrames);
    for (size_t i = 0; i < move._beams.size(); ++i)
      DamageType(file, "/_beams/" + std::to_string(i) + "/_hitFrames", move._beams[i]._hitFrames);
    DeathType(file, "/_deathType", move._deathType);
    for (const std::string& array : move.UnsortedArrays())
      eng::Log::Warning(file, ": move \"", move._id, "\": ", array,
                        " is not sorted by time; records after a later one are never reached");
  }

  void CheckCharacter(const std::string& file, const CharacterData& data) {
    Team(file, "/_defaultTeam", data._defaultTeam);
    const auto& overrides = data._deathTypes._deathTypes;
    for (size_t i = 0; i < overrides.size(); ++i) {
      const std::string where = "/_deathTypes/_deathTypes/" + std::to_string(i) + "/_deathType";
      const int32_t index = overrides[i]._deathType._index;
      // The lower bound is 0 here, unlike in DeathType: an override entry belongs to one definite
      // death type, so a random reference is an error.
      Index(file, where + "/_index", index, 0, _setup.DeathTypes().size(), "death type");
      // GetOverride looks entries up by position alone. If entry 0 named death type 1, a death of
      // type 0 would still take entry 0 and show the wrong settings.
      if (index != static_cast<int32_t>(i)) {
        eng::Assets::ReportError(file + ": " + where + ": entry " + std::to_string(i) + " names death type " +
                                 std::to_string(index) + "; entries follow the order of the death types");
        _ok = false;
      }
    }
  }

  void CheckSetup() { Team(kSetup, "/_playerTeam", _setup.PlayerTeam()); }

  bool Ok() const { return _ok; }

 private:
  const GameSetup& _setup;
  bool _ok = true;
};

}  // namespace

bool Check() {
  // Without a settings record there is no catalogue to compare with, so the check passes; a record
  // that exists but does not load fails it.
  if (!eng::Assets::Exists(kSetup)) return true;
  const GameSetup* setup = eng::Assets::Load<GameSetup>(kSetup);
  if (!setup) return false;
  Checker checker(*setup);
  checker.CheckSetup();
  for (const std::string& file : ContentFiles("moves"))
    if (const Move* move = eng::Assets::Load<Move>(file)) checker.CheckMove(file, *move);
  for (const std::string& file : ContentFiles("characters"))
    if (const CharacterData* data = eng::Assets::Load<CharacterData>(file)) checker.CheckCharacter(file, *data);
  return checker.Ok();
}

}  // namespace Bravik::FightSystem::FightContentRules
