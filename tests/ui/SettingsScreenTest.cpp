// The settings screen and the dropdown that refuses options, against a real save manager, the
// play scene's coordinator (which applies the shadow setting) and the engine's dropdown list.
#include "UiTestSupport.h"

#include "core/GameSetup.h"
#include "engine/core/Time.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Display.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIScreen.h"
#include "progression/SaveManager.h"
#include "ui/DropDownController.h"
#include "ui/SettingsUI.h"

namespace ui_test {
namespace {

using namespace Bravik::UI;

// Checks that a settings panel and the stored player preferences stay in step, and that a dropdown
// can refuse single entries. This fixture writes values to the key-value store first, then wakes a
// save manager, a light and a game manager, so a panel built by MakeScreen finds earlier values
// waiting. A widget change then runs through the preferences to a save attempt, which the tests
// count, and on to the store, the light or the frame rate. The second fixture needs no save
// manager: it opens a real dropdown list under a canvas and looks at the toggles in it.
class SettingsScreenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // What an earlier session stored.
    auto& store = eng::KeyValueStore::Instance();
    // The store is filled before the save manager goes live, so these count as values from before
    // it woke. Shadows are on and shake is off, so a widget left at one fixed default could not
    // match both.
    store.SetFloat("Sfx", 0.25f);
    store.SetFloat("Music", 0.75f);
    store.SetInt("Shadows", 1);
    store.SetInt("ScreenShake", 0);
    // Created not live, so the component is in place before MakeLive wakes the object.
    eng::SceneObject& saveObject = scene().CreateObject("SaveManager", nullptr, false);
    save = &saveObject.AddComponent<SaveManager>();
    scene().MakeLive(saveObject);
    sun = &scene().CreateObject("Sun").AddComponent<eng::Light>();
    MakeGameManager(&setup);
    // Subscribed last, so attempts made while the save manager and the game manager start up are
    // not counted.
    save->OnSaveAttempt.Subscribe([this] { ++saveAttempts; });
  }
  void TearDown() override {
    eng::LogCapture quiet;
    // The refresh rate is static state that outlives the scene. A rate left at 30 would make the
    // next test's dropdown refuse caps; 0 refuses none.
    eng::Display::SetRefreshRate(0);
    UiTest::TearDown();
  }
  // Builds a panel around separate widget objects. The widgets are live from the start, but the
  // object with SettingsUI is woken last, because the widget pointers and the dropdown's options
  // must be set by the time it shows the stored values.
  SettingsUI& MakeScreen() {
    eng::SceneObject& o = scene().CreateObject("Settings", nullptr, false);
    auto& ui = o.AddComponent<SettingsUI>();
    ui._sfxVolumeSlider = &scene().CreateObject("Sfx").AddComponent<eng::Slider>();
    ui._musicVolumeSlider = &scene().CreateObject("Music").AddComponent<eng::Slider>();
    ui._shadowsToggle = &scene().CreateObject("Shadows").AddComponent<eng::Toggle>();
    ui._screenShakeToggle = &scene().CreateObject("Shake").AddComponent<eng::Toggle>();
    ui._reducedFlashingToggle = &scene().CreateObject("Flashing").AddComponent<eng::Toggle>();
    ui._screenShakeLevelButton = &scene().CreateObject("ShakeLevel").AddComponent<eng::Button>();
    ui._screenShakeLevelText = &scene().CreateObject("ShakeLevelText").AddComponent<eng::Text>();
    eng::SceneObject& frameCap = scene().CreateObject("FrameCap");
    ui._frameCapDropdown = &frameCap.AddComponent<eng::Dropdown>();
    // The order must match SaveManager::Settings::kFrameCaps, since a test uses the chosen
    // option's index to look up the cap there.
    ui._frameCapDropdown->AddOptions({"30", "60", "120"});
    frameCap.AddComponent<DropDownController>();
    scene().MakeLive(o);
    return ui;
  }

