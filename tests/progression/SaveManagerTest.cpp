/*
 * These tests drive the save manager with simulated frames and check its events, its state in
 * memory and the bytes on disk. A request made while no window is open is written at once and
 * opens a one-second window; requests inside a window merge into one write at its end, and a
 * forced request waits out a full window. Quitting or destroying the manager writes what is still
 * pending. Later groups cover the single instance, the settings kept in the key-value store, JSON
 * import, and recovery from damaged files or a disk that refuses a write. Disk checks drop the
 * process cache first, or they would see the game's own copy.
 */
#include "ProgressionTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/TaggedFileWriter.h"
#include "progression/SaveableAsset.h"
#include "progression/SaveableStatsProperty.h"
#include "progression/Saveable.h"

#include <memory>

namespace progression_test {
namespace {

using eng::TaggedFileReader;
using eng::TaggedFileWriter;

// Many tests need a manager with no window open, because only then does an unforced request write
// at once. Tests that use MakeSaveManager directly begin inside the first window instead.
class SaveManagerTest : public ProgressionTest {
 protected:
  // Lets the first window run out, its write happen and the window that write started run out.
  SaveManager& Started() {
    SaveManager& manager = MakeSaveManager();
    // 2.2 s is 132 frames: the first write comes at about 1 s and its own window ends at about 2
    // s. A shorter wait would leave that second window open, and the next Save(false) would be
    // deferred.
    Seconds(2.2);
    return manager;
  }
};

TEST_F(SaveManagerTest, FirstLaunchCreatesTheFileAndWritesDefaultsOneSecondLater) {
  SaveManager& manager = MakeSaveManager();
  SaveEvents events(manager);
  // Waking creates the file straight away but leaves it empty; the defaults exist only in memory
  // until the first window ends.
  EXPECT_TRUE(std::filesystem::exists(PathOf("banana.dat")));
  EXPECT_TRUE(ReadFromDisk().Content().Empty());
  EXPECT_EQ(manager.PlayerSettingsData().Gold().Value, 200);
  EXPECT_EQ(manager.PlayerSettingsPreferences().Sfx().Value, 0.5f);
  EXPECT_EQ(manager.LoadDate(), 0);
  EXPECT_TRUE(manager.SavePending());

  // 0.9 s is 54 frames, just short of the window, and the 15 frames of the next step bring the
  // total to 1.15 s. The two checks bracket the one-second mark without depending on the exact
  // frame of the write.
  Seconds(0.9);
  EXPECT_EQ(events.Saves(), 0);
  Seconds(0.25);
  EXPECT_EQ(events.Saves(), 1);
  EXPECT_EQ(events.Attempts(), 1);
  const TaggedFileReader disk = ReadFromDisk();
  // Each fallback differs from the expected value (0 against 200, -1 against 0, true against
  // false), so a tag missing from the file fails the check instead of passing by default.
  EXPECT_EQ(disk.Read<int32_t>("Gold", 0), 200);
  EXPECT_EQ(disk.Read<int32_t>("SelectedCharacter", -1), 0);
  EXPECT_FALSE(disk.Read<bool>("Tutorial", true));
  EXPECT_TRUE(disk.HasTag("UnlockedCharacters"));
  EXPECT_TRUE(disk.HasTag("UpgradeLevels"));
  EXPECT_GT(disk.Read<int64_t>("UpdateDate", 0), int64_t{630'000'000'000'000'000});  // after the year 1997
  EXPECT_EQ(manager.UpdateDate(), disk.Read<int64_t>("UpdateDate", 0));
}

TEST_F(SaveManagerTest, TwoRequestsInOneSecondWriteTwice) {
  SaveManager& manager = Started();
  SaveEvents events(manager);
  manager.PlayerSettingsData().Gold().Value = 1;
  // No window is open after Started(), so this request is written within the call. The next one
  // falls into the window it opened and has to wait.
  manager.Save(false);
  EXPECT_EQ(events.Saves(), 1);
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("Gold", 0), 1);

  manager.PlayerSettingsData().Gold().Value = 2;
  manager.Save(false);
  EXPECT_EQ(events.Saves(), 1);
  EXPECT_TRUE(manager.SavePending());
  Seconds(1.2);
  EXPECT_EQ(events.Saves(), 2);
  // The deferred write raises the attempt event again, so attempts exceed requests: 1 for the
  // first call, 1 for the second and 1 when the window ends, against only 2 saves.
  EXPECT_EQ(events.Attempts(), 3);  // two requests and the deferred write
  EXPECT_FALSE(manager.SavePending());
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("Gold", 0), 2);
}

TEST_F(SaveManagerTest, ManyRequestsInAWindowMergeIntoOneWrite) {
  SaveManager& manager = Started();
  manager.Save(false);
  // Subscribing after the first request leaves its immediate write out of the count, so the single
  // save expected below is the merged one for all 50 requests.
  SaveEvents events(manager);
  for (int i = 0; i < 50; ++i) manager.Save(false);
  Seconds(1.2);
  EXPECT_EQ(events.Saves(), 1);
}

TEST_F(SaveManagerTest, AForcedSaveWaitsAFullSecondEvenWhenIdle) {
  SaveManager& manager = Started();
  SaveEvents events(manager);
  // Save(false) would write immediately here. Forcing restarts the window instead, so nothing is
  // raised until a full second has passed.
  manager.Save(true);
  EXPECT_EQ(events.Saves(), 0);
  Seconds(0.9);
  EXPECT_EQ(events.Saves(), 0);
  Seconds(0.25);
  EXPECT_EQ(events.Saves(), 1);
}

TEST_F(SaveManagerTest, TheWindowRunsInRealTimeWhilePaused) {
  SaveManager& manager = Started();
  SaveEvents events(manager);
  // Scale 0 stops scaled game time while frames go on. A window measured in scaled time would
  // never end, and a save requested from a paused game would stay pending.
  eng::Time::SetTimeScale(0);
  manager.Save(true);
  Seconds(1.2);
  EXPECT_EQ(events.Saves(), 1);
}

TEST_F(SaveManagerTest, QuittingWritesThePendingSaveBeforeTheEnd) {
  SaveManager& manager = Started();
  manager.PlayerSettingsData().Gold().Value = 777;
  manager.PlayerSettingsPreferences().Music().Value = 0.125f;
  manager.Save(true);  // pending: the window restarted
  ASSERT_TRUE(manager.SavePending());
  // Shutdown has to finish the write before it returns, since the file is read on the next line
  // without another frame being run.
  engine().Shutdown();
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("Gold", 0), 777);
  // A newly constructed store loads from the settings file, whereas Instance() would show the
  // value held in memory even if it had never been written.
  const eng::KeyValueStore reopened;  // what reached the settings file
  EXPECT_EQ(reopened.GetFloat("Music"), 0.125f);
}

TEST_F(SaveManagerTest, QuittingRaisesTheAttemptAndWritesEvenWithNothingPending) {
  SaveManager& manager = Started();
  SaveEvents events(manager);
  // Nothing asks for this change to be saved, so only the unconditional write on quitting can
  // carry it to disk.
  manager.PlayerSettingsData().TutorialPassed().Value = true;  // changed without a request
  engine().Shutdown();
  EXPECT_EQ(events.Attempts(), 1);
  EXPECT_EQ(events.Saves(), 1);
  EXPECT_TRUE(ReadFromDisk().Read<bool>("Tutorial", false));
}

TEST_F(SaveManagerTest, EndingWithoutAQuitStillWritesThePendingSave) {
  SaveManager& manager = Started();
  manager.PlayerSettingsData().Gold().Value = 55;
  manager.Save(true);
  engine().Reset();  // objects destroyed without OnApplicationQuit
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("Gold", 0), 55);
  // Destroying the manager also clears the static instance, so a manager made afterwards becomes
  // the instance and not a copy that destroys itself.
  EXPECT_EQ(SaveManager::Instance(), nullptr);
}

