/*
 * Saveable properties are checked here against the three places they can go: the tagged save file,
 * the key-value store and the JSON document. Most tests write through one property and read into
 * another that starts with a different value, so a load that does nothing is noticed. The save
 * file and JSON differ on missing entries: a missing tag leaves the current value, a missing JSON
 * key resets it to empty. Where a file is read back after writing, the file cache is dropped in
 * between so that the bytes on disk are what is tested.
 */
#include "ProgressionTestSupport.h"

#include "engine/core/Log.h"
#include "engine/storage/TaggedFileWriter.h"
#include "progression/JsonableData.h"
#include "progression/SaveableAsset.h"
#include "progression/Saveable.h"
#include "progression/SaveableStatsProperty.h"

#include <memory>

namespace progression_test {
namespace {

using eng::KeyValueStore;

// A relative name, resolved in the temporary data directory that the fixture makes current;
// PathOf(kFile) is the same file.
constexpr const char* kFile = "props.dat";

class SaveablePropertiesTest : public ProgressionTest {};

// One empty property of every kind, under the tags the save-file tests write.
struct EmptyKinds {
  SaveableBool b{"B", false};
  SaveableInt i{"I", 0};
  SaveableFloat f{"F", 0};
  SaveableLong l{"L", 0};
  SaveableString s{"S", ""};
  SaveableBoolArray ba{"BA", {}};
  SaveableIntArray ia{"IA", {}};
  SaveableFloatArray fa{"FA", {}};
  SaveableLongArray la{"LA", {}};
  SaveableStatsProperty st{"ST", {}};
  // The pointers lead into this object, so they are valid only while it lives. Their order is the
  // order in which the tags are written, which counts where the rewritten file is compared byte
  // for byte.
  std::vector<SaveablePropertyBase*> All() { return {&b, &i, &f, &l, &s, &ba, &ia, &fa, &la, &st}; }
};

TEST_F(SaveablePropertiesTest, EveryKindRoundTripsThroughTheSaveFile) {
  SaveableBool b("B", true);
  SaveableInt i("I", -7);
  SaveableFloat f("F", 2.5f);
  // 2^40 here and -2^50 below do not fit in 32 bits, so a long cut to an int anywhere on the way
  // would show.
  SaveableLong l("L", int64_t{1} << 40);
  SaveableString s("S", "text");
  SaveableBoolArray ba("BA", {true, false, true});
  SaveableIntArray ia("IA", {3, -1});
  SaveableFloatArray fa("FA", {0.25f});
  SaveableLongArray la("LA", {-(int64_t{1} << 50), 4});
  SaveableStatsProperty st("ST", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  const std::vector<SaveablePropertyBase*> all = {&b, &i, &f, &l, &s, &ba, &ia, &fa, &la, &st};
  {
    eng::TaggedFileWriter writer(kFile);
    for (auto* p : all) p->Save(writer);
    ASSERT_TRUE(writer.Commit());
  }
  EmptyKinds read;
  eng::TaggedFile::ForgetCache();
  const eng::TaggedFileReader reader(kFile);
  for (auto* p : read.All()) p->Load(reader);
  EXPECT_EQ(read.b.Value, b.Value);
  EXPECT_EQ(read.i.Value, i.Value);
  EXPECT_EQ(read.f.Value, f.Value);
  EXPECT_EQ(read.l.Value, l.Value);
  EXPECT_EQ(read.s.Value, s.Value);
  EXPECT_EQ(read.ba.Value, ba.Value);
  EXPECT_EQ(read.ia.Value, ia.Value);
  EXPECT_EQ(read.fa.Value, fa.Value);
  EXPECT_EQ(read.la.Value, la.Value);
  EXPECT_EQ(read.st.Value, st.Value);
}

// tests/support/saveables.dat was written by an earlier build, before the kinds shared one
// template; a save on a player's device must read back the same and be rewritten byte for byte.
TEST_F(SaveablePropertiesTest, ASaveFromAnEarlierBuildReadsBackAndIsRewrittenByteForByte) {
  const std::string old = ReadRaw(std::filesystem::path(KF_SOURCE_DIR) / "tests/support/saveables.dat");
  ASSERT_FALSE(old.empty());
  WriteRaw(PathOf(kFile), old);
  EmptyKinds k;
  // It starts as {7} and must end empty: an empty array in the file is a real value that replaces
  // the old one, unlike a missing tag.
  SaveableIntArray empty("Empty", {7});
  std::vector<SaveablePropertyBase*> all = k.All();
  all.push_back(&empty);
  eng::TaggedFile::ForgetCache();
  {
    const eng::TaggedFileReader reader(kFile);
    for (auto* p : all) {
      // Checked before loading because a missing tag is silent: Load would just keep the initial
      // value.
      EXPECT_TRUE(p->Exists(reader)) << p->Path();
      p->Load(reader);
    }
  }
  EXPECT_TRUE(k.b.Value);
  EXPECT_EQ(k.i.Value, -7);
  EXPECT_EQ(k.f.Value, -2.5f);
  EXPECT_EQ(k.l.Value, -(int64_t{1} << 40) - 3);
  // The three escaped bytes are the UTF-8 form of a check mark, so text outside ASCII has to
  // survive unchanged.
  EXPECT_EQ(k.s.Value, "gold \xE2\x9C\x93");
  EXPECT_EQ(k.ba.Value, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(k.ia.Value, (std::vector<int32_t>{3, -1, INT32_MAX}));
  EXPECT_EQ(k.fa.Value, (std::vector<float>{0.25f, -1e30f}));
  EXPECT_EQ(k.la.Value, (std::vector<int64_t>{INT64_MIN, 4}));
  EXPECT_EQ(k.st.Value, (eng::StatsRecord{1, 2, 3, 4, 5, 6, 7, 8, 0.5f}));
  EXPECT_TRUE(empty.Value.empty());

  // Writing over an existing file keeps tags that are not rewritten. With the old file and its
  // cached content gone, every byte compared below comes from the properties.
  std::filesystem::remove(PathOf(kFile));
  eng::TaggedFile::ForgetCache();
  {
    eng::TaggedFileWriter writer(kFile);
    for (auto* p : all) p->Save(writer);
    ASSERT_TRUE(writer.Commit());
  }
  EXPECT_EQ(ReadRaw(PathOf(kFile)), old);
}

TEST_F(SaveablePropertiesTest, AMissingTagLeavesTheValueItHoldsNotTheConstructorDefault) {
  ASSERT_TRUE(eng::TaggedFile::Create(kFile));
  SaveableInt gold("Gold", 200);
  // Moves the value away from the constructor default, so that keeping 75 and falling back to 200
  // can be told apart.
  gold.Value = 75;
  const eng::TaggedFileReader reader(kFile);
  EXPECT_FALSE(gold.Exists(reader));
  gold.Load(reader);
  EXPECT_EQ(gold.Value, 75);
}

TEST_F(SaveablePropertiesTest, ATagOfAnotherTypeIsAnErrorAndLeavesTheValue) {
  eng::TaggedFileWriter writer(kFile);
  writer.Write("Gold", "lots");
  ASSERT_TRUE(writer.Commit());
  SaveableInt gold("Gold", 200);
  eng::LogCapture log;
  gold.Load(eng::TaggedFileReader(kFile));
  EXPECT_EQ(gold.Value, 200);
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Gold"));
}

TEST_F(SaveablePropertiesTest, KeyValueStoreForms) {
  KeyValueStore& store = KeyValueStore::Instance();
  SaveableBool on("On", true);
  SaveableLong negative("Neg", -5);
  SaveableFloat volume("Vol", 0.75f);
  SaveableString name("Name", "Ada");
  ASSERT_TRUE(on.Save());
  ASSERT_TRUE(negative.Save());
  ASSERT_TRUE(volume.Save());
  ASSERT_TRUE(name.Save());
  EXPECT_EQ(store.GetInt("On"), 1);
  // A long is stored as decimal text, and a bool as the int 1 or 0.
  EXPECT_EQ(store.GetString("Neg"), "-5");
  EXPECT_EQ(store.GetFloat("Vol"), 0.75f);
  EXPECT_EQ(store.GetString("Name"), "Ada");

  struct BoolCase {
    int32_t stored;
    bool expected;
  };
  for (const BoolCase& c : {BoolCase{1, true}, BoolCase{2, true}, BoolCase{0, false}, BoolCase{-1, true}}) {
    store.SetInt("On", c.stored);
    // The property starts with the opposite of the expected value. Any non-zero int counts as
    // true, including 2 and -1.
    SaveableBool read("On", !c.expected);
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.Value, c.expected) << "stored " << c.stored;
  }
  SaveableLong readBack("Neg", 0);
  ASSERT_TRUE(readBack.Load());
  EXPECT_EQ(readBack.Value, -5);
}

TEST_F(SaveablePropertiesTest, AKeyValueLongThatIsNotANumberIsAnErrorAndLeavesTheValue) {
  KeyValueStore::Instance().SetString("Date", "12x");
  SaveableLong date("Date", 9);
  eng::LogCapture log;
  // Load returns true although the value was rejected: the result says that the store supports
  // this kind, not that a number was read. "12x" must be refused whole, not taken as 12.
  ASSERT_TRUE(date.Load());
  EXPECT_EQ(date.Value, 9);
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 1);
}

TEST_F(SaveablePropertiesTest, TheKeyValueStoreRefusesArraysAndStatsAndStoresNothing) {
  SaveableIntArray ints("Ints", {1, 2});
  SaveableBoolArray bools("Bools", {true});
  SaveableFloatArray floats("Floats", {1});
  SaveableLongArray longs("Longs", {1});
  SaveableStatsProperty stats("Stats", {});
  struct Case {
    SaveablePropertyBase* property;
    const char* message;
  };
  for (const Case& c : {Case{&ints, "arrays"}, Case{&bools, "arrays"}, Case{&floats, "arrays"},
                        Case{&longs, "arrays"}, Case{&stats, "stats"}}) {
    eng::LogCapture log;
    EXPECT_FALSE(c.property->Save()) << c.property->Path();
    EXPECT_FALSE(c.property->Load()) << c.property->Path();
    EXPECT_FALSE(KeyValueStore::Instance().HasKey(c.property->Path()));
    // One error comes from Save and one from Load; both return false, and the key is never
    // created.
    EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(std::string(c.message) + " cannot be saved to the key-value store"));
  }
}

TEST_F(SaveablePropertiesTest, JsonListsAndTheStatsKeys) {
  JsonableData data;
  SaveableFloat("F", 0.5f).AddToJsonable(data);
  SaveableLong("L", -3).AddToJsonable(data);
  SaveableLongArray("LA", {1, -2}).AddToJsonable(data);
  SaveableStatsProperty("ProgressStats", {1, 2, 3, 4, 5, 6, 7, 8, 9}).AddToJsonable(data);
  // Floats and longs share the list of doubles, and a stats record adds one entry per field: 1 + 1
  // + 9 = 11. The stats therefore occupy indices 2 to 10. A double holds whole numbers exactly
  // only up to 2^53.
  ASSERT_EQ(data._doubles.size(), 11u);
  EXPECT_EQ(data._doubles[0].Key, "F");
  EXPECT_EQ(data._doubles[1].Value, -3.0);
  const char* suffixes[] = {"/Health", "/Shield", "/ShieldRecoveryDelay", "/ShieldRecoverySpeed", "/Damage",
                            "/ForwardSpeed", "/RotationSpeed", "/MovementDrag", "/GroundRecoveryTime"};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(data._doubles[2 + i].Key, std::string("ProgressStats") + suffixes[i]);
    EXPECT_EQ(data._doubles[2 + i].Value, static_cast<double>(i + 1));
  }
  ASSERT_EQ(data._doubleArrays.size(), 1u);
  EXPECT_EQ(data._doubleArrays[0].Value, (std::vector<double>{1, -2}));

