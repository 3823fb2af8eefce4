/*
 * Keeps versioned player statistics in SQL and serves them as leaderboards. The statistics table
 * holds each board's current version and next reset, and stat_values holds one row per statistic,
 * version and player, so a reset only raises the version number and leaves old rows in place.
 * Update validates a whole request, applies due resets, then in one transaction either passes each
 * value to Record or holds it for a replay check. Leaderboard reads apply due resets first, then
 * Resolve picks the version, Entries lists the rows and Board wraps them.
 */
#include "Statistics.h"

#include "ReplayChecks.h"

#include <algorithm>
#include <climits>
#include <set>

namespace kfb {

using fields::json;
using timefmt::ResetInterval;

namespace {

// ReadDefinition reads these columns by position, and the query in RollDue repeats the same list.
// A change to the order must be made in all three places.
const char* const kSelectDefinition =
    "SELECT name, version, interval, aggregation, version_started_ms, next_reset_ms FROM statistics WHERE name = ?";

Statistics::Definition ReadDefinition(const Statement& st) {
  Statistics::Definition d;
  d.name = st.Text(0);
  d.version = st.Int(1);
  // Interval text that does not parse is treated as Never instead of failing the read.
  d.interval = timefmt::ParseInterval(st.Text(2)).value_or(ResetInterval::Never);
  d.aggregation = st.Text(3);
  d.versionStartedMs = st.Int(4);
  // A NULL next reset stays an empty optional, which marks a statistic that does not reset; Board
  // then leaves NextReset out.
  if (!st.IsNull(5)) d.nextResetMs = st.Int(5);
  return d;
}

// Combines a new value with the player's stored one for the same version. A first value is kept as
// it is, whatever the method. "Last", and any text other than Max, Min or Sum, falls through to
// the end and the new value replaces the old.
int64_t Aggregate(const std::string& method, std::optional<int64_t> old, int64_t value, const std::string& name) {
  if (!old) return value;
  if (method == "Max") return std::max(*old, value);
  if (method == "Min") return std::min(*old, value);
  if (method == "Sum") {
    // Added in 64 bits so that two 32-bit values cannot wrap before the check: 2147483000 + 1000
    // gives 2147484000, which is above INT32_MAX and is refused.
    const int64_t sum = *old + value;
    if (sum > INT32_MAX || sum < INT32_MIN) {
      ApiError e(400, "StatisticValueAggregationOverflow", 1308, "Statistic value aggregation overflow");
      e.details[name].push_back("The sum does not fit in 32 bits.");
      throw e;
    }
    return sum;
  }
  return value;
}

}  // namespace

// Having an entry in the fee table is what makes a statistic a tournament. The operator's
// configuration can thus change which names get the stricter score range, the enrolment check and
// the replay rules.
bool Statistics::IsTournament(const std::string& name) const {
  return _ctx.options.economy.tournamentFeeKelto.count(name) != 0;
}

// Can be run again on a filled database: ON CONFLICT DO NOTHING leaves an existing row with its
// version and reset time. It follows that changing an interval here has no effect on a statistic
// that is already stored.
void Statistics::Seed(SqlConnection& conn) {
  struct Seeded {
    const char* name;
    ResetInterval interval;
  };
  const Seeded seeds[] = {{"PlayerScore", ResetInterval::Week}, {"Daily", ResetInterval::Day}, {"Monthly", ResetInterval::Month}};
  const int64_t now = _ctx.clock.NowMs();
  Transaction tx(conn);
  for (const auto& s : seeds) {
    auto st = conn.Prepare(
        "INSERT INTO statistics(name, version, interval, aggregation, version_started_ms, next_reset_ms) "
        "VALUES(?, 0, ?, 'Max', ?, ?) ON CONFLICT(name) DO NOTHING");
    st.Bind(1, s.name).Bind(2, timefmt::IntervalName(s.interval)).Bind(3, now);
    // The optional is dereferenced unchecked, so every seeded interval must be one that has a next
    // boundary.
    st.Bind(4, *timefmt::NextBoundary(s.interval, now));
    st.Run();
  }
  tx.Commit();
}

// A read-only probe that stops at the first match, so requests with nothing to reset do no more
// than this. A reset is due from its exact millisecond on, because the comparison is <=.
bool Statistics::Due(SqlConnection& conn) const {
  auto probe = conn.Prepare("SELECT 1 FROM statistics WHERE next_reset_ms IS NOT NULL AND next_reset_ms <= ? LIMIT 1");
  probe.Bind(1, _ctx.clock.NowMs());
  return probe.Step();
}

void Statistics::RollDueBeforeRead(SqlConnection& conn) {
  if (!Due(conn)) return;
  // The caller's connection is used only for the probe; the roll runs on the one that Write
  // supplies. RollDue probes again there, since another request may have done the roll in the
  // meantime. The returned 0 carries no meaning.
  _ctx.db.Write([this](SqlConnection& writer) {
    RollDue(writer);
    return 0;
  });
}

void Statistics::RollDue(SqlConnection& conn) {
  if (!Due(conn)) return;
  const int64_t now = _ctx.clock.NowMs();
  Transaction tx(conn);
  // The due rows are collected first and the SELECT goes out of scope before any UPDATE, so the
  // scan never runs over rows that are being changed beneath it.
  std::vector<Definition> due;
  {
    auto st = conn.Prepare(
        "SELECT name, version, interval, aggregation, version_started_ms, next_reset_ms FROM statistics "
        "WHERE next_reset_ms IS NOT NULL AND next_reset_ms <= ?");
    st.Bind(1, now);
    while (st.Step()) due.push_back(ReadDefinition(st));
  }
  // A board moves up by one version however many resets were missed. If Daily is at version 4 with
  // its reset due Monday 00:00 and the first request comes on Wednesday, it goes to version 5, not
  // 7, and the next reset is computed from now.
  for (const auto& d : due) {
    auto st = conn.Prepare("UPDATE statistics SET version = ?, version_started_ms = ?, next_reset_ms = ? WHERE name = ?");
    // The new version starts at the scheduled reset, not at the time of this call. Update measures
    // the grace period from that moment, so a late roll does not lengthen it. The query above
    // guarantees that nextResetMs is set.
    st.Bind(1, d.version + 1).Bind(2, *d.nextResetMs).Bind(3, *timefmt::NextBoundary(d.interval, now)).Bind(4, d.name);
    st.Run();
  }
  tx.Commit();
}

std::optional<Statistics::Definition> Statistics::Find(SqlConnection& conn, const std::string& name) const {
  auto st = conn.Prepare(kSelectDefinition);
  st.Bind(1, name);
  if (!st.Step()) return std::nullopt;
  return ReadDefinition(st);
}

// Every entry is checked before the database is touched, and the writes share one transaction that
// is committed only after the last entry, so an exception on any entry comes before the commit.
json Statistics::Update(SqlConnection& conn, int64_t player, const json& request) {
  const auto& limits = _ctx.options.limits;
  if (!limits.allowClientStatistics)
    throw ApiError(403, "APINotEnabledForGameClientAccess", 1082, "The API is not enabled for game client access");
  auto it = request.find("Statistics");
  if (it == request.end() || !it->is_array() || it->empty())
    throw ApiError::InvalidParams("Statistics", "The Statistics field is required and must be a non-empty array.");
  if (it->size() > 50) throw ApiError::InvalidParams("Statistics", "At most 50 statistics per call.");

  struct Write {
    std::string name;
    int64_t value;
    std::optional<int64_t> version;
  };
  std::optional<std::string> replay;
  // Decoded once per request and then used for each tournament score in it. An explicit null
  // counts as no replay.
  if (auto field = request.find("Replay"); field != request.end() && !field->is_null()) replay = _checks->Decode(*field);
  bool tournament = false;
  std::vector<Write> writes;
  std::set<std::string> seen;
  for (const auto& entry : *it) {
    if (!entry.is_object()) throw ApiError::InvalidParams("Statistics", "Each entry must be an object.");
    Write w{fields::RequireString(entry, "StatisticName"), fields::RequireInt(entry, "Value", INT32_MIN, INT32_MAX),
            fields::OptionalInt(entry, "Version", 0, UINT32_MAX)};
    if (w.name.empty() || w.name.size() > 50) throw ApiError::InvalidParams("StatisticName", "Must be 1 to 50 characters long.");
    if (!fields::VisibleLength(w.name))
      throw ApiError::InvalidParams("StatisticName", "Must be valid UTF-8 without control, zero-width or direction characters.");
    // Names must be unique within a request; otherwise a statistic with Sum aggregation would add
    // both values. The insert's second member is false when the name was already in the set.
    if (!seen.insert(w.name).second) {
      ApiError e(400, "DuplicateStatisticName", 1253, "Duplicate statistic name");
      e.details[w.name].push_back("The statistic appears more than once.");
      throw e;
    }
    // Tournament scores are limited to 0..maxScore, while other statistics may use the full signed
    // 32-bit range accepted above.
    if (IsTournament(w.name) && (w.value < 0 || w.value > _ctx.options.economy.maxScore))
      throw ApiError::InvalidParams("Value", "The score is out of range.");
    tournament = tournament || IsTournament(w.name);
    writes.push_back(std::move(w));
  }
  if (replay && !tournament) throw ApiError::InvalidParams("Replay", "Only a tournament score carries a replay.");
  if (tournament && !replay && _ctx.options.replays.requireForTournamentScores)
    throw ApiError::InvalidParams("Replay", "A tournament score must carry the replay of its run.");

  // Must precede the loop so that versions are compared with the current ones. RollDue commits a
  // transaction of its own before the one below opens, so a reset stays applied even if this
  // update then fails.
  RollDue(conn);
  const int64_t now = _ctx.clock.NowMs();
  Transaction tx(conn);
  std::vector<int64_t> held;  // pending scores, checked once this transaction is in
  for (const auto& w : writes) {
    auto def = Find(conn, w.name);
    // An unknown name creates the statistic on the spot, with no reset and the last value winning.
    // The limit is tested only here, so a player who has reached it can still write to statistics
    // that already exist.
    if (!def) {
      int64_t count = 0;
      {
        // DISTINCT because a statistic has one row per version the player scored in. Values
        // recorded earlier in this request count too: with 24 stored and a limit of 25, the first
        // of two new plain statistics is accepted and the second is refused.
        auto st = conn.Prepare("SELECT COUNT(DISTINCT stat) FROM stat_values WHERE player_id = ?");
        st.Bind(1, player);
        if (st.Step()) count = st.Int(0);
      }
      if (count >= limits.maxStatisticsPerPlayer)
        throw ApiError(400, "StatisticCountLimitExceeded", 1203, "Statistic count limit exceeded");
      conn.Prepare("INSERT INTO statistics(name, version, interval, aggregation, version_started_ms, next_reset_ms) "
                   "VALUES(?, 0, 'Never', 'Last', ?, NULL)").Bind(1, w.name).Bind(2, now).Run();
      def = Find(conn, w.name);
    }
    int64_t version = def->version;
    if (w.version && *w.version != def->version) {
      if (*w.version > def->version) throw ApiError(400, "StatisticVersionInvalid", 1198, "Statistic version invalid");
      // With a grace of 10 seconds and version 5 started at 00:00:00, a write to version 4 is
      // taken up to and including 00:00:10.000. Version 3 is refused at any time, and version 6
      // was already rejected as invalid.
      const bool inGrace = *w.version == def->version - 1 && now - def->versionStartedMs <= limits.statisticGraceSeconds * 1000;
      if (!inGrace) throw ApiError(400, "StatisticVersionClosedForWrites", 1197, "Statistic version closed for writes");
      version = *w.version;
    }
    if (limits.requireEnrolmentForTournamentScores && IsTournament(w.name)) {
      // Uses the version chosen above, so a late score written in the grace period needs an entry
      // in the previous tournament, not in the new one.
      auto st = conn.Prepare("SELECT 1 FROM enrolments WHERE player_id = ? AND stat = ? AND version = ?");
      st.Bind(1, player).Bind(2, w.name).Bind(3, version);
      if (!st.Step()) throw ApiError(403, "NotAuthorized", 1089, "Not enrolled in the " + w.name + " tournament");
    }
    if (replay && IsTournament(w.name)) {
      // Holding happens inside the transaction, so the pending score is committed or dropped
      // together with the other writes. Record is skipped: this score does not reach the board in
      // this call.
      held.push_back(_checks->Hold(conn, player, w.name, version, w.value, *replay));
      continue;
    }
    Record(conn, player, w.name, version, w.value);
  }
  tx.Commit();
  for (int64_t id : held) _checks->Queue(id, *replay);
  // "Pending" means at least one tournament score awaits its check; plain statistics sent in the
  // same request are already recorded.
  return held.empty() ? json::object() : json{{"ReplayCheck", "Pending"}};
}

// Opens no transaction itself, and reads the old value and the highest seq before it writes, so it
// relies on the caller's transaction to keep these steps together. The version is taken as given;
// Update has checked it by then. An unknown statistic is silently ignored.
void Statistics::Record(SqlConnection& conn, int64_t player, const std::string& name, int64_t version, int64_t value) {
  const auto def = Find(conn, name);
  if (!def) return;
  std::optional<int64_t> old;
  {
    auto st = conn.Prepare("SELECT value FROM stat_values WHERE stat = ? AND version = ? AND player_id = ?");
    st.Bind(1, name).Bind(2, version).Bind(3, player);
    if (st.Step()) old = st.Int(0);
  }
  const int64_t kept = Aggregate(def->aggregation, old, value, name);
  // With Max, a stored 900 and a new 700 keep 900, so nothing is written and the row's seq stays
  // as it was.
  if (old && *old == kept) return;  // unchanged: keeps its place among equal scores
  int64_t seq = 1;
  {
    // seq numbers the changes within one board version and breaks ties: of two players at 900, the
    // one who got there first has the lower seq and ranks higher. COALESCE makes the first row of
    // an empty board 1.
    auto st = conn.Prepare("SELECT COALESCE(MAX(seq), 0) + 1 FROM stat_values WHERE stat = ? AND version = ?");
    st.Bind(1, name).Bind(2, version);
    if (st.Step()) seq = st.Int(0);
  }
  conn.Prepare("INSERT INTO stat_values(stat, version, player_id, value, seq) VALUES(?, ?, ?, ?, ?) "
               "ON CONFLICT(stat, version, player_id) DO UPDATE SET value = excluded.value, seq = excluded.seq")
      .Bind(1, name).Bind(2, version).Bind(3, player).Bind(4, kept).Bind(5, seq).Run();
}

// Returns a copy of the definition adjusted to the version asked for, so Entries and Board need
// not know whether it is the current one. A Version sent without UseSpecificVersion is ignored.
Statistics::Definition Statistics::Resolve(SqlConnection& conn, const std::string& name, const json& request) const {
  auto def = Find(conn, name);
  if (!def) {
    ApiError e(400, "StatisticNotFound", 1195, "Statistic not found");
    e.details["StatisticName"].push_back("No statistic named " + name + ".");
    throw e;
  }
  if (fields::OptionalBool(request, "UseSpecificVersion", false)) {
    const int64_t version = fields::RequireInt(request, "Version", 0, INT32_MAX);
    // The current version and the one before it can be read.
    if (version != def->version && version != def->version - 1)
      throw ApiError(400, "LeaderboardVersionNotAvailable", 1277, "Leaderboard version not available");
    // The previous version ended when the current one began, so that time is reported as its
    // NextReset, which then lies in the past. This has to run before version is overwritten, as
    // the test compares the two.
    if (version != def->version) def->nextResetMs = def->versionStartedMs;
    def->version = version;
  }
  return *def;
}

json Statistics::Entries(SqlConnection& conn, const Definition& def, int64_t start, int64_t count, bool profiles) const {
  json list = json::array();
  auto st = conn.Prepare(
      "SELECT p.playfab_id, p.display_name, v.value FROM stat_values v JOIN players p ON p.id = v.player_id "
      "WHERE v.stat = ? AND v.version = ? ORDER BY v.value DESC, v.seq ASC LIMIT ? OFFSET ?");
  st.Bind(1, def.name).Bind(2, def.version).Bind(3, count).Bind(4, start);
  // Positions are zero-based and continue from the offset: a page starting at 20 numbers its first
  // row 20. A start beyond the last row gives an empty list.
  int64_t position = start;
  while (st.Step()) {
    json entry = {{"PlayFabId", st.Text(0)}, {"StatValue", st.Int(2)}, {"Position", position++}};
    if (!st.IsNull(1)) entry["DisplayName"] = st.Text(1);
    if (profiles) {
      json profile = {{"PlayerId", st.Text(0)}, {"TitleId", _ctx.options.titleId}};
      if (!st.IsNull(1)) profile["DisplayName"] = st.Text(1);
      entry["Profile"] = std::move(profile);
    }
    list.push_back(std::move(entry));
  }
  return list;
}

json Statistics::Board(const Definition& def, json entries) const {
  json data = {{"Leaderboard", std::move(entries)}, {"Version", def.version}};
  if (def.nextResetMs) data["NextReset"] = timefmt::IsoUtc(*def.nextResetMs);
  return data;
}

json Statistics::GetLeaderboard(SqlConnection& conn, const json& request) {
  const std::string name = fields::RequireString(request, "StatisticName");
  const int64_t start = fields::RequireInt(request, "StartPosition", 0, INT32_MAX);
  const int64_t count = fields::OptionalInt(request, "MaxResultsCount", 0, 100).value_or(10);
  // Only the presence of a non-null ProfileConstraints matters; its contents are not read.
  const bool profiles = request.contains("ProfileConstraints") && !request["ProfileConstraints"].is_null();
  RollDueBeforeRead(conn);
  const Definition def = Resolve(conn, name, request);
  return Board(def, Entries(conn, def, start, count, profiles));
}

json Statistics::GetLeaderboardAroundPlayer(SqlConnection& conn, int64_t player, const json& request) {
  const std::string name = fields::RequireString(request, "StatisticName");
  const int64_t count = fields::OptionalInt(request, "MaxResultsCount", 0, 100).value_or(10);
  const bool profiles = request.contains("ProfileConstraints") && !request["ProfileConstraints"].is_null();
  int64_t centre = player;
  // An empty PlayFabId is treated like a missing one, and the board is centred on the calling
  // player.
  if (auto id = fields::OptionalString(request, "PlayFabId"); id && !id->empty()) {
    auto st = conn.Prepare("SELECT id FROM players WHERE playfab_id = ?");
    st.Bind(1, *id);
    if (!st.Step()) throw ApiError::AccountNotFound();
    centre = st.Int(0);
  }
  RollDueBeforeRead(conn);
  const Definition def = Resolve(conn, name, request);
  // A player without a value for this version is not on the board: the list is empty.
  int64_t value = 0, seq = 0;
  {
    auto st = conn.Prepare("SELECT value, seq FROM stat_values WHERE stat = ? AND version = ? AND player_id = ?");
    st.Bind(1, def.name).Bind(2, def.version).Bind(3, centre);
    if (!st.Step() || count == 0) return Board(def, json::array());
    value = st.Int(0);
    seq = st.Int(1);
  }
  int64_t rank = 0, total = 0;
  {
    // Counts the rows that sort ahead of the player, using the same order as Entries: higher value
    // first, then lower seq. The count is therefore the player's own zero-based position.
    auto st = conn.Prepare(
        "SELECT COUNT(*) FROM stat_values WHERE stat = ? AND version = ? AND (value > ? OR (value = ? AND seq < ?))");
    st.Bind(1, def.name).Bind(2, def.version).Bind(3, value).Bind(4, value).Bind(5, seq);
    if (st.Step()) rank = st.Int(0);
  }
  {
    auto st = conn.Prepare("SELECT COUNT(*) FROM stat_values WHERE stat = ? AND version = ?");
    st.Bind(1, def.name).Bind(2, def.version);
    if (st.Step()) total = st.Int(0);
  }
  // Centres the window, then clamps it to the board. With count 5 and 20 rows, rank 7 starts at 5,
  // and rank 19 starts at 17 but is pulled back to 15 so the page stays full. The clamp to 0 comes
  // last because total - count is negative on a board smaller than the page.
  int64_t start = rank - (count - 1) / 2;
  start = std::min(start, total - count);
  start = std::max<int64_t>(start, 0);
  return Board(def, Entries(conn, def, start, count, profiles));
}

json Statistics::PlayerStatistics(SqlConnection& conn, int64_t player) const {
  json list = json::array();
  // The join on s.version limits the list to current versions, so a statistic disappears from it
  // after a reset until the player scores again. No reset is applied here; the version stored in
  // the table is the one that counts.
  auto st = conn.Prepare(
      "SELECT s.name, v.value, s.version FROM statistics s JOIN stat_values v ON v.stat = s.name AND v.version = s.version "
      "WHERE v.player_id = ? ORDER BY s.name");
  st.Bind(1, player);
  while (st.Step()) list.push_back({{"StatisticName", st.Text(0)}, {"Value", st.Int(1)}, {"Version", st.Int(2)}});
  return list;
}

}  // namespace kfb