  GameSetup setup;
  SaveManager* save = nullptr;
  eng::Light* sun = nullptr;
  int saveAttempts = 0;
};

// Filling the widgets goes through the same controls a player moves, so the zero count proves that
// the initial values do not come back as changes.
TEST_F(SettingsScreenTest, TheWidgetsShowTheStoredSettingsWithoutSavingThem) {
  SettingsUI& ui = MakeScreen();
  EXPECT_FLOAT_EQ(ui._sfxVolumeSlider->Value(), 0.25f);
  EXPECT_FLOAT_EQ(ui._musicVolumeSlider->Value(), 0.75f);
  EXPECT_TRUE(ui._shadowsToggle->IsOn());
  EXPECT_FALSE(ui._screenShakeToggle->IsOn());
  EXPECT_EQ(saveAttempts, 0) << "showing the stored values is no change";
}

TEST_F(SettingsScreenTest, EachChangeIsStoredAskedToBeSavedAndApplied) {
  SettingsUI& ui = MakeScreen();
  auto& prefs = save->PlayerSettingsPreferences();
  // Past the save windows that the scene start opened.
  for (int frame = 0; frame < 600 && (save->SavePending() || save->SaveWindowLeft() > 0); ++frame) Frames(1);
  ASSERT_FALSE(save->SavePending());
  // Start-up may have made attempts of its own, so the checks compare with the count just before
  // each change.
  int before = saveAttempts;
  ui._sfxVolumeSlider->SetValue(0.8f);
  EXPECT_FLOAT_EQ(prefs.Sfx().Value, 0.8f);
  EXPECT_EQ(saveAttempts, before + 1);
  EXPECT_FLOAT_EQ(eng::KeyValueStore::Instance().GetFloat("Sfx", 0), 0.8f) << "no window running: written at once";

  // A second change inside the save window waits for it: the request is not forced.
  before = saveAttempts;
  // The slider write above opened a save window. This change therefore reaches the preferences and
  // counts as an attempt at once, but the store gets it only after the window has run out, which
  // the 70 frames allow for.
  ui._musicVolumeSlider->SetValue(0.1f);
  EXPECT_EQ(saveAttempts, before + 1);
  EXPECT_TRUE(save->SavePending());
  EXPECT_FLOAT_EQ(prefs.Music().Value, 0.1f);
  Frames(70);
  EXPECT_FALSE(save->SavePending());
  EXPECT_FLOAT_EQ(eng::KeyValueStore::Instance().GetFloat("Music", 0), 0.1f);

  ASSERT_TRUE(sun->Shadows());
  before = saveAttempts;
  // No frame runs between the toggle and the checks, so the light has to change within the SetIsOn
  // call, whether or not the save itself must wait.
  ui._shadowsToggle->SetIsOn(false);
  EXPECT_FALSE(prefs.Shadows().Value);
  EXPECT_FALSE(sun->Shadows()) << "the game applies the setting on the save request";
  ui._screenShakeToggle->SetIsOn(true);
  EXPECT_TRUE(prefs.ScreenShake().Value);
  // Two switches were moved, shadows and shake, and each makes exactly one attempt.
  EXPECT_EQ(saveAttempts, before + 2);
}

