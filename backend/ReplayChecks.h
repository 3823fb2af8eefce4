// Tournament scores that count only once their replay has been played through and ends where
// the post says. A score posted with its replay is held as pending (in the database, with the
// replay, so a restart checks it again); a bounded pool of workers runs each check in a child
// process of the verifier program (VerifierProcess.h) and then counts the score, or refuses it
// and logs the player and the reason. The queue has a cap: past it a posted replay is refused
// as busy, so a flood of replays costs the server only a refusal.
//
// Statistics::Update holds scores (Hold, inside its write transaction) and queues their checks
// after it commits (Queue); the pool writes its decisions through the database's writer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Context.h"
#include "JsonFields.h"

namespace kfb {

class Statistics;
struct VerifierVerdict;

class ReplayChecks {
 public:
  // Creates the pending table when missing, starts the workers and queues the scores a previous
  // run left pending.
  ReplayChecks(Context& ctx, Statistics& stats);
  // Kills running checks; their scores stay pending for the next start.
  ~ReplayChecks();
  ReplayChecks(const ReplayChecks&) = delete;
  ReplayChecks& operator=(const ReplayChecks&) = delete;

  // The replay bytes of a request's "Replay" field (base64 of the compressed file); throws the
  // protocol's InvalidParams when it is not base64 or over the size cap.
  std::string Decode(const fields::json& field) const;
  // Records a pending score with its replay in the caller's transaction, once the replay's header
  // names the poster and the seed the server issued for the run (which the post spends); throws
  // InvalidParams when it does not, and the busy error when the queue is full. Returns the
  // pending score's id.
  int64_t Hold(SqlConnection& conn, int64_t player, const std::string& stat, int64_t version, int64_t value,
               const std::string& replay);
  // Queues a held score's check; call once its transaction has committed.
  void Queue(int64_t id, std::string replay);
  // Blocks until no check waits or runs.
  void WaitIdle();

 private:
  struct Job {
    int64_t id;
    std::string replay;
  };

  void CheckRun(SqlConnection& conn, int64_t player, const std::string& stat, int64_t version, const std::string& replay) const;
  void Work();
  void Decide(SqlConnection& conn, int64_t id, const VerifierVerdict& verdict);

  Context& _ctx;
  Statistics& _stats;
  std::mutex _mutex;
  std::condition_variable _wake, _idle;
  std::deque<Job> _queue;
  int _running = 0;
  std::atomic<bool> _stopping = false;
  std::vector<std::thread> _workers;
};

}  // namespace kfb
