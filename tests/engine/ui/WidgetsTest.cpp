/*
 * Drives sliders, toggles, input fields, dropdowns and scroll rects with scripted pointer and
 * keyboard input, then checks the state they end in. The fixtures build widgets under one canvas;
 * a test queues input on the shared script and runs a frame, which delivers it to the widgets.
 * Positions mostly go through Screen(), which counts from the screen centre, so {-50, 0} is the
 * pixel (350, 300).
 */
#include "UiFixture.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/Font.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace eng::test {
namespace {

class WidgetTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &MakeCanvas();
  }
  // Returns with the button still held, so MoveTo calls that follow are drags until Release.
  void Press(Vec2 at) {
    script.SetMousePosition(at);
    script.PressMouse();
    Frames(1);
  }
  // Runs one frame per call, so two calls in a row reach the widgets as two separate pointer
  // moves.
  void MoveTo(Vec2 at) {
    script.SetMousePosition(at);
    Frames(1);
  }
  void Release() {
    script.ReleaseMouse();
    Frames(1);
  }
  // Owned by the scene and made anew for each test; widgets are built under it.
  SceneObject* canvas = nullptr;
};

// A 200-unit track centred on the screen, with a fill and a handle.
TEST_F(WidgetTest, SliderFollowsPressAndDragAlongItsTrack) {
  SceneObject& track = MakeBox("Slider", *canvas, {0, 0}, {200, 20});
  // With a zero size delta the fill's width comes only from its anchors, so the slider shows its
  // value by moving anchorMax.x. The handle keeps its 10x20 size and is carried along by its
  // anchors.
  SceneObject& fill = MakeRect("Fill", track, {0, 0}, {0, 1}, {0, 0}, {0, 0});
  SceneObject& handle = MakeRect("Handle", track, {0, 0.5f}, {0, 0.5f}, {0, 0}, {10, 20});
  auto& slider = track.AddComponent<Slider>();
  slider._fillRect = fill.GetComponent<RectTransform>();
  slider._handleRect = handle.GetComponent<RectTransform>();
  std::vector<float> changes;
  slider.OnValueChanged.Subscribe([&](float v) { changes.push_back(v); });

  Press(Screen({-50, 0}));  // a quarter along
  EXPECT_NEAR(slider.Value(), 0.25f, 1e-4);
  MoveTo(Screen({50, 5}));  // drags start at once, without a threshold
  // x = 50 is 150 units along the 200-unit track, and 150 / 200 = 0.75. The 5 units of y play no
  // part.
  EXPECT_NEAR(slider.Value(), 0.75f, 1e-4);
  MoveTo(Screen({500, 0}));  // past the end clamps
  EXPECT_EQ(slider.Value(), 1);
  Release();
  // One notification for each new value, 0.25, 0.75 and 1; the release adds none.
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(fill.GetComponent<RectTransform>()->AnchorMax().x, 1);
  EXPECT_EQ(handle.GetComponent<RectTransform>()->AnchorMin().x, 1);

  // The range now runs from 0 to 10 in whole steps. The press at -27 is 73 units along the track,
  // and 73 / 200 = 0.365.
  slider._wholeNumbers = true;
  slider._maxValue = 10;
  Press(Screen({-27, 0}));  // 0.365 of 10 rounds to 4
  Release();
  EXPECT_EQ(slider.Value(), 4);
  // Emptied so that only the next call could add to it: setting the value the slider already has
  // must not notify.
  changes.clear();
  slider.SetValue(4);
  EXPECT_TRUE(changes.empty());
  // In this direction the left end is the maximum. The press at -100 lands exactly on the track's
  // left edge, so it also needs that edge to count as inside.
  slider._direction = Slider::Direction::RightToLeft;
  Press(Screen({-100, 0}));
  Release();
  EXPECT_EQ(slider.Value(), 10);
}

