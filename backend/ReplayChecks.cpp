/*
 * Holds tournament scores back until their replay has been played through, then counts or refuses
 * them. A post is decoded, matched to its run, stored as a pending row in the caller's transaction
 * and queued in memory once that commits. Worker threads take jobs in order, run the verifier with
 * no lock held and store the decision in a write job of their own. The row is the lasting record
 * and the queue a working copy, rebuilt at start from the rows still pending. _mutex guards _queue
 * and _running, which posts, workers and WaitIdle share.
 */
#include "ReplayChecks.h"

#include "Statistics.h"
#include "VerifierProcess.h"
#include "engine/core/Log.h"
#include "engine/replay/Base64.h"
#include "engine/replay/ReplayFile.h"

#include <cinttypes>
#include <cstdio>

namespace kfb {

namespace {

// The replay stays in its row only while the score is pending.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS pending_scores("
    "id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, stat TEXT NOT NULL, version INTEGER NOT NULL, "
    "value INTEGER NOT NULL, replay BLOB, posted_ms INTEGER NOT NULL, state TEXT NOT NULL DEFAULT 'pending', "
    "reason TEXT, state_hash TEXT)";

// Sixteen digits and the terminator fill the 17 bytes exactly. Zero padding keeps the width fixed:
// 255 becomes 00000000000000ff.
std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

}  // namespace

ReplayChecks::ReplayChecks(Context& ctx, Statistics& stats) : _ctx(ctx), _stats(stats) {
  auto conn = _ctx.db.Acquire();
  {
    Transaction tx(*conn);
    conn->Exec(kSchema);
    tx.Commit();
  }
  // The backlog goes in oldest first. No lock is needed yet, because the workers start only after
  // the queue is filled.
  auto st = conn->Prepare("SELECT id, replay FROM pending_scores WHERE state = 'pending' ORDER BY id");
  while (st.Step()) _queue.push_back({st.Int(0), st.Text(1)});
  for (int i = 0; i < _ctx.options.replays.workers; ++i) _workers.emplace_back([this] { Work(); });
}

ReplayChecks::~ReplayChecks() {
  {
    // Set under the lock, so a worker cannot test the flag, miss the notify and then sleep for
    // good. Jobs still waiting are dropped from memory but keep their pending rows.
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  for (std::thread& worker : _workers) worker.join();
}

std::string ReplayChecks::Decode(const fields::json& field) const {
  if (!field.is_string()) throw ApiError::InvalidParams("Replay", "The replay must be a base64 string.");
  const std::string& text = field.get_ref<const std::string&>();
  const size_t cap = _ctx.options.replays.maxReplayBytes;
  // Compares encoded lengths, so an oversize field is refused before any of it is decoded.
  if (text.size() > eng::replay::Base64Length(cap))
    throw ApiError::InvalidParams("Replay", "The replay is over " + std::to_string(cap) + " bytes.");
  std::string bytes;
  if (!eng::replay::Base64Decode(text, bytes) || bytes.empty()) throw ApiError::InvalidParams("Replay", "The replay is not base64.");
  return bytes;
}

void ReplayChecks::CheckRun(SqlConnection& conn, int64_t player, const std::string& stat, int64_t version,
                            const std::string& replay) const {
  eng::replay::ReplayFile run;
  std::string reason;
  eng::replay::ReplayLimits limits;
  limits.maxFileBytes = _ctx.options.replays.maxReplayBytes;
  // A file that does not read is left to its check, which refuses it with the reason.
  if (!eng::replay::DecodeReplay(replay, limits, run, reason)) return;
  // Only a tournament run plays by the tournament's rules (its clock, an unhurt hero).
  if (!run.tournament || run.scene != _ctx.options.replays.tournamentScene)
    throw ApiError::InvalidParams("Replay", "The replay is not of a tournament run.");
  {
    auto st = conn.Prepare("SELECT playfab_id FROM players WHERE id = ?");
    st.Bind(1, player);
    if (!st.Step() || st.Text(0) != run.player)
      throw ApiError::InvalidParams("Replay", "The replay was recorded by another player.");
  }
  std::optional<int64_t> seed, issued;
  {
    auto st = conn.Prepare("SELECT run_seed, run_seed_ms FROM enrolments WHERE player_id = ? AND stat = ? AND version = ?");
    st.Bind(1, player).Bind(2, stat).Bind(3, version);
    if (st.Step() && !st.IsNull(0)) {
      seed = st.Int(0);
      issued = st.Int(1);
    }
  }
  if (!seed) throw ApiError::InvalidParams("Replay", "No tournament run was started for this score: start the run from the game.");
  // The column comes back as a signed 64-bit integer, so the replay's seed is cast to that type
  // before the two are compared.
  if (*seed != static_cast<int64_t>(run.seed))
    throw ApiError::InvalidParams("Replay", "The replay's seed is not the one this server issued for the run.");
  // The clock counts milliseconds and the option seconds: with 600 seconds, an age of 600000 ms
  // still passes and 600001 does not.
  if (_ctx.clock.NowMs() - *issued > _ctx.options.replays.runSeedSeconds * 1000)
    throw ApiError::InvalidParams("Replay", "The run's seed has lapsed: a score must be posted soon after its run.");
  // Spends the seed, so a second post for the same run finds NULL and is refused. This is part of
  // the caller's transaction: if Hold throws afterwards and the caller rolls back, the seed is
  // there again for another try.
  conn.Prepare("UPDATE enrolments SET run_seed = NULL, run_seed_ms = NULL WHERE player_id = ? AND stat = ? AND version = ?")
      .Bind(1, player).Bind(2, stat).Bind(3, version).Run();
}

int64_t ReplayChecks::Hold(SqlConnection& conn, int64_t player, const std::string& stat, int64_t version, int64_t value,
                           const std::string& replay) {
  CheckRun(conn, player, stat, version, replay);
  {
    std::lock_guard lock(_mutex);
    // Counts waiting jobs, not those a worker has already taken. With a cap of 2 and two waiting,
    // the next post is refused as busy.
    if (_queue.size() >= static_cast<size_t>(_ctx.options.replays.queueCap)) throw ApiError::ServiceUnavailable();
  }
  auto st = conn.Prepare(
      "INSERT INTO pending_scores(player_id, stat, version, value, replay, posted_ms) VALUES(?, ?, ?, ?, ?, ?) RETURNING id");
  st.Bind(1, player).Bind(2, stat).Bind(3, version).Bind(4, value).BindBlob(5, replay).Bind(6, _ctx.clock.NowMs());
  if (!st.Step()) throw DbError(DbError::Kind::Other, "a pending score got no id");
  return st.Int(0);
}

void ReplayChecks::Queue(int64_t id, std::string replay) {
  {
    // Queued before the commit, a job could reach Decide while its row is still invisible to other
    // connections; Decide would return without a decision and the score would stay pending until
    // the next start.
    std::lock_guard lock(_mutex);
    _queue.push_back({id, std::move(replay)});
  }
  _wake.notify_one();
}

void ReplayChecks::WaitIdle() {
  std::unique_lock lock(_mutex);
  // An empty queue is not enough: the last job may have left it and still be running or waiting
  // for its decision to be stored.
  _idle.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

void ReplayChecks::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      // Tested before the queue, so a stop wins over waiting jobs.
      if (_stopping) return;
      job = std::move(_queue.front());
      _queue.pop_front();
      // Raised under the same lock as the pop, so WaitIdle cannot see an empty queue while this
      // job is uncounted.
      ++_running;
    }
    // Runs without the lock, so posts can be queued meanwhile. _stopping is passed along to let a
    // shutdown cut the check short.
    const VerifierVerdict verdict = RunVerifier(_ctx.options.replays, job.replay, _stopping);
    // A cancelled check says nothing about the score, so the row is left pending for the next
    // start.
    if (!verdict.cancelled) {
      try {
        _ctx.db.Write([&](SqlConnection& conn) {
          Decide(conn, job.id, verdict);
          return 0;
        });
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would end the process, so it stops here. The
        // row keeps its pending state and its replay.
        eng::Log::Error("Backend: the replay check of pending score ", job.id, " could not be stored: ", e.what());
      }
    }
    {
      std::lock_guard lock(_mutex);
      --_running;
    }
    _idle.notify_all();
  }
}

