/*
 * Checks how saveable properties, each a path with a Value, travel through three stores: the
 * tagged save file, the key-value store and a JsonableData document. The stores treat trouble
 * differently, and the tests pin that down: a file tag that is absent or of another type leaves
 * the held value, a key absent from the JSON data resets it to empty, and the key-value store
 * refuses arrays and stats. Where a test writes tags, it commits the writer before a reader opens
 * the same file. The last test covers assets that build their property on first use.
 */
#include "ProgressionTestSupport.h"

#include "engine/core/Log.h"
#include "engine/storage/TaggedFileWriter.h"
#include "progression/JsonableData.h"
#include "progression/SaveableAssetInt.h"
#include "progression/SaveableAssetLong.h"
#include "progression/SaveableBool.h"
#include "progression/SaveableBoolArray.h"
#include "progression/SaveableFloat.h"
#include "progression/SaveableFloatArray.h"
#include "progression/SaveableInt.h"
#include "progression/SaveableIntArray.h"
#include "progression/SaveableLong.h"
#include "progression/SaveableLongArray.h"
#include "progression/SaveableStatsProperty.h"
#include "progression/SaveableString.h"

#include <memory>

namespace progression_test {
namespace {

using eng::KeyValueStore;

constexpr const char* kFile = "props.dat";

class SaveablePropertiesTest : public ProgressionTest {};

TEST_F(SaveablePropertiesTest, EveryKindRoundTripsThroughTheSaveFile) {
  SaveableBool b("B", true);
  SaveableInt i("I", -7);
  SaveableFloat f("F", 2.5f);
  // 1 << 40 does not fit in 32 bits, so a step that narrowed the value to an int would lose it.
  // The long array below checks the same with a negative number.
  SaveableLong l("L", int64_t{1} << 40);
  SaveableString s("S", "text");
  SaveableBoolArray ba("BA", {true, false, true});
  SaveableIntArray ia("IA", {3, -1});
  SaveableFloatArray fa("FA", {0.25f});
  SaveableLongArray la("LA", {-(int64_t{1} << 50), 4});
  SaveableStatsProperty st("ST", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  const std::vector<SaveablePropertyBase*> all = {&b, &i, &f, &l, &s, &ba, &ia, &fa, &la, &st};
  {
    // The block ends the writer's life before the file is read back, and a failed Commit stops the
    // test here.
    eng::TaggedFileWriter writer(kFile);
    for (auto* p : all) p->Save(writer);
    ASSERT_TRUE(writer.Commit());
  }
  // Same paths as above, but each twin starts from a value other than the written one, so a Load
  // that did nothing would fail the comparisons.
  SaveableBool b2("B", false);
  SaveableInt i2("I", 0);
  SaveableFloat f2("F", 0);
  SaveableLong l2("L", 0);
  SaveableString s2("S", "");
  SaveableBoolArray ba2("BA", {});
  SaveableIntArray ia2("IA", {});
  SaveableFloatArray fa2("FA", {});
  SaveableLongArray la2("LA", {});
  SaveableStatsProperty st2("ST", {});
  // Drops what is held in memory, so the reader has to take the values from the committed file.
  eng::TaggedFile::ForgetCache();
  const eng::TaggedFileReader reader(kFile);
  for (auto* p : std::vector<SaveablePropertyBase*>{&b2, &i2, &f2, &l2, &s2, &ba2, &ia2, &fa2, &la2, &st2})
    p->Load(reader);
  EXPECT_EQ(b2.Value, b.Value);
  EXPECT_EQ(i2.Value, i.Value);
  EXPECT_EQ(f2.Value, f.Value);
  EXPECT_EQ(l2.Value, l.Value);
  EXPECT_EQ(s2.Value, s.Value);
  EXPECT_EQ(ba2.Value, ba.Value);
  EXPECT_EQ(ia2.Value, ia.Value);
  EXPECT_EQ(fa2.Value, fa.Value);
  EXPECT_EQ(la2.Value, la.Value);
  EXPECT_EQ(st2.Value, st.Value);
}

TEST_F(SaveablePropertiesTest, AMissingTagLeavesTheValueItHoldsNotTheConstructorDefault) {
  ASSERT_TRUE(eng::TaggedFile::Create(kFile));
  SaveableInt gold("Gold", 200);
  // Must differ from the default of 200, or the last check could not tell a Load that keeps the
  // value from one that resets it.
  gold.Value = 75;
  const eng::TaggedFileReader reader(kFile);
  EXPECT_FALSE(gold.Exists(reader));
  gold.Load(reader);
  EXPECT_EQ(gold.Value, 75);
}

TEST_F(SaveablePropertiesTest, ATagOfAnotherTypeIsAnErrorAndLeavesTheValue) {
  eng::TaggedFileWriter writer(kFile);
  // Puts text under the tag that an int property reads.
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
  // A bool is kept as an int and a long as decimal text; floats and strings are read back as they
  // are.
  EXPECT_EQ(store.GetInt("On"), 1);
  EXPECT_EQ(store.GetString("Neg"), "-5");
  EXPECT_EQ(store.GetFloat("Vol"), 0.75f);
  EXPECT_EQ(store.GetString("Name"), "Ada");

  struct BoolCase {
    int32_t stored;
    bool expected;
  };
  for (const BoolCase& c : {BoolCase{1, true}, BoolCase{2, true}, BoolCase{0, false}, BoolCase{-1, true}}) {
    store.SetInt("On", c.stored);
    // Starts from the opposite of the expected result, so Load has to change it. For the stored -1
    // it starts at false and must become true.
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
  // Load returns true although "12x" is no number, so a caller cannot learn of the failure from
  // the result; the logged error is the only sign.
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
    // A new capture for each property, so the count of two means one error from Save and one from
    // Load.
    eng::LogCapture log;
    EXPECT_FALSE(c.property->Save()) << c.property->Path();
    EXPECT_FALSE(c.property->Load()) << c.property->Path();
    EXPECT_FALSE(KeyValueStore::Instance().HasKey(c.property->Path()));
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
  // One entry each for F and L plus nine for the stats: 1 + 1 + 9 = 11. The long array goes to
  // _doubleArrays instead.
  ASSERT_EQ(data._doubles.size(), 11u);
  EXPECT_EQ(data._doubles[0].Key, "F");
  EXPECT_EQ(data._doubles[1].Value, -3.0);
  // Listed in the index order of the stats record. The stats fill entries 2 to 10, so suffix i
  // belongs to the value i + 1.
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
  // The erased entry 3 was stat 1, since F and L come first. The later entries moved up by one,
  // yet their stats keep their slots, so the lookup goes by key and not by position.
  SaveableStatsProperty stats("ProgressStats", {});
  stats.FromJsonable(data);
  EXPECT_EQ(stats.Value, (eng::StatsRecord{1, 0, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(SaveablePropertiesTest, AKeyMissingFromJsonGivesTheEmptyValueNotTheDefault) {
  const JsonableData empty;
  // No property starts out empty, so each check below shows that FromJsonable really overwrote
  // something.
  SaveableInt i("I", 200);
  SaveableBool b("B", true);
  SaveableString s("S", "x");
  SaveableIntArray a("A", {1});
  SaveableLong l("L", 5);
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
  // Saveable gives access to the same property that Value reads, so the 9 written here is what
  // comes back below.
  asset->Saveable().Value = 9;
  asset->_defaultValue = 1;  // too late: the property exists
  EXPECT_EQ(asset->SaveableBase(), made);
  EXPECT_EQ(asset->Value(), 9);

  SaveableAssetLong date;
  date._path = "Date";
  date._defaultValue = -2;
  // Calling Value is enough to make the property; nothing has to ask for SaveableBase first.
  EXPECT_EQ(date.Value(), -2);
  EXPECT_EQ(date.Saveable().Path(), "Date");
}

}  // namespace
}  // namespace progression_test