// Offers one scene, "next" at index 0, holding a single plain object. It contains no save manager,
// so one found after the load must have survived from before. Other names give -1 and other
// indices an empty name.
class OneObjectScenes final : public eng::SceneLoader {
 public:
  bool Build(eng::Scene& scene) override {
    scene.CreateObject("Thing");
    return true;
  }
  int IndexOf(std::string_view name) const override { return name == "next" ? 0 : -1; }
  std::string NameOf(int index) const override { return index == 0 ? "next" : ""; }
};

TEST_F(SaveManagerTest, TheFirstInstanceSurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
  eng::SceneObject& parent = scene().CreateObject("Managers");
  // The manager starts under a parent on purpose: on waking it detaches itself and moves to the
  // persistent scene. If it stayed a child, it would be destroyed along with its parent at the
  // next scene load.
  eng::SceneObject& object = scene().CreateObject("SaveManager", &parent.GetTransform());
  SaveManager& first = object.AddComponent<SaveManager>();
  EXPECT_EQ(SaveManager::Instance(), &first);
  EXPECT_EQ(object.GetTransform().Parent(), nullptr);
  EXPECT_EQ(object.GetScene(), &engine().PersistentScene());

  eng::SceneObject& copyObject = scene().CreateObject("SaveManager copy");
  // The copy is followed through a Ref, which turns false once its target is destroyed; a plain
  // reference would dangle after the next frame.
  eng::Ref<SaveManager> copy = &copyObject.AddComponent<SaveManager>();
  Frames(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(SaveManager::Instance(), &first);

  OneObjectScenes scenes;
  engine().SetSceneLoader(&scenes);
  eng::Ref<SaveManager> kept = &first;
  ASSERT_TRUE(engine().LoadSceneNow("next"));
  EXPECT_TRUE(kept);
  EXPECT_EQ(SaveManager::Instance(), kept.Get());
}

TEST_F(SaveManagerTest, SettingsComeFromTheKeyValueStoreAndGoBackToIt) {
  eng::KeyValueStore& store = eng::KeyValueStore::Instance();
  // The store is filled before the manager wakes, because settings are read at that moment.
  // "Music" and "CashOutDate" are left out to show the default in use.
  store.SetFloat("Sfx", 0.25f);
  store.SetInt("Shadows", 0);
  store.SetInt("ScreenShake", 2);
  store.SetInt("Chests", 6);
  auto chests = std::make_unique<SaveableAssetInt>();
  chests->_path = "Chests";
  chests->_defaultValue = 1;
  auto date = std::make_unique<SaveableAssetLong>();
  date->_path = "CashOutDate";
  date->_defaultValue = -4;

  SaveManager& manager = MakeSaveManager([&](SaveManager& m) {
    // The custom list must be set before the object becomes active; entries added later would miss
    // the load and keep their asset defaults.
    m.PlayerSettingsPreferences()._customSaveables = {eng::AssetRef<SaveableAsset>(chests.get()),
                                                      eng::AssetRef<SaveableAsset>(date.get())};
  });
  SaveManager::Settings& settings = manager.PlayerSettingsPreferences();
  EXPECT_EQ(settings.Sfx().Value, 0.25f);
  EXPECT_EQ(settings.Music().Value, 0.5f);  // no key: the default
  EXPECT_FALSE(settings.Shadows().Value);
  EXPECT_TRUE(settings.ScreenShake().Value);
  EXPECT_EQ(chests->Value(), 6);
  EXPECT_EQ(date->Value(), -4);

  settings.Music().Value = 0.75f;
  // This manager is still inside its first window, so the unforced request waits for the window to
  // end, which the 72 frames that follow cover.
  manager.SaveInteral(false, true);  // what the settings screen calls
  Seconds(1.2);
  const eng::KeyValueStore reopened;
  EXPECT_EQ(reopened.GetFloat("Music"), 0.75f);
  // The stored 2 was read as true and is written back as 1, so a bool loses any other non-zero
  // number on its first save. The long goes back as the text "-4".
  EXPECT_EQ(reopened.GetInt("ScreenShake"), 1);
  EXPECT_EQ(reopened.GetString("CashOutDate"), "-4");
  EXPECT_EQ(settings.GetJson().find(R"({"Key":"Chests","Value":6})") != std::string::npos, true);
}

TEST_F(SaveManagerTest, DataExistAndNormalisation) {
  SaveManager& manager = Started();
  SaveableBoolArray heroes("UnlockedCharacters", {});
  SaveableIntArray missing("NotInTheFile", {});
  // Started() has already written the player data, so the tag is in the file even though the hero
  // list itself is empty.
  EXPECT_TRUE(manager.DataExist(heroes));
  EXPECT_FALSE(manager.DataExist(missing));

  const std::vector<bool> defaults = {true, false, true, false, false};
  struct Case {
    const SaveablePropertyBase* saveable;
    std::vector<bool> saved;
    std::vector<bool> expected;
  };
  // The saveable only decides whether a tag exists; the list to adjust is passed separately. With
  // a tag, the result takes the length of the defaults: three saved entries gain two false ones,
  // which is also what the defaults hold there, and seven are cut to the first five. An empty
  // saved list yields the defaults.
  const Case cases[] = {
      {&missing, {false, true, true, true, true, true}, defaults},  // no tag: the defaults, even if longer
      {&heroes, {false, true, false, true, true}, {false, true, false, true, true}},
      {&heroes, {false, true, false}, {false, true, false, false, false}},  // grown catalogue
      {&heroes, {false, false, false, true, true, true, true}, {false, false, false, true, true}},  // shrunk
      {&heroes, {}, defaults},
  };
  for (const Case& c : cases)
    EXPECT_EQ(manager.NormalizeSaveableArray(*c.saveable, c.saved, defaults), c.expected) << c.saved.size();
}

TEST_F(SaveManagerTest, ArbitrarySaveablesAreWrittenAtOnceAndKeepThePlayerData) {
  SaveManager& manager = Started();
  SaveEvents events(manager);
  SaveableString scene("ProgressScene", "crypt");
  SaveableStatsProperty stats("ProgressStats", {10, 5, 1, 2, 1, 4, 6, 3, 0.5f});
  // This overload goes around the window: it writes within the call, raises neither event and
  // leaves nothing pending. It must keep tags it was not given, which the gold check below
  // confirms.
  ASSERT_TRUE(manager.Save(SaveManager::SaveableList{&scene, &stats}));
  EXPECT_EQ(events.Attempts(), 0);
  EXPECT_EQ(events.Saves(), 0);
  EXPECT_FALSE(manager.SavePending());
  const TaggedFileReader disk = ReadFromDisk();
  EXPECT_EQ(disk.Read<std::string>("ProgressScene", ""), "crypt");
  EXPECT_EQ(disk.Read<int32_t>("Gold", 0), 200);

  SaveableString sceneBack("ProgressScene", "");
  SaveableStatsProperty statsBack("ProgressStats", {});
  SaveableInt absent("ProgressKills", 12);
  manager.Load(SaveManager::SaveableList{&sceneBack, &statsBack, &absent});
  EXPECT_EQ(sceneBack.Value, "crypt");
  EXPECT_EQ(statsBack.Value, stats.Value);
  // Loading a tag the file lacks leaves the property as it was, so 12 survives.
  EXPECT_EQ(absent.Value, 12);
}

TEST_F(SaveManagerTest, ASecondLaunchLoadsWhatTheFirstSaved) {
  {
    SaveManager& manager = Started();
    manager.PlayerSettingsData().Gold().Value = 321;
    manager.PlayerSettingsData().UpgradeLevels().Value = {2, -1};
    manager.PlayerSettingsPreferences().Shadows().Value = false;
    manager.Save(true);
    engine().Shutdown();
  }
  // Dropping both the objects and the file cache stands in for a new process; with the cache kept,
  // the second manager could load values that never reached the disk.
  engine().Reset();
  eng::TaggedFile::ForgetCache();
  SaveManager& manager = MakeSaveManager();
  EXPECT_EQ(manager.PlayerSettingsData().Gold().Value, 321);
  EXPECT_EQ(manager.PlayerSettingsData().UpgradeLevels().Value, (std::vector<int32_t>{2, -1}));
  EXPECT_FALSE(manager.PlayerSettingsPreferences().Shadows().Value);
  EXPECT_GT(manager.LoadDate(), 0);
  // Just after a load both dates are the one stored in the file. They part once the new manager
  // makes its first write.
  EXPECT_EQ(manager.LoadDate(), manager.UpdateDate());
}

TEST_F(SaveManagerTest, WithoutAutoLoadTheDefaultsStay) {
  // The file holds gold 5, so an automatic load would show 5 and not the default 200.
  TaggedFileWriter writer(SaveManager::_savePath);
  writer.Write("Gold", int32_t{5});
  ASSERT_TRUE(writer.Commit());
  SaveManager& manager = MakeSaveManager([](SaveManager& m) { m._autoLoad = false; });
  EXPECT_EQ(manager.PlayerSettingsData().Gold().Value, 200);
}

// --- JSON export and import

TEST_F(SaveManagerTest, PlayerDataJsonRoundTripAndMissingKeys) {
  SaveManager& manager = Started();
  SaveManager::PlayerData& data = manager.PlayerSettingsData();
  // The whole text is compared, so the order of the lists, the order of keys within them and the
  // presence of empty lists are all part of the format.
  EXPECT_EQ(data.GetJson(),
            R"({"_strings":[],"_ints":[{"Key":"Gold","Value":200},{"Key":"SelectedCharacter","Value":0}],)"
            R"("_bools":[{"Key":"Tutorial","Value":false}],"_doubles":[],"_stringArrays":[],)"
            R"("_intArrays":[{"Key":"UpgradeLevels","Value":[]}],)"
            R"("_boolArrays":[{"Key":"UnlockedCharacters","Value":[]}],"_doubleArrays":[]})");
  data.Gold().Value = 640;
  data.UnlockedCharacters().Value = {true, false};
  data.UpgradeLevels().Value = {0, 3};
  data.TutorialPassed().Value = true;
  const std::string json = data.GetJson();
  data.Gold().Value = 0;
  data.UnlockedCharacters().Value.clear();
  data.TutorialPassed().Value = false;
  SaveEvents events(manager);
  ASSERT_TRUE(data.SetFromJson(json));
  EXPECT_EQ(data.GetJson(), json);
  // One import makes one save request, however many values it changes, and that request is forced:
  // it stays pending although no window was open.
  EXPECT_EQ(events.Attempts(), 1);
  EXPECT_TRUE(manager.SavePending());  // a forced save

  ASSERT_TRUE(data.SetFromJson(R"({"_ints":[{"Key":"SelectedCharacter","Value":2}]})"));
  EXPECT_EQ(data.Gold().Value, 0);  // missing: the empty value, not the default of 200
  EXPECT_EQ(data.SelectedCharacter().Value, 2);
  EXPECT_TRUE(data.UpgradeLevels().Value.empty());
}

TEST_F(SaveManagerTest, BadJsonIsRefusedAndChangesNothing) {
  SaveManager& manager = Started();
  SaveManager::PlayerData& data = manager.PlayerSettingsData();
  data.Gold().Value = 640;
  const std::string before = data.GetJson();
  const std::string settingsBefore = manager.PlayerSettingsPreferences().GetJson();
  SaveEvents events(manager);
  // The second text puts a valid SelectedCharacter before the faulty Gold, so applying entries
  // while parsing would leave a half-imported state. Gold and Tutorial are not settings keys, yet
  // the settings refuse these texts too: the document is checked as a whole before any value is
  // taken.
  for (const char* bad : {"{", R"({"_ints":[{"Key":"SelectedCharacter","Value":1},{"Key":"Gold","Value":"9"}]})",
                          R"({"_bools":[{"Key":"Tutorial","Value":"yes"}]})"}) {
    eng::LogCapture log;
    EXPECT_FALSE(data.SetFromJson(bad)) << bad;
    EXPECT_FALSE(manager.PlayerSettingsPreferences().SetFromJson(bad)) << bad;
    // The capture is new for each text, so the two errors are one from the player data and one
    // from the settings.
    EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Refused player data JSON"));
  }
  EXPECT_EQ(data.GetJson(), before);
  EXPECT_EQ(manager.PlayerSettingsPreferences().GetJson(), settingsBefore);
  EXPECT_EQ(events.Attempts(), 0);
}

TEST_F(SaveManagerTest, SettingsJsonCarriesEverySetting) {
  SaveManager& manager = Started();
  SaveManager::Settings& settings = manager.PlayerSettingsPreferences();
  EXPECT_EQ(settings.GetJson(),
            R"({"_strings":[],"_ints":[{"Key":"ScreenShakeLevel","Value":2},{"Key":"FrameCap","Value":60}],)"
            R"("_bools":[{"Key":"Shadows","Value":true},{"Key":"ScreenShake","Value":true},)"
            R"({"Key":"ReducedFlashing","Value":false}],)"
            R"("_doubles":[{"Key":"Sfx","Value":0.5},{"Key":"Music","Value":0.5}],"_stringArrays":[],"_intArrays":[],)"
            R"("_boolArrays":[],"_doubleArrays":[]})");
  ASSERT_TRUE(settings.SetFromJson(R"({"_doubles":[{"Key":"Sfx","Value":0.2}]})"));
  EXPECT_EQ(settings.Sfx().Value, 0.2f);
  // An import replaces every setting: those missing from the document become zero or false, not
  // their defaults of 0.5 and true.
  EXPECT_EQ(settings.Music().Value, 0.0f);
  EXPECT_FALSE(settings.Shadows().Value);
}

// --- damage

class SaveManagerDamageTest : public SaveManagerTest {
 protected:
  // Two launches' worth of saves: the last good copy holds gold 300, the file gold 400.
  void SaveTwice() {
    // Each write keeps the previous file as the .bak copy, so the gold in file and copy goes from
    // 300 and 200 to 400 and 300. The tests below rely on Reset adding no further write, which
    // would move 400 into the copy.
    SaveManager& manager = Started();
    manager.PlayerSettingsData().Gold().Value = 300;
    ASSERT_TRUE(manager.WriteNow(true));
    manager.PlayerSettingsData().Gold().Value = 400;
    ASSERT_TRUE(manager.WriteNow(true));
    engine().Reset();
    eng::TaggedFile::ForgetCache();
  }
  void Damage(const std::string& name) {
    std::string bytes = ReadRaw(PathOf(name));
    // A missing file reads as empty and stops here, before the indexing. ASSERT only leaves this
    // helper; the calling test goes on.
    ASSERT_GT(bytes.size(), 20u);
    // XOR with a non-zero mask is certain to change the byte and keeps the length. Damaging the
    // same file twice would restore it.
    bytes[bytes.size() / 2] ^= 0x5A;
    WriteRaw(PathOf(name), bytes);
  }
};

TEST_F(SaveManagerDamageTest, ADamagedSaveFileGivesBackTheLastGoodStateAndSaysSo) {
  SaveTwice();
  Damage("banana.dat");
  eng::LogCapture log;
  SaveManager& manager = MakeSaveManager();
  EXPECT_EQ(manager.PlayerSettingsData().Gold().Value, 300);
  EXPECT_TRUE(log.Contains("The save file " + PathOf("banana.dat").string() + " was damaged"));
  EXPECT_EQ(manager.DataNotice(), "Your saved progress was damaged and has been restored from the last good copy.");
  manager.AcknowledgeDataNotice();
  EXPECT_TRUE(manager.DataNotice().empty());

  // Saving goes on from the restored state.
  Seconds(1.2);
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("Gold", 0), 300);
}

