// The writer's group commit: writes from many threads share transactions, yet each job's
// outcome (its rows, its result, its error) stays its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BackendFixture.h"
#include "backend/Database.h"

namespace kfb::test {
namespace {

class DatabaseWriteTest : public ::testing::Test {
 protected:
  // A fresh database holding one table made by the writer.
  Database& Open(const char* schema) {
    db = std::make_unique<Database>((dir / "w.db").string(), 4, false);
    db->Write([&](SqlConnection& c) {
      c.Exec(schema);
      return 0;
    });
    return *db;
  }

  int64_t CountRows(const std::string& sql) {
    auto conn = db->Acquire();
    auto st = conn->Prepare(sql);
    return st.Step() ? st.Int(0) : -1;
  }

  void TearDown() override {
    db.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir = TempDir("db");
  std::unique_ptr<Database> db;
};

TEST_F(DatabaseWriteTest, ConcurrentJobsKeepTheirOwnOutcome) {
  Database& store = Open("CREATE TABLE t(writer INTEGER, n INTEGER, UNIQUE(writer, n))");
  constexpr int kThreads = 12, kJobs = 40;
  std::atomic<int> wrongResults = 0, thrown = 0;
  std::vector<std::thread> writers;
  for (int w = 0; w < kThreads; ++w)
    writers.emplace_back([&, w] {
      for (int n = 0; n < kJobs; ++n) {
        try {
          const int64_t id = store.Write([&](SqlConnection& c) {
            Transaction tx(c);
            int64_t rowid = 0;
            {
              auto st = c.Prepare("INSERT INTO t(writer, n) VALUES(?, ?) RETURNING rowid");
              st.Bind(1, w).Bind(2, n);
              if (st.Step()) rowid = st.Int(0);
            }
            // Every third job fails after writing: its row must not survive the group.
            if (n % 3 == 0) throw std::runtime_error("refused");
            tx.Commit();
            return rowid;
          });
          if (id <= 0) ++wrongResults;
        } catch (const std::runtime_error&) {
          ++thrown;
        }
      }
    });
  for (auto& t : writers) t.join();
  const int failing = kThreads * ((kJobs + 2) / 3);
  EXPECT_EQ(wrongResults.load(), 0);
  EXPECT_EQ(thrown.load(), failing);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM t"), kThreads * kJobs - failing);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM t WHERE n % 3 = 0"), 0);
}

// A storage error inside one job (here a constraint) is that job's error; the jobs around it
// still commit.
TEST_F(DatabaseWriteTest, AStorageErrorFailsOnlyItsJob) {
  Database& store = Open("CREATE TABLE u(k TEXT PRIMARY KEY)");
  std::atomic<int> constraint = 0, other = 0;
  std::vector<std::thread> writers;
  for (int w = 0; w < 8; ++w)
    writers.emplace_back([&, w] {
      for (int n = 0; n < 20; ++n) {
        try {
          // Every writer inserts the shared key once; only the first insert may win.
          const std::string key = n == 0 ? "shared" : std::to_string(w) + "-" + std::to_string(n);
          store.Write([&](SqlConnection& c) {
            Transaction tx(c);
            c.Prepare("INSERT INTO u(k) VALUES(?)").Bind(1, key).Run();
            tx.Commit();
            return 0;
          });
        } catch (const DbError& e) {
          ++(e.IsConstraint() ? constraint : other);
        }
      }
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(constraint.load(), 7);
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM u"), 1 + 8 * 19);
}

// Steady writes, with readers beside them, never leave the log wholly copied back when a
// group starts; past its limit the log must still start over, which shows as a fall in the
// frames it holds (mxFrame: offset 16 of the -shm index, native byte order).
TEST_F(DatabaseWriteTest, TheLogStartsOverUnderSteadyWrites) {
  db = std::make_unique<Database>((dir / "w.db").string(), 4, false, 256 * 1024);
  db->Write([](SqlConnection& c) {
    c.Exec("CREATE TABLE v(pad BLOB)");
    return 0;
  });
  auto logFrames = [&] {
    std::ifstream shm(dir / "w.db-shm", std::ios::binary);
    uint32_t value = 0;
    shm.seekg(16);
    shm.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
  };
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (int w = 0; w < 4; ++w)
    threads.emplace_back([&] {
      while (!stop)
        db->Write([](SqlConnection& c) {
          Transaction tx(c);
          c.Prepare("INSERT INTO v(pad) VALUES(randomblob(3000))").Run();
          tx.Commit();
          return 0;
        });
    });
  for (int r = 0; r < 2; ++r)
    threads.emplace_back([&] {
      while (!stop) {
        auto conn = db->Acquire();
        auto st = conn->Prepare("SELECT COUNT(*) FROM v");
        st.Step();
      }
    });
  // Without the restart the log passes 64 MB (16,384 frames) long before the time is up.
  uint32_t highest = 0;
  bool restarted = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!restarted && highest < 16384 && std::chrono::steady_clock::now() < until) {
    const uint32_t frames = logFrames();
    restarted = frames < highest;
    highest = std::max(highest, frames);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  stop = true;
  for (auto& t : threads) t.join();
  EXPECT_TRUE(restarted) << "the log reached " << highest << " frames and never started over";
}

}  // namespace
}  // namespace kfb::test
