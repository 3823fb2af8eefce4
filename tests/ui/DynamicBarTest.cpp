/*
 * Checks the two bar types on small hand-built objects, without templates. A bar keeps a stored
 * value, which changes at once, and a visual value, which moves toward it a little each frame; the
 * fill image, the trace or the row of units is drawn from these. The tests set the one and count
 * frames to predict the other. Fields are written before the bar object goes live, so it wakes
 * with the numbers the test chose.
 */
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "ui/DynamicFillBar.h"
#include "ui/DynamicUnitsBar.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Bravik::UI::DynamicFillBar;
using Bravik::UI::DynamicUnitsBar;

constexpr float kFrame = 1.0f / 60.0f;

class DynamicBarTest : public eng::test::EngineTest {
 protected:
  eng::Image& MakeImage(const std::string& name) {
    eng::SceneObject& o = scene().CreateObject(name);
    o.AddComponent<eng::RectTransform>();
    return o.AddComponent<eng::Image>();
  }

  // A 0..100 fill bar at 100 with a trace; speeds in units (bar) and fill (trace) per second.
  DynamicFillBar& MakeFillBar(float traceDelay = 0.5f, float traceSpeed = 1) {
    // The bar object is created not live and handed to MakeLive only after its fields are set. At
    // the default speeds of 60 the drawn value moves one unit per frame, which keeps the frame
    // counts easy to follow.
    fill = &MakeImage("Fill");
    trace = &MakeImage("Trace");
    eng::SceneObject& o = scene().CreateObject("Bar", nullptr, false);
    auto& bar = o.AddComponent<DynamicFillBar>();
    bar._maxValue = 100;
    bar._value = 100;
    bar._fillSpeed = 60;
    bar._emptySpeed = 60;
    bar._fillBar = fill;
    bar._emptyTrace = trace;
    bar._emptyTraceDelay = traceDelay;
    bar._emptyTraceSpeed = traceSpeed;
    scene().MakeLive(o);
    return bar;
  }

  // The images of the bar made last; a second MakeFillBar call points them at new ones.
  eng::Image* fill = nullptr;
  eng::Image* trace = nullptr;
};

TEST_F(DynamicBarTest, ValueIsClampedAndRaisesDirectionEventsOnlyOnChange) {
  DynamicFillBar& bar = MakeFillBar();
  std::vector<std::pair<char, float>> events;
  bar._onFill.Subscribe([&](float v) { events.push_back({'f', v}); });
  bar._onEmpty.Subscribe([&](float v) { events.push_back({'e', v}); });
  bar._onValueChange.Subscribe([&](float v) { events.push_back({'c', v}); });

  bar.SetValue(100);  // unchanged
  EXPECT_TRUE(events.empty());
  bar.SetValue(40);
  bar.SetValue(250);  // above the maximum: stores the maximum
  bar.SetValue(-5);   // below the minimum
  bar.SetValue(-9);   // clamps to the value it already has
  // Each real change raises the direction event first and then the general one, both with the
  // clamped value: 250 arrives as 100 and -5 as 0.
  const std::vector<std::pair<char, float>> expected{{'e', 40}, {'c', 40}, {'f', 100}, {'c', 100},
                                                     {'e', 0},  {'c', 0}};
  EXPECT_EQ(events, expected);
  EXPECT_FLOAT_EQ(bar.Value(), 0);
  // The ignored call with -9 must not touch the previous value either, or this would read 0.
  EXPECT_FLOAT_EQ(bar.PreviousValue(), 100);
  bar.Fill();
  EXPECT_FLOAT_EQ(bar.Value(), 100);
  bar.Empty();
  EXPECT_FLOAT_EQ(bar.Value(), 0);
}

// Emptying at 60 per second takes 1 unit per frame, so 100 is drawn as 99 after one frame. Filling
// at 30 takes half a unit, so two frames lead from 90 to 91. The 20 frames after each are more
// than needed and show that the value stops exactly at its target.
TEST_F(DynamicBarTest, VisualValueFollowsAtEachSpeedWithoutOvershooting) {
  DynamicFillBar& bar = MakeFillBar();
  bar.SetFillSpeed(30);
  bar.SetEmptySpeed(60);
  bar.SetValue(90);
  EXPECT_FLOAT_EQ(bar.VisualValue(), 100);  // setting the value leaves the drawing alone
  Frames(1);
  EXPECT_NEAR(bar.VisualValue(), 99, 1e-3);
  EXPECT_NEAR(fill->FillAmount(), 0.99f, 1e-4);
  Frames(20);
  EXPECT_FLOAT_EQ(bar.VisualValue(), 90);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.9f);

  bar.SetValue(95);
  Frames(2);
  EXPECT_NEAR(bar.VisualValue(), 91, 1e-3);  // rises at the slower fill speed
  Frames(20);
  EXPECT_FLOAT_EQ(bar.VisualValue(), 95);
}