TEST_F(SaveManagerDamageTest, WithNoGoodCopyTheGameStartsFromDefaultsAndSaysSo) {
  SaveTwice();
  Damage("banana.dat");
  Damage("banana.dat.bak");
  eng::LogCapture log;
  SaveManager& manager = MakeSaveManager();
  EXPECT_EQ(manager.PlayerSettingsData().Gold().Value, 200);
  EXPECT_TRUE(log.Contains("The save file " + PathOf("banana.dat").string() + " is damaged and has no good copy"));
  EXPECT_NE(manager.DataNotice().find("could not be restored"), std::string::npos);
}

TEST_F(SaveManagerDamageTest, ATagOfTheWrongTypeKeepsTheDefaultAndIsAnError) {
  TaggedFileWriter writer(SaveManager::_savePath);
  writer.Write("Gold", 12.5f);
  // This tag follows the mistyped one and must still load: an error affects its own property and
  // not the rest of the file.
  writer.Write("SelectedCharacter", int32_t{2});
  ASSERT_TRUE(writer.Commit());
  eng::LogCapture log;
  SaveManager& manager = MakeSaveManager();
  EXPECT_EQ(manager.PlayerSettingsData().Gold().Value, 200);
  EXPECT_EQ(manager.PlayerSettingsData().SelectedCharacter().Value, 2);
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Gold"));
}

