// Write jobs on each storage: racing read-modify-write jobs lose no update, and on PostgreSQL a
// job that loses a conflict or its connection is run again whole, a bounded number of times.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "BackendFixture.h"
#include "backend/PgDatabase.h"

namespace kfb::test {
namespace {

class StorageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (dir / "s.db").string();
    if (backend == Backend::Postgres) {
      std::string why;
      bool skip = false;
      path = pg::NewDatabase(why, skip);
      if (skip) GTEST_SKIP() << why;
      ASSERT_FALSE(path.empty()) << why;
    }
    storage = OpenStorage(path, 4, false);
    storage->Write([](SqlConnection& c) {
      c.Exec("CREATE TABLE counters(name TEXT PRIMARY KEY, n BIGINT NOT NULL)");
      c.Prepare("INSERT INTO counters(name, n) VALUES('hits', 0)").Run();
      return 0;
    });
  }
  void TearDown() override {
    storage.reset();
    if (backend == Backend::Postgres && !path.empty()) pg::DropDatabase(path);
    std::filesystem::remove_all(dir);
  }
  int64_t Hits() {
    auto conn = storage->Acquire();
    auto st = conn->Prepare("SELECT n FROM counters WHERE name = 'hits'");
    return st.Step() ? st.Int(0) : -1;
  }
  // Reads the counter and writes it back one higher, as the balance changes do.
  static void Increment(SqlConnection& c) {
    int64_t n = 0;
    {
      auto st = c.Prepare("SELECT n FROM counters WHERE name = 'hits'");
      if (st.Step()) n = st.Int(0);
    }
    c.Prepare("UPDATE counters SET n = ? WHERE name = 'hits'").Bind(1, n + 1).Run();
  }

  Backend backend = Backend::Sqlite;
  std::filesystem::path dir = TempDir("storage");
  std::string path;
  std::unique_ptr<Storage> storage;
};

class StorageTest : public OnEachStorage<StorageFixture> {};
INSTANTIATE_TEST_SUITE_P(Storage, StorageTest, EachStorage(), StorageName);

TEST_P(StorageTest, RacingReadModifyWriteJobsLoseNoUpdate) {
  constexpr int kThreads = 8, kJobs = 40;
  std::atomic<int> failed = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int j = 0; j < kJobs; ++j) {
        try {
          storage->Write([](SqlConnection& c) {
            Transaction tx(c);
            Increment(c);
            tx.Commit();
            return 0;
          });
        } catch (const DbError&) {
          ++failed;  // busy past the retries: its increment must not have landed
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Hits(), kThreads * kJobs - failed.load());
  EXPECT_LT(failed.load(), kThreads * kJobs / 10) << "most jobs should get through their retries";
}

class PgStorageTest : public StorageFixture {
 protected:
  void SetUp() override {
    backend = Backend::Postgres;
    StorageFixture::SetUp();
  }
};

// A job whose every try loses is tried kWriteAttempts times, then answered busy, nothing kept.
TEST_F(PgStorageTest, AJobThatKeepsLosingIsAnsweredBusyAfterItsTries) {
  int tries = 0;
  try {
    storage->Write([&](SqlConnection& c) {
      ++tries;
      Increment(c);
      throw DbError(DbError::Kind::Busy, "lost to a rival");
      return 0;
    });
    ADD_FAILURE() << "the job was answered as done";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.IsBusy()) << e.what();
  }
  EXPECT_EQ(tries, PgDatabase::kWriteAttempts);
  EXPECT_EQ(Hits(), 0);
}

// The server ends the job's connection mid-job: the job runs again on a new connection and
// its effect lands once. A key that stays taken is its own data's fault: after a few tries
// the constraint error comes back, not busy.
TEST_F(PgStorageTest, AJobWhoseConnectionDropsRunsAgainOnANewOne) {
  int tries = 0;
  storage->Write([&](SqlConnection& c) {
    ++tries;
    Increment(c);
    if (tries == 1) c.Prepare("SELECT pg_terminate_backend(pg_backend_pid())").Run();
    return 0;
  });
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(Hits(), 1);

  tries = 0;
  try {
    storage->Write([&](SqlConnection& c) {
      ++tries;
      c.Prepare("INSERT INTO counters(name, n) VALUES('hits', 5)").Run();
      return 0;
    });
    ADD_FAILURE() << "a taken key was written";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.IsConstraint()) << e.what();
    EXPECT_FALSE(e.IsBusy()) << e.what();
  }
  EXPECT_EQ(tries, PgDatabase::kDuplicateAttempts);
  EXPECT_EQ(Hits(), 1);
}

}  // namespace
}  // namespace kfb::test
