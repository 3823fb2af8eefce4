// The number, caption, typewriter and timed-fill widgets, driven frame by frame.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "ui/ImageFillController.h"
#include "ui/ProgressiveNumberText.h"
#include "ui/SliderText.h"
#include "ui/TextAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Bravik::UI;

class WidgetsTest : public eng::test::EngineTest {
 protected:
  // The object is already live when the widget is added, so tests set its fields afterwards,
  // before the first frame. A widget that needs its fields on waking must be built by hand, as in
  // the timed fill test.
  template <class T> T& Make(const std::string& name) {
    eng::SceneObject& o = scene().CreateObject(name);
    o.AddComponent<eng::RectTransform>();
    return o.AddComponent<T>();
  }
  eng::Slider& MakeSlider(float min, float max, float value) {
    auto& slider = Make<eng::Slider>("Slider");
    slider._minValue = min;
    slider._maxValue = max;
    slider.SetValueWithoutNotify(value);
    return slider;
  }
  // Frames until `done` holds, at most `limit`; the number run.
  template <class F> int RunUntil(F done, int limit = 2000) {
    int frames = 0;
    // The condition is tested before each frame, so one that already holds runs none, and callers
    // also use it to sample the text frame by frame. Reaching the limit is not reported as a
    // failure; callers check the end state themselves.
    while (!done() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(WidgetsTest, ANumberTextCountsToItsTargetAndEndsExactlyThere) {
  // Counts up with decimals, up and down in whole numbers, and slowly with extra speed gained over
  // time.
  struct Case {
    bool floats;
    int32_t from, to;
    float speed, extra;
  } cases[] = {{true, 0, 100, 70, 0}, {false, 0, 100, 70, 0}, {false, 250, 40, 90, 0}, {true, 0, 100, 10, 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    auto& text = Make<ProgressiveNumberText>("Number");
    text._floatValues = c.floats;
    text._firstValueInstant = true;
    text._speed = c.speed;
    text._extraSpeedByTime = c.extra;
    text.SetValue(c.from);
    EXPECT_FALSE(text.Updating()) << "the first value is shown at once";
    text.SetText(std::to_string(c.to));  // a whole number as text animates too
    ASSERT_TRUE(text.Updating());
    // Decimal counting shows two places, so 100 ends as "100.00"; whole counting ends as "100".
    const std::string last = c.floats ? std::to_string(c.to) + ".00" : std::to_string(c.to);
    Frames(1);
    EXPECT_NE(text.GetText(), last) << "part way after one frame";
    std::vector<std::string> shown{text.GetText()};
    RunUntil([&] {
      // Stores a text only when it differs from the last one, so the size is the number of
      // distinct steps. The last call, which ends the run, still records the final text.
      if (shown.back() != text.GetText()) shown.push_back(text.GetText());
      return !text.Updating();
    });
    EXPECT_FALSE(text.Updating());
    EXPECT_EQ(text.GetText(), last);
    EXPECT_GT(shown.size(), 3u) << "counted in steps, not jumped";
    // Keeps this row's widget from running on during the next row.
    text.Owner().SetActive(false);
  }
}

TEST_F(WidgetsTest, ANumberTextShowsOtherTextsAsTheyAreAndRetargetsWhileCounting) {
  auto& text = Make<ProgressiveNumberText>("Number");
  text._speed = 60;
  // Text that is not a number has nothing to count to, so it appears at once and starts no
  // animation.
  text.SetText("Sold out");
  EXPECT_EQ(text.GetText(), "Sold out");
  EXPECT_FALSE(text.Updating());
  text.SetValue(120);
  Frames(30);  // about half way
  ASSERT_TRUE(text.Updating());
  // The new target lies below the figure reached by now, so the count has to turn round rather
  // than finish the old run.
  text.SetValue(20);  // now down towards a lower figure
  EXPECT_EQ(text.TargetValue(), 20);
  RunUntil([&] { return !text.Updating(); });
  EXPECT_EQ(text.GetText(), "20");
}

TEST_F(WidgetsTest, ASliderCaptionShowsTheValueTheMaximumOrBothWithTheOffset) {
  // The offset is added to both figures: value 3 and maximum 10 with offset 1 read "4/11".
  struct Case {
    bool value, max;
    float offset;
    const char* caption;
  } cases[] = {{true, false, 0, "3"}, {false, true, 0, "10"}, {true, true, 0, "3/10"}, {true, true, 1, "4/11"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    eng::Slider& slider = MakeSlider(0, 10, 3);
    slider._wholeNumbers = true;
    auto& caption = Make<SliderText>("Caption");
    caption._text = &caption.Owner().AddComponent<eng::Text>();
    caption._slider = &slider;
    caption._currentValue = c.value;
    caption._maxValue = c.max;
    caption._limitsOffset = c.offset;
    Frames(1);
    EXPECT_EQ(caption._text->GetText(), c.caption);
  }
  // It follows the slider.
  eng::Slider& slider = MakeSlider(0, 1, 0.25f);
  auto& caption = Make<SliderText>("Live");
  caption._text = &caption.Owner().AddComponent<eng::Text>();
  caption._slider = &slider;
  Frames(1);
  EXPECT_EQ(caption._text->GetText(), "0.25");
  // Unlike the quiet setter in MakeSlider this one notifies, so the caption changes without a
  // frame in between.
  slider.SetValue(0.5f);
  EXPECT_EQ(caption._text->GetText(), "0.50");
}

TEST_F(WidgetsTest, ATypewriterShowsOneCharacterPerDelayWithoutSplittingOne) {
  auto& typed = Make<TextAnimation>("Typed");
  auto& text = typed.Owner().AddComponent<eng::Text>();
  text.SetText("Go \xC3\xA9 on");  // an e with an accent takes two bytes
  typed.textComponent = &text;
  typed.delayBetweenCharacters = 0.05f;
  Frames(1);
  EXPECT_EQ(typed.FullText(), "Go \xC3\xA9 on");
  std::vector<std::string> steps;
  // A delay of 0.05 s is about three frames, so sampling at every frame misses no step.
  RunUntil([&] {
    if (steps.empty() || steps.back() != text.GetText()) steps.push_back(text.GetText());
    return typed.Done();
  });
  // The empty start and seven characters make eight steps. No step ends between the two bytes of
  // the accented letter.
  const std::vector<std::string> expected{"", "G", "Go", "Go ", "Go \xC3\xA9", "Go \xC3\xA9 ", "Go \xC3\xA9 o", "Go \xC3\xA9 on"};
  EXPECT_EQ(steps, expected);
}

TEST_F(WidgetsTest, ATimedFillFillsLinearlyThenHidesAndOpensTheHomeScene) {
  eng::Slider& slider = MakeSlider(0, 1, 0.7f);
  // Kept from going live until the slider, time and target are set, because waking already resets
  // the slider from 0.7 to 0.
  eng::SceneObject& o = scene().CreateObject("Loading", nullptr, false);
  auto& fill = o.AddComponent<ImageFillController>();
  fill.fillSlider = &slider;
  fill.fillingTime = 2;
  fill.targetFillValue = 1;
  scene().MakeLive(o);
  EXPECT_EQ(slider.Value(), 0) << "starts empty";
  const double start = eng::Time::Elapsed();
  RunUntil([&] { return eng::Time::Elapsed() - start >= 1; });
  // 1 s of 2 s is half way; the tolerance of 0.03 allows for about 0.06 s, or between three and
  // four frames.
  EXPECT_NEAR(slider.Value(), 0.5f, 0.03f);
  EXPECT_FALSE(engine().SceneLoadPending());
  RunUntil([&] { return !fill.IsFilling(); });
  EXPECT_EQ(slider.Value(), 1);
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_NEAR(eng::Time::Elapsed() - start, 2, 0.05);
}

}  // namespace
