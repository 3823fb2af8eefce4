// Player statistics with versions and scheduled resets, and the leaderboards read from them.
// Resets happen lazily: the first request after a boundary moves the version on, so a server
// that was down over a boundary still starts the new period (one version step, whatever the
// number of boundaries missed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Context.h"
#include "JsonFields.h"
#include "TimeFormat.h"

namespace kfb {

class ReplayChecks;

class Statistics {
 public:
  explicit Statistics(Context& ctx) : _ctx(ctx) {}

  struct Definition {
    std::string name;
    int64_t version = 0;
    timefmt::ResetInterval interval = timefmt::ResetInterval::Never;
    std::string aggregation = "Last";
    int64_t versionStartedMs = 0;
    std::optional<int64_t> nextResetMs;
  };

  // Creates the game's statistics when missing: "PlayerScore" weekly, "Daily", "Monthly"; all
  // keep each player's best value.
  void Seed(SqlConnection& conn);
  // Moves every statistic whose boundary has passed to its next version, inside the caller's
  // write job; RollDueBeforeRead does it from a read connection, as a write job of its own.
  void RollDue(SqlConnection& conn);
  void RollDueBeforeRead(SqlConnection& conn);
  std::optional<Definition> Find(SqlConnection& conn, const std::string& name) const;

  // Tournament scores posted with a replay wait for its check (ReplayChecks.h); set once at start.
  void SetReplayChecks(ReplayChecks* checks) { _checks = checks; }

  fields::json Update(SqlConnection& conn, int64_t player, const fields::json& request);
  // Writes one player's value into a version through the statistic's aggregation.
  void Record(SqlConnection& conn, int64_t player, const std::string& name, int64_t version, int64_t value);
  fields::json GetLeaderboard(SqlConnection& conn, const fields::json& request);
  fields::json GetLeaderboardAroundPlayer(SqlConnection& conn, int64_t player, const fields::json& request);
  // [{StatisticName, Value, Version}] of the player's current versions.
  fields::json PlayerStatistics(SqlConnection& conn, int64_t player) const;

  bool IsTournament(const std::string& name) const;

 private:
  bool Due(SqlConnection& conn) const;
  Definition Resolve(SqlConnection& conn, const std::string& name, const fields::json& request) const;
  fields::json Entries(SqlConnection& conn, const Definition& def, int64_t start, int64_t count, bool profiles) const;
  fields::json Board(const Definition& def, fields::json entries) const;

  Context& _ctx;
  ReplayChecks* _checks = nullptr;
};

}  // namespace kfb