TEST_F(SettingsScreenTest, TheShakeButtonStepsThroughItsChoicesAndTheFrameCapIsChosenFromAList) {
  SettingsUI& ui = MakeScreen();
  auto& prefs = save->PlayerSettingsPreferences();
  // Stored off: the level button says so whatever level the file holds.
  EXPECT_EQ(ui._screenShakeLevelText->GetText(), "SHAKE: OFF");
  // The fixture starts with shake off, so three presses walk off, full, low and back to off. Low
  // still counts as on; only the scale tells it from full.
  const struct {
    const char* text;
    bool on;
    float scale;
  } shakes[] = {{"SHAKE: FULL", true, 1}, {"SHAKE: LOW", true, SaveManager::Settings::kLowShake}, {"SHAKE: OFF", false, 0}};
  for (const auto& step : shakes) {
    SCOPED_TRACE(step.text);
    const int before = saveAttempts;
    ui._screenShakeLevelButton->OnClick.Invoke();
    EXPECT_EQ(ui._screenShakeLevelText->GetText(), step.text);
    EXPECT_EQ(prefs.ScreenShake().Value, step.on);
    EXPECT_EQ(ui._screenShakeToggle->IsOn(), step.on) << "the on/off switch follows";
    EXPECT_FLOAT_EQ(prefs.ShakeScale(), step.scale);
    // One press also moves the on/off switch, yet only one attempt may be counted: the switch
    // following along must not report a change of its own.
    EXPECT_EQ(saveAttempts, before + 1);
  }
  // The last level that shook was low, before the press that turned it off. Switching on still
  // gives full, not that earlier low.
  ui._screenShakeToggle->SetIsOn(true);  // on from off shakes, and the level button agrees
  EXPECT_EQ(ui._screenShakeLevelText->GetText(), "SHAKE: FULL");

  EXPECT_EQ(ui._frameCapDropdown->Value(), 1) << "the stored 60";
  // The dropdown stands at 1, so the order 2, 0, 1 makes each step a real change. These are option
  // indexes without the template: 2 is the cap 120.
  for (const int32_t choice : {2, 0, 1}) {
    ui._frameCapDropdown->SetValue(choice);
    const int32_t cap = SaveManager::Settings::kFrameCaps[choice];
    EXPECT_EQ(prefs.FrameCap().Value, cap);
    EXPECT_EQ(eng::Time::TargetFrameRate(), cap) << "the game applies the cap on the save request";
  }

  ui._reducedFlashingToggle->SetIsOn(true);
  EXPECT_TRUE(prefs.ReducedFlashing().Value);
  EXPECT_FLOAT_EQ(prefs.FlashScale(), SaveManager::Settings::kSoftFlash);
}