TEST_F(SaveManagerDamageTest, AFailedWriteIsRetriedAfterTheWindow) {
  SaveManager& manager = Started();
  SaveEvents events(manager);
  // A folder where the temporary file must go makes the write fail.
  const auto blocker = PathOf("banana.dat.tmp");
  std::filesystem::create_directory(blocker);
  manager.PlayerSettingsData().Gold().Value = 900;
  {
    eng::LogCapture log;
    manager.Save(false);  // taken on the frame; the disk refuses it on the writer's thread
    // The save event is raised when the state is handed to the writer, so it counts even though
    // the disk then refuses. WaitForWrites is what reports the real outcome.
    EXPECT_EQ(events.Saves(), 1);
    EXPECT_FALSE(manager.WaitForWrites());
    EXPECT_GE(log.CountAt(eng::LogLevel::Error), 1);
  }
  EXPECT_TRUE(manager.SavePending());
  // Read without dropping the cache on purpose: it holds the 900 just saved, while the file on
  // disk still has the 200 from Started().
  EXPECT_EQ(eng::TaggedFileReader(SaveManager::_savePath).Read<int32_t>("Gold", 0), 900) << "what the game wrote";
  EXPECT_NE(manager.DataNotice().find("could not be saved"), std::string::npos) << "the player is told";
  manager.AcknowledgeDataNotice();
  {
    eng::LogCapture log;
    Seconds(1.2);  // the retry fails too, and says nothing new
    manager.WaitForWrites();  // its answer is in, whichever frame took it
  }
  EXPECT_TRUE(manager.SavePending());
  EXPECT_TRUE(manager.DataNotice().empty());
  std::filesystem::remove(blocker);
  Seconds(1.2);
  // The three are the first request, the retry that failed and the retry that succeeded once the
  // folder was gone.
  EXPECT_EQ(events.Saves(), 3);
  EXPECT_TRUE(manager.WaitForWrites());
  EXPECT_FALSE(manager.SavePending());
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("Gold", 0), 900);
  EXPECT_TRUE(manager.DataNotice().empty());
}

}  // namespace
}  // namespace progression_test