// Turning one tab on makes the group turn the previous one off, and each toggle raises its own
// event when it flips.
TEST_F(WidgetTest, TogglesFlipAndGroupsKeepOneOn) {
  SceneObject& groupObject = MakeRect("Tabs", *canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& group = groupObject.AddComponent<ToggleGroup>();
  Toggle* toggles[3];
  Image* checks[3];
  for (int i = 0; i < 3; ++i) {
    // i * 100 - 100 puts the tabs at x = -100, 0 and 100; being 80 wide, they leave gaps of 20 and
    // never overlap.
    SceneObject& t = MakeBox(("Tab" + std::to_string(i)).c_str(), groupObject, {float(i) * 100 - 100, 0}, {80, 40});
    SceneObject& check = MakeBox("Check", t, {0, 0}, {10, 10});
    // The check lies over the middle of its tab, just where the test clicks, so it is kept out of
    // raycasts and the tab's own image takes the hit.
    check.GetComponent<Image>()->_raycastTarget = false;
    checks[i] = check.GetComponent<Image>();
    toggles[i] = &t.AddComponent<Toggle>();
    toggles[i]->_graphic = checks[i];
    toggles[i]->SetGroup(&group);
  }
  int changes = 0;
  // Subscribed after the setup, so only flips caused by the clicks are counted.
  for (Toggle* t : toggles) t->OnValueChanged.Subscribe([&](bool) { ++changes; });
  Click(Screen({-100, 0}));
  EXPECT_TRUE(toggles[0]->IsOn());
  EXPECT_TRUE(checks[0]->Enabled());
  Click(Screen({100, 0}));
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[2]->IsOn());
  EXPECT_FALSE(checks[0]->Enabled());
  EXPECT_EQ(changes, 3);  // on, then off and on
  // The only toggle on stays on when clicked again, unless the group allows none.
  Click(Screen({100, 0}));
  EXPECT_TRUE(toggles[2]->IsOn());
  // The same click that just left the tab on now turns it off, leaving the group with none.
  group._allowSwitchOff = true;
  Click(Screen({100, 0}));
  EXPECT_FALSE(group.AnyTogglesOn());

  // Without a group a toggle just flips.
  toggles[1]->SetGroup(nullptr);
  // No earlier click touched this toggle, so it starts off and two clicks take it on and back off.
  Click(Screen({0, 0}));
  Click(Screen({0, 0}));
  EXPECT_FALSE(toggles[1]->IsOn());
}

// A 300x40 field with its text and placeholder as children, and a record of what the field reports
// through its events.
class InputFieldTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    SceneObject& box = MakeBox("Field", *canvas, {0, 0}, {300, 40});
    // Stretched anchors with a size delta of -10 make the text 290 wide, 5 units in from each side
    // of the box.
    SceneObject& textObject = MakeRect("Text", box, {0, 0}, {1, 1}, {0, 0}, {-10, 0});
    text = &textObject.AddComponent<Text>();
    // Neither text takes raycasts, so a press on them lands on the box that carries the
    // InputField.
    text->_raycastTarget = false;
    text->_fontSize = 20;
    text->_alignment = Text::Anchor::MiddleLeft;
    SceneObject& placeholderObject = MakeRect("Placeholder", box, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    placeholder = &placeholderObject.AddComponent<Text>();
    placeholder->_raycastTarget = false;
    field = &box.AddComponent<InputField>();
    field->_textComponent = text;
    field->_placeholder = placeholder;
    field->OnEndEdit.Subscribe([this](const std::string& s) { ended.push_back(s); });
    field->OnValueChanged.Subscribe([this](const std::string&) { ++changes; });
    Frames(1);
  }
  // The whole string arrives in one frame, so the field has to take several characters per update.
  // Nothing is typed unless the field has focus.
  void Type(const char* utf8) {
    script.TypeText(utf8);
    Frames(1);
  }
  // One key per frame, so edits happen in the order the test writes them.
  void Tap(Key k) {
    script.TapKey(k);
    Frames(1);
  }
  InputField* field = nullptr;
  Text* text = nullptr;
  Text* placeholder = nullptr;
  // The texts passed to OnEndEdit, in order; a test compares the whole list to see that an edit
  // ended exactly once.
  std::vector<std::string> ended;
  int changes = 0;
};

TEST_F(InputFieldTest, TypingEditsAtTheCaretAndReturnEndsTheEdit) {
  EXPECT_TRUE(placeholder->Enabled());
  Click(Screen({0, 0}));
  ASSERT_TRUE(field->IsFocused());
  EXPECT_EQ(ui.Events().CurrentSelected(), &field->Owner());
  Type("helo");
  EXPECT_EQ(field->GetText(), "helo");
  EXPECT_FALSE(placeholder->Enabled());
  // The caret goes from 4 to 3, so the next letter goes in before the "o" and leaves the caret at
  // 4.
  Tap(Key::LeftArrow);
  Type("l");
  EXPECT_EQ(field->GetText(), "hello");
  EXPECT_EQ(field->CaretPosition(), 4u);
  // End and Backspace remove the "o", then Home and Delete remove the "h", leaving "ell" with the
  // caret at 0.
  Tap(Key::End);
  Tap(Key::Backspace);
  Tap(Key::Home);
  Tap(Key::Delete);
  EXPECT_EQ(field->GetText(), "ell");
  EXPECT_EQ(text->GetText(), "ell");
  Type("\xC3\xA9");  // two bytes, one character
  // The literal is split because "e" is a hex digit and would otherwise be read as part of the
  // \xA9 escape.
  EXPECT_EQ(field->GetText(), "\xC3\xA9" "ell");
  // The caret counts characters and not bytes, so after the two-byte letter it stands at 1.
  EXPECT_EQ(field->CaretPosition(), 1u);
  Tap(Key::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"\xC3\xA9" "ell"});
  // Notifications come per edited character, not per frame: 4 for "helo", then one each for "l",
  // Backspace, Delete and the accented letter.
  EXPECT_EQ(changes, 8);
  Type("x");  // no longer focused
  EXPECT_EQ(field->GetText(), "\xC3\xA9" "ell");
}

