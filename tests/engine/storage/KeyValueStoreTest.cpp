/*
 * Covers the preferences store: typed values held in memory, written by Save, and read back by the
 * next store that is constructed. Most tests therefore use several stores in turn on one temporary
 * directory, each standing for a new start of the program. The later tests damage the file by hand
 * and check the load status, the log, the recovered values and the copy kept of the damaged bytes.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <string>

#include "StorageTestSupport.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

using KeyValueStoreTest = test::TempDataDirTest;

constexpr const char* kFile = "preferences.kv";

TEST_F(KeyValueStoreTest, ValuesPersistOnlyAfterSave) {
  {
    KeyValueStore store;
    EXPECT_EQ(store.Status(), LoadStatus::Missing);
    store.SetInt("Coins", -3);
    store.SetFloat("Sfx", 0.25f);
    // An empty string is a value of its own: after reloading, the key must exist and must not give
    // way to the default.
    store.SetString("name", "");
    store.SetString("kelto", "a\nb");
    EXPECT_TRUE(store.HasUnsavedChanges());
    {
      // A second store loads from disk, so it shows that the first one's changes are still in
      // memory only.
      KeyValueStore unsaved;
      EXPECT_FALSE(unsaved.HasKey("Coins"));
    }
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
  }
  KeyValueStore store;
  EXPECT_EQ(store.Status(), LoadStatus::Ok);
  EXPECT_EQ(store.GetInt("Coins"), -3);
  EXPECT_EQ(store.GetFloat("Sfx"), 0.25f);
  EXPECT_TRUE(store.HasKey("name"));
  EXPECT_EQ(store.GetString("name", "default"), "");
  EXPECT_EQ(store.GetString("kelto"), "a\nb");
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefault) {
  KeyValueStore store;
  // The capture starts after the store has loaded, so it holds only what the reads log; a missing
  // key is normal and stays silent.
  LogCapture log;
  EXPECT_EQ(store.GetInt("Score", 7), 7);
  EXPECT_EQ(store.GetFloat("Music", 0.5f), 0.5f);
  EXPECT_EQ(store.GetString("name", "guest"), "guest");
  EXPECT_EQ(store.GetInt("Score"), 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(KeyValueStoreTest, AnotherTypeGivesTheDefaultNeverReinterpreted) {
  KeyValueStore store;
  store.SetFloat("f", 1.0f);  // bit pattern 1065353216
  store.SetInt("i", 1065353216);
  store.SetString("s", "12");
  LogCapture log;
  // Reinterpreting the bits would give 1065353216 here and 1.0 on the next line, so the defaults
  // of -1 prove that neither happens. The string "12" is not parsed as a number either.
  EXPECT_EQ(store.GetInt("f", -1), -1);
  EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.GetInt("s", -1), -1);
  EXPECT_EQ(store.GetString("i", "d"), "d");
  // One warning for each of the four mismatched reads above.
  EXPECT_EQ(log.CountAt(LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains("Key \"f\" in " + PathOf(kFile).string() + " holds type float, read as int"));

  store.SetInt("f", 2);  // setting replaces the type
  EXPECT_EQ(store.GetInt("f"), 2);
  EXPECT_EQ(store.GetFloat("f", -1.0f), -1.0f);
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
  {
    KeyValueStore store;
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    // The deletion has to be saved as well; otherwise the next store would find "a" again from the
    // first save.
    ASSERT_TRUE(store.Save());
  }
  {
    KeyValueStore store;
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    // Deleting a key that is not there changes nothing, so it must not mark the store as unsaved.
    store.DeleteKey("missing");
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
  }
  KeyValueStore store;
  EXPECT_EQ(store.Status(), LoadStatus::Ok);  // an emptied store is a good, empty file
  EXPECT_FALSE(store.HasKey("b"));
}

TEST_F(KeyValueStoreTest, RefusedKeysAndNames) {
  LogCapture log;
  KeyValueStore store;
  store.SetInt("", 1);
  EXPECT_FALSE(store.HasKey(""));
  EXPECT_FALSE(store.HasUnsavedChanges());
  KeyValueStore outside("../preferences.kv");
  outside.SetInt("a", 1);
  EXPECT_FALSE(outside.Save());
  // Looks where "../" would have led, to prove that the refused name left no file outside the data
  // directory.
  EXPECT_FALSE(std::filesystem::exists(_dir.Path().parent_path() / "preferences.kv"));
  EXPECT_EQ(log.CountAt(LogLevel::Error), 3);
}

TEST_F(KeyValueStoreTest, InstanceFollowsTheDataDirectory) {
  // Left unsaved on purpose: the last check of this test can pass only if switching directories
  // writes it out.
  KeyValueStore::Instance().SetInt("here", 1);
  const auto other = _dir / "other";
  ASSERT_TRUE(DataDirectory::SetCurrent(other));
  // The same accessor now answers for the new directory, so the value set before the switch must
  // not show through.
  EXPECT_FALSE(KeyValueStore::Instance().HasKey("here"));
  EXPECT_EQ(KeyValueStore::Instance().Path(), other / kFile);
  ASSERT_TRUE(DataDirectory::SetCurrent(_dir));
  // The unsaved change was saved to its own directory before switching.
  EXPECT_EQ(KeyValueStore::Instance().GetInt("here"), 1);
}

// The file holds state 2, its last good copy state 1; after damage the store must load state 1.
TEST_F(KeyValueStoreTest, DamageFallsBackToTheLastGoodCopy) {
  // The damage functions capture nothing, so they fit a plain function pointer. The literal
  // standing for another kind of file is given its length because it contains zero bytes.
  struct Case {
    const char* what;
    std::string (*damage)(std::string);
  } cases[] = {
      {"flipped byte", [](std::string b) { b[b.size() / 2] ^= 0x04; return b; }},
      {"truncated", [](std::string b) { return b.substr(0, b.size() - 3); }},
      {"emptied", [](std::string) { return std::string(); }},
      {"a tagged save file instead", [](std::string) { return std::string("KFTF\1\0\0\0\4\0\0\0\0\0\0\0\0\0\0\0", 20); }},
  };
  // Each call saves through a new store. The second save turns the file of state 1 into the
  // backup, which is what the cases below fall back to.
  auto saveState = [](int32_t n) {
    KeyValueStore store;
    store.SetInt("Counter", n);
    store.SetString("Name", "state-" + std::to_string(n));
    ASSERT_TRUE(store.Save());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from nothing, so that no backup or damaged copy from the case before is
    // left and the kept copy is again number 1.
    std::filesystem::remove_all(_dir);
    ASSERT_TRUE(DataDirectory::SetCurrent(_dir));
    saveState(1);
    saveState(2);
    const std::string damaged = c.damage(test::ReadRaw(PathOf(kFile)));
    test::WriteRaw(PathOf(kFile), damaged);

    LogCapture log;
    KeyValueStore store;
    EXPECT_EQ(store.Status(), LoadStatus::RestoredFromBackup);
    EXPECT_EQ(store.GetInt("Counter"), 1);
    EXPECT_EQ(store.GetString("Name"), "state-1");
    EXPECT_TRUE(log.Contains("Damaged file " + PathOf(kFile).string()));
    // The damaged bytes are kept exactly as found, under a new name, and not thrown away by the
    // recovery.
    EXPECT_EQ(test::ReadRaw(PathOf("preferences.kv.damaged-1")), damaged);
    EXPECT_EQ(KeyValueStore().Status(), LoadStatus::Ok);  // the good copy was put back
  }
}

TEST_F(KeyValueStoreTest, WithNoGoodCopyItStartsEmptyKeepsTheDamageAndSaysSo) {
  // No save came before this, so there is no backup to fall back to.
  test::WriteRaw(PathOf(kFile), "junk");
  LogCapture log;
  KeyValueStore store;
  EXPECT_EQ(store.Status(), LoadStatus::NoGoodCopy);
  EXPECT_FALSE(store.HasKey("Counter"));
  EXPECT_TRUE(log.Contains("starting empty"));
  EXPECT_EQ(test::ReadRaw(PathOf("preferences.kv.damaged-1")), "junk");
  // Starting empty must not block later use: the store accepts values, and its save produces a
  // file that loads again.
  store.SetInt("Counter", 4);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(KeyValueStore().GetInt("Counter"), 4);
}

}  // namespace
}  // namespace eng