TEST_F(DynamicBarTest, PausedGameFreezesTheBarUnlessItRunsOnRealTime) {
  DynamicFillBar& bar = MakeFillBar();
  eng::Time::SetTimeScale(0);
  bar.SetValue(50);
  Frames(3);
  EXPECT_FLOAT_EQ(bar.VisualValue(), 100);
  // The time scale is still 0, so the three units lost in the next three frames can come only from
  // unscaled time.
  bar._unescaledDeltaTime = true;
  Frames(3);
  EXPECT_NEAR(bar.VisualValue(), 97, 1e-3);
}

TEST_F(DynamicBarTest, TraceHoldsTheLostPartForTheDelayThenDrainsToTheValue) {
  // delay 0.5 s counted down at the trace speed of 1 per second; drains 1 fill per second.
  DynamicFillBar& bar = MakeFillBar(0.5f, 1);
  // At 6000 per second the bar falls 40 units within one frame, which leaves the trace as the only
  // thing still moving.
  bar.SetEmptySpeed(6000);
  bar.SetValue(60);
  EXPECT_FLOAT_EQ(trace->FillAmount(), 1.0f);
  Frames(29);  // 0.483 s
  EXPECT_FLOAT_EQ(trace->FillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(bar.VisualValue(), 60);  // the bar itself already dropped
  // Now 35 frames or 0.583 s have passed: the hold of 0.5 s is over and the trace has begun to
  // drain. Draining from 1 to 0.6 takes 0.4 s, so the 40 frames that follow are enough.
  Frames(6);
  EXPECT_LT(trace->FillAmount(), 1.0f);
  EXPECT_GT(trace->FillAmount(), 0.6f);
  Frames(40);
  EXPECT_FLOAT_EQ(trace->FillAmount(), 0.6f);

  // A second hit restarts the hold from the value before it.
  bar.SetValue(30);
  EXPECT_FLOAT_EQ(trace->FillAmount(), 0.6f);
  EXPECT_NEAR(bar.TraceTimer(), 0.5f, 1e-6);
}

TEST_F(DynamicBarTest, TraceFollowsTheBarUpWhenHealed) {
  DynamicFillBar& bar = MakeFillBar(0, 1);
  bar.SetValue(20);
  // The trace drains toward the stored value, not the drawn one. At 1 fill per second it needs 48
  // frames from 1 to 0.2, while the bar, at one unit per frame, is still drawn at 40 after 60
  // frames.
  Frames(60);
  ASSERT_FLOAT_EQ(trace->FillAmount(), 0.2f);
  bar.SetValue(80);
  EXPECT_FLOAT_EQ(bar.TraceTimer(), 0);
  // The bar is drawn at about 41 after this frame, and the trace takes that level directly instead
  // of climbing from 0.2 or jumping to the new value of 0.8.
  Frames(1);  // never ahead of the drawn bar
  EXPECT_NEAR(trace->FillAmount(), bar.VisualValuePercent(), 1e-6);
  EXPECT_LT(trace->FillAmount(), 0.8f);
  Frames(60);
  EXPECT_FLOAT_EQ(trace->FillAmount(), 0.8f);
}

class DynamicUnitsBarTest : public DynamicBarTest {
 protected:
  // Builds a lit and an unlit heart under one row as the template pair, then a bar that copies
  // them 24 apart. As with the fill bar, the fields are set before MakeLive.
  DynamicUnitsBar& MakeUnitsBar(float max, float unitsPerValue, float value) {
    eng::SceneObject& row = scene().CreateObject("Hearts");
    row.AddComponent<eng::RectTransform>();
    eng::SceneObject& lit = scene().CreateObject("Heart", &row.GetTransform());
    lit.AddComponent<eng::RectTransform>()._sizeDelta = {20, 20};
    lit.AddComponent<eng::Image>().SetColor({1, 0, 0, 1});
    eng::SceneObject& unlit = scene().CreateObject("HeartEmpty", &row.GetTransform());
    unlit.AddComponent<eng::RectTransform>();
    unlit.AddComponent<eng::Image>();

    eng::SceneObject& o = scene().CreateObject("Bar", nullptr, false);
    auto& bar = o.AddComponent<DynamicUnitsBar>();
    bar._maxValue = max;
    bar._value = value;
    bar._unitsPerValue = unitsPerValue;
    bar._unitStep = {24, 0};
    bar._unitTemplate._fill = &lit;
    bar._unitTemplate._empty = &unlit;
    scene().MakeLive(o);
    return bar;
  }

  // Counts the active half of each pair. A spare unit has both halves hidden and adds to neither
  // count, so the sum is the number of units in use.
  static std::pair<int, int> LitAndUnlit(const DynamicUnitsBar& bar) {
    int lit = 0, unlit = 0;
    for (const auto& unit : bar.Units()) {
      lit += unit.Fill()->ActiveSelf();
      unlit += unit.Empty()->ActiveSelf();
    }
    return {lit, unlit};
  }
};

TEST_F(DynamicUnitsBarTest, UnitsAreLitByTheTruncatedVisualValue) {
  struct Case {
    float max, unitsPerValue, visual;
    int units, lit;
  };
  // Units are the maximum times units per value, and lit units the visual value times the same
  // factor, both cut down to whole numbers. For a maximum of 2.5 at 2 per value, that is 5 units,
  // and a visual value of 1.6 gives 3.2, so 3 are lit. For 3 at 0.5, both come to 1.5, so 1.
  for (const Case& c : {Case{5, 1, 2.7f, 5, 2}, Case{5, 1, 5, 5, 5}, Case{5, 1, 0.99f, 5, 0},
                        Case{2.5f, 2, 1.6f, 5, 3}, Case{3, 0.5f, 3, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "max " << c.max << " per " << c.unitsPerValue << " visual " << c.visual);
    DynamicUnitsBar& bar = MakeUnitsBar(c.max, c.unitsPerValue, c.max);
    // Sets the drawn value directly. No frame runs before the checks, so it cannot drift toward
    // the stored value, which is at the maximum.
    bar.SetVisualValue(c.visual);
    EXPECT_EQ(bar.UnitCount(), c.units);
    EXPECT_EQ(static_cast<int>(bar.Units().size()), c.units);
    EXPECT_EQ(LitAndUnlit(bar), std::make_pair(c.lit, c.units - c.lit));
    EXPECT_FALSE(bar._unitTemplate.Fill()->ActiveSelf());  // the template itself stays hidden
    EXPECT_FALSE(bar._unitTemplate.Empty()->ActiveSelf());
  }
}

TEST_F(DynamicUnitsBarTest, CopiesSitNextToTheTemplateAndShrinkingHidesTheSpares) {
  DynamicUnitsBar& bar = MakeUnitsBar(5, 1, 5);
  ASSERT_EQ(bar.Units().size(), 5u);
  const auto& third = *bar.Units()[2].Fill();
  EXPECT_EQ(third.GetTransform().Parent(), bar._unitTemplate.Fill()->GetTransform().Parent());
  EXPECT_EQ(third.GetComponent<eng::Image>()->GetColor(), eng::Color(1, 0, 0, 1));
  // The unit at index 2 sits two steps of 24 from the template's position.
  EXPECT_FLOAT_EQ(third.GetComponent<eng::RectTransform>()->_anchoredPosition.x, 48);

  bar.SetMaxValue(3);
  EXPECT_EQ(bar.UnitCount(), 3);
  EXPECT_EQ(bar.Units().size(), 5u);  // kept for later growth
  EXPECT_FALSE(bar.Units()[3].Fill()->ActiveSelf());
  EXPECT_FALSE(bar.Units()[4].Empty()->ActiveSelf());

  // The value drops and the visual value walks down one unit at a time.
  bar.SetEmptySpeed(60);
  bar.SetValue(1);
  // At one unit per frame the walk down to 1 ends long before this. One lit and two unlit make
  // three, so the two spares stay hidden while the bar redraws.
  Frames(61);
  EXPECT_EQ(LitAndUnlit(bar), std::make_pair(1, 2));
}

}  // namespace
