// The controls screen as a player reaches it: the home menu's SETTINGS, then CONTROLS, then its
// own buttons, pressed where they are drawn. Each choice shows at once on the home screen (the
// interface scale) or in the next play scene's touch controls, and is stored.
#include "ShippedSceneTest.h"

#include "control/ControlSettings.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TouchStick.h"
#include "ui/ControlsUI.h"
#include "ui/UIPanel.h"

namespace flow_test {
namespace {

class ControlsFlowTest : public ShippedSceneTest {
 protected:
  void TearDown() override {
    eng::Canvas::SetUserScale(1);
    ShippedSceneTest::TearDown();
  }
  // A piece of the controls screen (its BACK, unlike the settings screen's).
  eng::SceneObject& Row(const std::string& name) {
    eng::Transform* found = Find("Settings/Controls").GetTransform().Find(name);
    if (!found) ADD_FAILURE() << "no " << name << " on the controls screen";
    return found->Owner();
  }
  std::string Label(const std::string& button) {
    return Row(button).GetTransform().Find("Label")->Owner().GetComponent<eng::Text>()->GetText();
  }
};

TEST_F(ControlsFlowTest, TheControlsScreenFromTheHomeMenuChangesTheStoredControlsAndThePlaySceneUsesThem) {
  scenes.built.push_back("game");
  LoadHome();
  Click(Find("Menu/Settings"));
  Frames(30);
  auto* controls = Find("Settings/Controls").GetComponent<Bravik::UI::UIPanel>();
  ASSERT_FALSE(controls->Open());
  Click(Find("Settings/OpenControls"));
  Frames(30);
  ASSERT_TRUE(controls->Open());
  SaveManager::Settings& prefs = SaveManager::Instance()->PlayerSettingsPreferences();

  const struct {
    const char* button;
    const char* shows;
  } steps[] = {{"StickMode", "STICK: FIXED"},     {"DeadZone", "DEAD ZONE: 20%"}, {"Hand", "HAND: LEFT"},
               {"ButtonSize", "BUTTON SIZE: 120%"}, {"Opacity", "OPACITY: 40%"},  {"UiScale", "UI SCALE: 110%"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.button);
    Click(Row(step.button));
    EXPECT_EQ(Label(step.button), step.shows);
  }
  EXPECT_EQ(prefs.StickMode().Value, 1);
  EXPECT_EQ(prefs.StickDeadZone().Value, 20);
  EXPECT_TRUE(prefs.LeftHanded().Value);
  EXPECT_FLOAT_EQ(eng::Canvas::UserScale(), 1.1f) << "the interface grows at once";

  // A key binding waits for the next key; taking another action's key swaps the two.
  Click(Row("Key1"));
  EXPECT_EQ(Label("Key1"), "PRESS...");
  script.TapKey(eng::Key::K);
  Frames(2);
  EXPECT_EQ(Label("Key1"), "K");
  EXPECT_EQ(Label("Key2"), "J");
  Click(Row("Key3"));
  script.TapKey(eng::Key::Escape);  // leaves it as it was
  Frames(2);
  EXPECT_EQ(Label("Key3"), "L");
  script.SetGamepadConnected(true);
  Click(Row("Pad1"));
  script.PressGamepad(eng::GamepadButton::RightShoulder);
  Frames(2);
  script.ReleaseGamepad(eng::GamepadButton::RightShoulder);
  EXPECT_EQ(Label("Pad1"), "RightShoulder");
  EXPECT_EQ(prefs.KeyBindings().Value, "K J L U I O");
  EXPECT_EQ(prefs.PadBindings().Value, "RightShoulder B X Y A LeftShoulder");

  Click(Row("Back"));
  Frames(30);
  EXPECT_FALSE(controls->Open());
  Seconds(1.5);  // past the save window
  auto& store = eng::KeyValueStore::Instance();
  EXPECT_EQ(store.GetInt("StickMode", -1), 1);
  EXPECT_EQ(store.GetInt("LeftHanded", -1), 1);
  EXPECT_EQ(store.GetInt("UiScale", -1), 110);
  EXPECT_EQ(store.GetString("KeyBindings", ""), "K J L U I O");

  Click(Find("Settings/Back"));
  Frames(30);
  Click(Find("Menu/Play"));
  Frames(3);
  ASSERT_EQ(scene().Name(), "game");
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  auto* applied = FindComponent<ControlSettings>();
  ASSERT_TRUE(applied && applied->_stick && applied->_buttons);
  eng::TouchStick* stick = applied->_stick.Get();
  EXPECT_EQ(stick->_mode, eng::TouchStick::Mode::Fixed);
  EXPECT_FLOAT_EQ(stick->_deadZone, 0.2f);
  // Left-handed: the stick sits at the bottom right, the buttons at the bottom left.
  ui.Layout();
  const eng::Vec2 stickAt = Middle(stick->Owner());
  const eng::Vec2 attackAt = Middle(applied->_buttons->GetTransform().Find("Fire1")->Owner());
  EXPECT_GT(stickAt.x, 270);
  EXPECT_LT(attackAt.x, 270);
  eng::SceneObject& buttons = applied->_buttons->Owner();
  EXPECT_FLOAT_EQ(buttons.GetTransform().LocalScale().x, 1.2f);
  EXPECT_FLOAT_EQ(buttons.GetComponent<eng::CanvasGroup>()->Alpha(), 0.4f);

  // The rebound key fires the first action; the old one now fires the second.
  script.PressKey(eng::Key::K);
  Frames(1);
  EXPECT_TRUE(eng::Input::GetButton("Fire1"));
  EXPECT_FALSE(eng::Input::GetButton("Fire2"));
  script.ReleaseKey(eng::Key::K);
  script.PressGamepad(eng::GamepadButton::RightShoulder);
  Frames(1);
  EXPECT_TRUE(eng::Input::GetButton("Fire1"));
  script.ReleaseGamepad(eng::GamepadButton::RightShoulder);
}

}  // namespace
}  // namespace flow_test