TEST_F(InputFieldTest, TheCaretSitsAfterTheLastCharacterAndMovesWithClicks) {
  Click(Screen({0, 0}));
  Type("abc");
  const UIRect textRect = text->GetRect()->Rect();
  const Font& font = text->GetFont();
  // Kerning belongs to pairs, so three letters give three advances and two kerning terms. The 20
  // has to match the font size set in the fixture.
  const float width = font.Advance('a', 20) + font.Advance('b', 20) + font.Kerning('a', 'b', 20) +
                      font.Advance('c', 20) + font.Kerning('b', 'c', 20);
  const UIRect caret = field->CaretRect();
  EXPECT_NEAR((caret.min.x + caret.max.x) / 2, textRect.min.x + width, 0.01);
  ASSERT_NE(field->Caret(), nullptr);
  // Pressing on the text puts the caret at the nearest boundary: just right of 'a'.
  const float afterA = textRect.min.x + font.Advance('a', 20);
  // One unit past the boundary is still nearer to it than to the end of "b", so the caret goes to
  // 1.
  Click(Screen({afterA + 1, 0}));  // the text object sits at the screen's centre
  EXPECT_EQ(field->CaretPosition(), 1u);
}

TEST_F(InputFieldTest, ContentTypesAndTheLimitFilterWhatIsTyped) {
  struct Case {
    InputField::ContentType type;
    int limit;
    const char* typed;
    const char* kept;
  };
  // A limit of 0 means no limit. Characters are judged one by one against what was kept so far: in
  // "-12a-3.5" only the leading minus passes, and in "1.2.3-" only the first point. A refused
  // character does not use up the limit, so "12a345" with a limit of 4 still gives "1234".
  const Case cases[] = {
      {InputField::ContentType::Standard, 0, "Hi there!", "Hi there!"},
      {InputField::ContentType::Standard, 5, "abcdefgh", "abcde"},
      {InputField::ContentType::IntegerNumber, 0, "-12a-3.5", "-1235"},
      {InputField::ContentType::DecimalNumber, 0, "1.2.3-", "1.23"},
      {InputField::ContentType::Alphanumeric, 0, "a_b-1 2", "ab12"},
      {InputField::ContentType::EmailAddress, 0, "jo e@ex@a.mple", "joe@exa.mple"},
      {InputField::ContentType::Pin, 4, "12a345", "1234"},
      {InputField::ContentType::Name, 0, " Ann  Lee", "Ann Lee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clears the text of the previous case, which would otherwise be added to and count towards
    // the limit.
    field->SetTextWithoutNotify("");
    field->_contentType = c.type;
    field->_characterLimit = c.limit;
    Click(Screen({0, 0}));
    Type(c.typed);
    EXPECT_EQ(field->GetText(), c.kept);
    // Ends the edit so that the next case begins with a fresh click into an unfocused field.
    Tap(Key::Return);
  }
  field->_contentType = InputField::ContentType::IntegerNumber;
  field->_characterLimit = 0;
  field->SetText("4x2");  // code goes through the same filter
  EXPECT_EQ(field->GetText(), "42");
  field->_contentType = InputField::ContentType::Password;
  field->SetText("secret");
  // Only the displayed text is masked here, with one star for each of the six letters.
  EXPECT_EQ(text->GetText(), "******");
}

// Losing focus ends the edit just as Return does: the text is kept and reported once. The point
// {10, 10} is a plain screen position, not an offset from the centre.
TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
  Click(Screen({0, 0}));
  Type("ok");
  Click({10, 10});  // empty screen
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"ok"});
  EXPECT_EQ(ui.Events().CurrentSelected(), nullptr);
}

