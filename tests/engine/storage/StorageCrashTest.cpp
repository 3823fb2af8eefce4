// A child process saves in a loop and is killed with SIGKILL at random moments; after every kill
// the stored file must load cleanly and hold a state that was written: the last one the child
// reported done, or the one it was writing when it died.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "StorageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/storage/TaggedFileWriter.h"

namespace eng {
namespace {

constexpr const char* kSave = "slot.dat";

// Every tag derives from n, with sizes that change from state to state, so a torn or mixed file
// cannot pass as a state.
TaggedContent TaggedState(int32_t n) {
  TaggedContent state;
  state.Set("Counter", n);
  state.Set("Long", int64_t{n} * 1'000'003);
  state.Set("Float", static_cast<float>(n) * 0.25f);
  state.Set("Odd", n % 2 == 1);
  std::string name = "state";
  for (int i = 0; i < n % 7; ++i) name += "-" + std::to_string(n);
  state.Set("Name", name);
  std::vector<bool> flags(static_cast<size_t>(n % 5));
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = (n + static_cast<int32_t>(i)) % 2 == 0;
  state.Set("Flags", flags);
  std::vector<int32_t> levels(static_cast<size_t>(n % 9));
  for (size_t i = 0; i < levels.size(); ++i) levels[i] = n + static_cast<int32_t>(i);
  state.Set("Levels", levels);
  StatsRecord stats{};
  for (size_t i = 0; i < stats.size(); ++i) stats[i] = static_cast<float>(n) + 0.5f * static_cast<float>(i);
  state.Set("Stats", stats);
  return state;
}

TaggedFileWriter TaggedStateWriter(int32_t n) {
  TaggedFileWriter writer(kSave);
  const TaggedContent state = TaggedState(n);
  for (const auto& [tag, value] : state.Values())
    std::visit([&writer, &tag](const auto& v) { writer.Write(tag, v); }, value);
  return writer;
}

bool SaveTaggedState(int32_t n) { return TaggedStateWriter(n).Commit(); }

// The game's way: the commit on the caller's thread, the disk write on the background writer,
// reported once the writer is done. The first state is written by the test process itself,
// which must not start the writer's thread before it forks.
bool SaveTaggedStateInBackground(int32_t n) {
  if (n == 0) return SaveTaggedState(n);
  if (!TaggedStateWriter(n).CommitInBackground()) return false;
  BackgroundWriter::Instance().Finish();
  return BackgroundWriter::Instance().TakeFailures().empty();
}

// The state the file holds; nothing unless it is exactly one written state plus the tag that
// no save writes.
std::optional<int32_t> LoadTaggedState() {
  TaggedFile::ForgetCache();  // read the disk, as a restarted game would
  const TaggedFileReader reader(kSave);
  int32_t n = 0;
  if (reader.Status() != LoadStatus::Ok || !reader.TryRead("Counter", n)) return std::nullopt;
  TaggedContent rest = reader.Content();
  if (reader.Read<std::string>("Untouched", "") != "written once" || !rest.Erase("Untouched")) return std::nullopt;
  return rest == TaggedState(n) ? std::optional<int32_t>(n) : std::nullopt;
}

void PrepareTagged() {
  TaggedFileWriter writer(kSave);
  writer.Write("Untouched", "written once");
  ASSERT_TRUE(writer.Commit());
}

bool SaveKeyValueState(int32_t n) {
  KeyValueStore store;
  store.SetInt("Counter", n);
  store.SetFloat("Half", static_cast<float>(n) * 0.5f);
  store.SetString("Name", std::string(static_cast<size_t>(n % 11), 'x') + std::to_string(n));
  if (n % 3 == 0)
    store.DeleteKey("Sometimes");
  else
    store.SetInt("Sometimes", n);
  return store.Save();
}

std::optional<int32_t> LoadKeyValueState() {
  KeyValueStore store;
  if (store.Status() != LoadStatus::Ok || !store.HasKey("Counter")) return std::nullopt;
  const int32_t n = store.GetInt("Counter");
  const bool consistent = store.GetFloat("Half", -1.0f) == static_cast<float>(n) * 0.5f &&
                          store.GetString("Name") == std::string(static_cast<size_t>(n % 11), 'x') + std::to_string(n) &&
                          store.HasKey("Sometimes") == (n % 3 != 0) && (n % 3 == 0 || store.GetInt("Sometimes") == n);
  return consistent ? std::optional<int32_t>(n) : std::nullopt;
}

struct Store {
  const char* label;
  const char* file;
  std::function<void()> prepare;
  std::function<bool(int32_t)> save;
  std::function<std::optional<int32_t>()> load;
};

// Runs the child until it has reported `reports` finished saves, lets it go on for `extra`,
// kills it, and returns the last state it reported finished (or `start` if none).
int32_t SaveUntilKilled(const Store& store, int32_t start, int reports, std::chrono::microseconds extra) {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    for (int32_t n = start + 1;; ++n) {
      if (!store.save(n)) ::_exit(3);
      if (::write(pipeEnds[1], &n, sizeof n) != sizeof n) ::_exit(4);
    }
  }
  ::close(pipeEnds[1]);
  int32_t last = start;
  for (int i = 0; i < reports; ++i)
    if (::read(pipeEnds[0], &last, sizeof last) != sizeof last) break;
  // Spin rather than sleep: the point is a kill at an arbitrary instant of the next save.
  const auto until = std::chrono::steady_clock::now() + extra;
  while (std::chrono::steady_clock::now() < until) {
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself: " << status;
  int32_t reported = 0;
  while (::read(pipeEnds[0], &reported, sizeof reported) == sizeof reported) last = reported;
  ::close(pipeEnds[0]);
  return last;
}

void PrintTo(const Store& store, std::ostream* out) { *out << store.label; }

class StorageCrashTest : public test::TempDataDirTest, public ::testing::WithParamInterface<Store> {};

TEST_P(StorageCrashTest, EveryKillLeavesAWrittenState) {
  const Store& store = GetParam();
  ASSERT_TRUE(store.save(0));
  store.prepare();
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> reports(0, 2);
  std::uniform_int_distribution<int> extraMicros(0, 3000);
  constexpr int kKills = 60;
  LogCapture log;
  int32_t state = 0;
  int interruptedWrites = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int32_t reported = SaveUntilKilled(store, state, reports(random), std::chrono::microseconds(extraMicros(random)));
    interruptedWrites += std::filesystem::exists(PathOf(std::string(store.file) + ".tmp"));
    const auto loaded = store.load();
    ASSERT_TRUE(loaded) << "kill " << kill << ": the file does not hold one written state";
    ASSERT_TRUE(*loaded == reported || *loaded == reported + 1)
        << "kill " << kill << ": holds state " << *loaded << ", the child had finished " << reported;
    state = *loaded;
  }
  EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
  RecordProperty("interrupted_writes", interruptedWrites);
  std::printf("%s: %d kills, %d of them during a write, reached state %d\n", store.label, kKills, interruptedWrites, state);
}

INSTANTIATE_TEST_SUITE_P(Stores, StorageCrashTest,
                         ::testing::Values(Store{"TaggedFile", kSave, PrepareTagged, SaveTaggedState, LoadTaggedState},
                                           Store{"TaggedFileInBackground", kSave, PrepareTagged,
                                                 SaveTaggedStateInBackground, LoadTaggedState},
                                           Store{"KeyValueStore", "preferences.kv", [] {}, SaveKeyValueState,
                                                 LoadKeyValueState}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace eng