// A cap faster than the screen refreshes could never be reached: its entry cannot be picked.
TEST_F(SettingsScreenTest, FrameCapsAboveTheScreensRefreshRateAreRefused) {
  // Refused entries count the template as 0, so 30, 60 and 120 are entries 1, 2 and 3. At 60 Hz
  // only 120 is too fast, giving {3}; at 30 Hz both 60 and 120 are, giving {2, 3}. A cap equal to
  // the rate is allowed, and a rate of 0 refuses nothing.
  const struct {
    int refresh;
    std::vector<int32_t> refused;  // list entries, the template being 0
  } cases[] = {{0, {}}, {144, {}}, {120, {}}, {60, {3}}, {30, {2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refresh);
    // Set before the panel is made, because the refused entries are read straight after it wakes,
    // without a frame in between.
    eng::Display::SetRefreshRate(c.refresh);
    SettingsUI& ui = MakeScreen();
    EXPECT_EQ(ui._frameCapDropdown->GetComponent<DropDownController>()->indexesToDisable, c.refused);
    engine().DestroyImmediate(ui.Owner());
  }
}

// A cap the file holds that the screen does not offer is read as the nearest one offered.
TEST_F(SettingsScreenTest, AStoredFrameCapOutsideTheChoicesIsTheNearestChoice) {
  // 45 lies exactly between 30 and 60 and goes to the lower one. 50 is 10 from 60 but 20 from 30,
  // so it becomes 60. Values beyond either end take the end choice.
  const struct {
    int32_t stored, used;
  } cases[] = {{0, 30}, {45, 30}, {50, 60}, {200, 120}, {-5, 30}};
  auto& prefs = save->PlayerSettingsPreferences();
  for (const auto& c : cases) {
    prefs.FrameCap().Value = c.stored;
    EXPECT_EQ(prefs.FrameCapOrDefault(), c.used) << c.stored;
  }
}

TEST_F(SettingsScreenTest, ThePrivacyPolicyOpensInTheBrowser) {
  SettingsUI& ui = MakeScreen();
  std::vector<std::string> opened;
  // The opener replaces the real browser and records each address it is handed; returning true
  // reports success.
  eng::Browser::SetOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  ui._privacyPolicyLink = "https://example.org/privacy";
  ui.ShowPrivacyPolicy();
  // An address the browser refuses is shown instead.
  ui._privacyPolicyLink = "file:///etc/passwd";
  eng::LogCapture log;
  ui.ShowPrivacyPolicy();
  // The opener holds a reference to the local vector, so it must be gone before the test returns.
  eng::Browser::SetOpener(nullptr);
  // Only the https address got through to the opener. The file address was stopped before it and
  // appears in the log instead.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_TRUE(log.Contains("file:///etc/passwd"));
}

// The dropdown's list is built by the engine when it opens, under the root canvas.
class DropdownTest : public UiTest {
 protected:
  // The canvas is live first and the dropdown is woken as its child, with its options and
  // controller already in place. The fixed screen size gives the canvas a known area.
  void SetUp() override {
    UiTest::SetUp();
    eng::UIScreen::SetSize({800, 600});
    eng::SceneObject& canvas = scene().CreateObject("Canvas");
    canvas.AddComponent<eng::RectTransform>();
    canvas.AddComponent<eng::Canvas>();
    eng::SceneObject& o = scene().CreateObject("Quality", &canvas.GetTransform(), false);
    o.AddComponent<eng::RectTransform>();
    dropdown = &o.AddComponent<eng::Dropdown>();
    dropdown->AddOptions({"Low", "Medium", "High"});
    controller = &o.AddComponent<DropDownController>();
    scene().MakeLive(o);
  }
  void TearDown() override {
    UiTest::TearDown();
    eng::UIScreen::SetSize({0, 0});
  }
  // Reads the group on the toggle's own object without a null check, so it may only be used on
  // entries that have one.
  static float Alpha(eng::Toggle* t) { return t->GetComponent<eng::CanvasGroup>()->Alpha(); }

  eng::Dropdown* dropdown = nullptr;
  DropDownController* controller = nullptr;
};

TEST_F(DropdownTest, DisablingAnOptionByLabelHidesAndLocksItsEntryOfTheOpenList) {
  dropdown->Show();
  Frames(1);
  std::vector<eng::Toggle*> items = dropdown->ListToggles();
  ASSERT_EQ(items.size(), 4u) << "the item template, then Low, Medium, High";
  // High is option 2, and the template takes place 0 of the list, so its toggle is items[3] and 3
  // is the index remembered.
  controller->EnableOption("High", false);
  EXPECT_FALSE(items[3]->Interactable());
  EXPECT_FLOAT_EQ(Alpha(items[3]), 0);
  EXPECT_TRUE(items[2]->Interactable());
  controller->EnableOption("Ultra", false);  // no such option: nothing
  EXPECT_EQ(controller->indexesToDisable, std::vector<int32_t>{3});

  // Opened again later, the list keeps refusing it; enabling gives it back.
  dropdown->Hide();
  Frames(1);
  dropdown->Show();
  Frames(1);
  // The list is built anew on opening, so the toggles are fetched again; the earlier pointers
  // belong to the list that was hidden.
  items = dropdown->ListToggles();
  EXPECT_FALSE(items[3]->Interactable());
  // Enabling works on the open list directly: the entry is usable and opaque again with no frame
  // in between, and its index is forgotten.
  controller->EnableOption("High", true);
  EXPECT_TRUE(items[3]->Interactable());
  EXPECT_FLOAT_EQ(Alpha(items[3]), 1);
  EXPECT_TRUE(controller->indexesToDisable.empty());
}

}  // namespace
}  // namespace ui_test