TEST_F(WidgetTest, DropdownOpensAListAndChoosingAnItemSetsTheValue) {
  SceneObject& box = MakeBox("Quality", *canvas, {0, 100}, {200, 40});
  SceneObject& captionObject = MakeRect("Label", box, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& caption = captionObject.AddComponent<Text>();
  caption._raycastTarget = false;
  auto& dropdown = box.AddComponent<Dropdown>();
  dropdown._captionText = &caption;
  dropdown.AddOptions({"Low", "Medium", "High"});
  // Skips the event but still updates the caption, which is checked below before any click.
  dropdown.SetValueWithoutNotify(1);
  std::vector<int> changes;
  dropdown.OnValueChanged.Subscribe([&](int v) { changes.push_back(v); });
  EXPECT_EQ(caption.GetText(), "Medium");

  Click(Screen({0, 100}));
  ASSERT_TRUE(dropdown.IsExpanded());
  const auto toggles = dropdown.ListToggles();
  ASSERT_EQ(toggles.size(), 4u);  // the hidden template, then one per option
  EXPECT_FALSE(toggles[0]->Owner().ActiveSelf());
  // The template takes index 0, so option i is at i + 1 and index 2 is "Medium", the current
  // value.
  EXPECT_TRUE(toggles[2]->IsOn());
  // Items are 40 units tall, hanging from the dropdown's lower edge (y = 380 on screen).
  Click(Screen({0, 80 - 40 * 2 - 20}));
  // The click was at 80 - 80 - 20 = -20 from the centre. The items cover 80 to 40, 40 to 0 and 0
  // to -40, so it hit the middle of the third, "High".
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(caption.GetText(), "High");
  EXPECT_FALSE(dropdown.IsExpanded());
  // The dropdown reports itself closed at once, but the list is only checked to be gone after
  // another frame.
  Frames(1);
  EXPECT_EQ(dropdown.List(), nullptr);

  // A disabled item ignores the press; the blocker behind the list closes it without a change.
  Click(Screen({0, 100}));
  // Index 1 is "Low", the first item after the template; its middle is at 80 - 20 = 60.
  dropdown.ListToggles()[1]->SetInteractable(false);
  Click(Screen({0, 80 - 20}));
  EXPECT_TRUE(dropdown.IsExpanded());
  Click({10, 10});
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(changes, std::vector<int>{2});
}

class ScrollTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A 200-tall viewport at the centre holding a 1000-tall list whose top is at the viewport's top.
    SceneObject& view = MakeBox("Scroll View", *canvas, {0, 0}, {200, 200});
    // Fully transparent, yet still a raycast target, so presses and the wheel over the view have
    // something to hit.
    view.GetComponent<Image>()->_color.a = 0;
    // Anchor and pivot both sit at the top edge, so the anchored y is how far the list has been
    // scrolled: 0 at the top and 1000 - 200 = 800 at the bottom.
    SceneObject& content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
    scroll = &view.AddComponent<ScrollRect>();
    scroll->_content = content.GetComponent<RectTransform>();
    // Without inertia the content stays where a drag leaves it, which lets the tests expect exact
    // offsets.
    scroll->_inertia = false;
    contentRect = content.GetComponent<RectTransform>();
  }
  ScrollRect* scroll = nullptr;
  RectTransform* contentRect = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsBounds) {
  // The normalized y runs the other way from the offset: 1 is the top of the list and 0 the
  // bottom.
  EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-4);
  Press(Screen({0, -50}));
  MoveTo(Screen({0, 0}));   // passes the drag threshold; the drag counts from here
  MoveTo(Screen({0, 250}));
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 250, 1e-3);
  MoveTo(Screen({0, 2000}));  // clamped: the list's bottom meets the view's bottom
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 800, 1e-3);
  EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-4);
  MoveTo(Screen({0, -2000}));
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3);
  Release();
  // Horizontal movement is ignored in a vertical list.
  EXPECT_EQ(contentRect->AnchoredPosition().x, 0);
}

TEST_F(ScrollTest, WheelScrollsAndNormalizedPositionPlacesTheContent) {
  script.SetMousePosition(Screen({0, 0}));
  script.Scroll({0, -2});  // wheel down shows what is below
  Frames(1);
  // Two notches of the wheel move the content by two times the sensitivity; no drag threshold
  // applies.
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 2 * scroll->_scrollSensitivity, 1e-3);
  script.Scroll({0, 100});
  Frames(1);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3);
  scroll->SetNormalizedPosition({0, 0.5f});
  // Halfway through the 800 units of scroll range is an offset of 400.
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 400, 1e-3);
  // A list shorter than its view stays at the top whatever is done to it.
  contentRect->SetSizeDelta({0, 100});
  // The offset of 400 left from above is brought back to 0 in this frame, since a 100-tall list in
  // a 200-tall view has no room to scroll.
  Frames(1);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3);
}

TEST_F(ScrollTest, ElasticContentSpringsBackAfterTheDrag) {
  scroll->_movementType = ScrollRect::MovementType::Elastic;
  Press(Screen({0, 0}));
  MoveTo(Screen({0, -20}));
  MoveTo(Screen({0, -100}));
  const float pulled = contentRect->AnchoredPosition().y;
  // Pulling down at the top drives the offset negative, which the clamped mode in the first test
  // never lets happen.
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100);  // resists being pulled past the edge
  Release();
  // Inertia is off, so the way back comes from the elastic mode alone. It is eased over many
  // frames, hence the wide tolerance of 0.5.
  Frames(60);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 0.5);
}

}  // namespace
}  // namespace eng::test