  // Reading back: a stat missing from the document reads as 0.
  data._doubles.erase(data._doubles.begin() + 3);  // ProgressStats/Shield
  SaveableStatsProperty stats("ProgressStats", {});
  stats.FromJsonable(data);
  // Only the second field becomes 0 and the later ones keep their values, so stats are found by
  // key and not by position in the list.
  EXPECT_EQ(stats.Value, (eng::StatsRecord{1, 0, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(SaveablePropertiesTest, AKeyMissingFromJsonGivesTheEmptyValueNotTheDefault) {
  const JsonableData empty;
  SaveableInt i("I", 200);
  SaveableBool b("B", true);
  SaveableString s("S", "x");
  SaveableIntArray a("A", {1});
  SaveableLong l("L", 5);
  // Each property starts with a non-empty value that is also its default, so both keeping the
  // value and restoring the default would fail the checks.
  for (SaveablePropertyBase* p : std::vector<SaveablePropertyBase*>{&i, &b, &s, &a, &l}) p->FromJsonable(empty);
  EXPECT_EQ(i.Value, 0);
  EXPECT_FALSE(b.Value);
  EXPECT_EQ(s.Value, "");
  EXPECT_TRUE(a.Value.empty());
  EXPECT_EQ(l.Value, 0);
}

TEST_F(SaveablePropertiesTest, ASaveableAssetMakesItsPropertyOnFirstUseWithItsKeyAndDefault) {
  auto asset = std::make_unique<SaveableAssetInt>();
  asset->_path = "Chest";
  asset->_defaultValue = 4;  // set after construction: only a property made on first use sees it
  SaveablePropertyBase* made = asset->SaveableBase();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Path(), "Chest");
  EXPECT_EQ(asset->Value(), 4);
  asset->Saveable().Value = 9;
  asset->_defaultValue = 1;  // too late: the property exists
  // The same pointer comes back, so the property is made once and later changes to the asset's
  // default do not reach it.
  EXPECT_EQ(asset->SaveableBase(), made);
  EXPECT_EQ(asset->Value(), 9);

  SaveableAssetLong date;
  date._path = "Date";
  date._defaultValue = -2;
  // Here Value() is the first use, so it too creates the property and does not depend on an
  // earlier SaveableBase() call.
  EXPECT_EQ(date.Value(), -2);
  EXPECT_EQ(date.Saveable().Path(), "Date");
}

}  // namespace
}  // namespace progression_test