// Counts the score when the replay ends where the post says; otherwise refuses it with the reason.
void ReplayChecks::Decide(SqlConnection& conn, int64_t id, const VerifierVerdict& verdict) {
  int64_t player = 0, version = 0, value = 0;
  std::string stat, playFabId;
  {
    auto st = conn.Prepare(
        "SELECT s.player_id, s.stat, s.version, s.value, p.playfab_id FROM pending_scores s "
        "JOIN players p ON p.id = s.player_id WHERE s.id = ? AND s.state = 'pending'");
    st.Bind(1, id);
    if (!st.Step()) return;  // decided already, or its post was undone
    player = st.Int(0);
    stat = st.Text(1);
    version = st.Int(2);
    value = st.Int(3);
    playFabId = st.Text(4);
  }
  const std::string hash = Hex(verdict.stateHash);
  // From here on an empty reason means the score counts, and any text means it is refused.
  std::string reason = verdict.reason;
  // The verifier's score must equal the posted one: a replay worth 1150 under a post of 1200 is
  // refused, with both numbers in the reason.
  if (verdict.ok && verdict.score != value) {
    reason = "the replay scores " + std::to_string(verdict.score) + ", the post says " + std::to_string(value);
  } else if (verdict.ok) {
    // One run counts once: the same replay posted again (by anyone) is refused.
    auto st = conn.Prepare("SELECT 1 FROM pending_scores WHERE stat = ? AND state = 'counted' AND state_hash = ?");
    st.Bind(1, stat).Bind(2, hash);
    if (st.Step()) reason = "this run was posted already";
  }
  // Recording the score and marking the row commit together, so a score cannot count while its row
  // still says pending and would be checked again.
  Transaction tx(conn);
  if (reason.empty()) _stats.Record(conn, player, stat, version, value);
  // Drops the replay bytes, which a decided score no longer needs. The hash stays when the
  // verifier accepted the run, since later posts are compared with the hashes of counted rows.
  conn.Prepare("UPDATE pending_scores SET state = ?, reason = ?, state_hash = ?, replay = NULL WHERE id = ?")
      .Bind(1, reason.empty() ? "counted" : "refused").Bind(2, reason).Bind(3, verdict.ok ? hash : "").Bind(4, id)
      .Run();
  tx.Commit();
  if (reason.empty())
    eng::Log::Info("Backend: tournament score ", value, " of player ", playFabId, " on ", stat, " counted: its replay checks");
  else
    eng::Log::Warning("Backend: tournament score ", value, " of player ", playFabId, " on ", stat, " not counted: ", reason);
}

}  // namespace kfb
