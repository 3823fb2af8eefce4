// The world-time reader and the cash-out cooldown, against the in-process backend's world-time
// service on its manual clock. The device's time zone is set through TZ for each case.
#include "OnlineTestSupport.h"

#include "engine/ui/Image.h"
#include "online/DatetimeEvent.h"
#include "online/DayChecker.h"
#include "online/TimeCashOutMnager.h"
#include "online/TimeManger.h"

#include <time.h>

#include <optional>

namespace online_test {
namespace {

constexpr int64_t kMarch5At10Utc = 1741168800000;  // Wed 2025-03-05 10:00:00 UTC
// A date key is year * 10000 + month * 100 + day, here 2025 * 10000 + 3 * 100 + 5, so comparing
// two keys as integers compares the days.
constexpr int32_t kMarch5 = 20250305;

// Tests call Start themselves, which lets them set the clock, the zone and the stored values
// before the first world-time read.
class TimeServicesTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Stays empty when TZ was not set, so that TearDown can remove the variable again instead of
    // leaving it set to empty text.
    if (const char* tz = ::getenv("TZ")) savedTz = tz;
    SetDeviceZone("UTC0");
  }
  void TearDown() override {
    // DayCheckerTest installs a clock that is a member of its fixture. The global pointer has to
    // be cleared before that member is destroyed.
    DeviceClock::SetCurrent(nullptr);
    OnlineTest::TearDown();
    if (savedTz) ::setenv("TZ", savedTz->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

  // Changing the variable is not enough: tzset makes the C library read it again. POSIX zone text
  // counts hours west of Greenwich, so "EST5" is UTC-5 and "JST-9" is UTC+9.
  static void SetDeviceZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }

  // The services with the world-time service showing `offsetMinutes`.
  void Start(int offsetMinutes = 0, bool offline = false) {
    OnlineOptions options;
    options.offline = offline;
    // The server shares the test's manual clock, so moving that clock later changes what the next
    // world-time read returns.
    options.tuneLocalServer = [this, offsetMinutes](kfb::ServerOptions& o) {
      o.clock = clock;
      o.worldTimeOffsetMinutes = offsetMinutes;
    };
    services = std::make_unique<OnlineServices>(options);
    // The engine gets a plain pointer and the fixture keeps ownership. Tests that start over reset
    // the engine first and destroy the services after it.
    engine().AddSystem(services.get());
  }

  TimeManger& MakeTimeManger() { return scene().CreateObject("TimeManager").AddComponent<TimeManger>(); }

  struct CashOut {
    TimeCashOutMnager* manager = nullptr;
    eng::Text* label = nullptr;
    eng::Button* button = nullptr;
    eng::Image* fill = nullptr;
  };
  // The three numbers are the length of the cooldown in hours, minutes and seconds.
  CashOut MakeCashOut(int32_t h, int32_t m, int32_t s) {
    CashOut c;
    c.label = &scene().CreateObject("TimeLabel").AddComponent<eng::Text>();
    c.button = &scene().CreateObject("CashOutButton").AddComponent<eng::Button>();
    c.fill = &scene().CreateObject("Progress").AddComponent<eng::Image>();
    eng::SceneObject& o = scene().CreateObject("TimeCashOut");
    // The object stays inactive while the component is added and filled in, so it goes live with
    // its widgets and its cooldown already set.
    o.SetActive(false);
    c.manager = &o.AddComponent<TimeCashOutMnager>();
    c.manager->timeLabel = c.label;
    c.manager->timerButton = c.button;
    c.manager->_progress = c.fill;
    c.manager->hours = h;
    c.manager->minutes = m;
    c.manager->seconds = s;
    o.SetActive(true);
    return c;
  }

  // Writes the two keys that a finished cash-out leaves behind, as if an earlier session had made
  // it. Call it before MakeCashOut, since the manager looks at them when it starts.
  static void Store(const std::string& time, int32_t dateKey) {
    auto& store = eng::KeyValueStore::Instance();
    store.SetString("CashOutTime", time);
    store.SetInt("CashOutDate", dateKey);
  }

  // Runs a fixed number of frames of 1/60 s each, without waiting for replies.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().RunFrame();
  }

  std::optional<std::string> savedTz;
};

TEST_F(TimeServicesTest, TheWorldTimeIsReadInTheDevicesZoneWhateverOffsetTheServiceShows) {
  struct Case {
    int64_t utcMs;
    int serviceOffsetMinutes;
    const char* deviceZone;
    const char* timeData;
    int32_t dateKey;
  };
  // The expected text follows from the instant and the device zone alone. In the fourth row 23:30
  // UTC is 08:30 the next day in Japan, so the date key moves on too. In the last row 00:00:01 UTC
  // is still 19:00:01 on the day before at UTC-5.
  const Case cases[] = {
      {kMarch5At10Utc, 330, "UTC0", "03/05/2025 10:00:00", kMarch5},
      {kMarch5At10Utc, 0, "EST5", "03/05/2025 05:00:00", kMarch5},
      {kMarch5At10Utc, -600, "JST-9", "03/05/2025 19:00:00", kMarch5},
      {kMarch5At10Utc + 13 * 3600 * 1000 + 30 * 60 * 1000, 0, "JST-9", "03/06/2025 08:30:00", 20250306},  // 23:30 UTC
      {kMarch5At10Utc - 10 * 3600 * 1000 + 1000, 0, "EST5", "03/04/2025 19:00:01", 20250304},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.timeData);
    engine().Reset();
    services.reset();
    // Zone and clock are set before Start, so the manager's first read already sees them.
    SetDeviceZone(k.deviceZone);
    clock->SetMs(k.utcMs);
    Start(k.serviceOffsetMinutes);
    // Capturing begins before the manager exists, because the ready line is logged while it starts
    // up.
    eng::LogCapture log;
    TimeManger& tm = MakeTimeManger();
    EXPECT_EQ(TimeManger::sharedInstance, &tm);
    ASSERT_TRUE(PumpUntil([&] { return tm.HasServerTime(); }));
    EXPECT_TRUE(log.Contains("TimeManager script is Ready."));
    EXPECT_EQ(tm.TimeData(), k.timeData);
    EXPECT_EQ(tm.CurrentDate() + " " + tm.CurrentTime(), k.timeData);
    EXPECT_EQ(tm.getCurrentDateNow(), k.dateKey);
  }
}

TEST_F(TimeServicesTest, AFailedReadKeepsTheLastWorldTime) {
  // Never read: the zero date-time, whose date key is smaller than any real day's.
  Start(0, /*offline=*/true);
  eng::LogCapture log;
  TimeManger& tm = MakeTimeManger();
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("Failed to synchronize time with the server"); }));
  EXPECT_FALSE(tm.HasServerTime());
  EXPECT_EQ(tm.TimeData(), "01/01/0001 00:00:00");
  // Year 1, month 1, day 1 gives 1 * 10000 + 1 * 100 + 1.
  EXPECT_EQ(tm.getCurrentDateNow(), 10101);

  engine().Reset();
  services.reset();
  Start();
  TimeManger& tm2 = MakeTimeManger();
  ASSERT_TRUE(PumpUntil([&] { return tm2.HasServerTime(); }));
  EXPECT_EQ(tm2.CurrentTime(), "10:00:00");
  // The service goes away; the next read fails and the held time stays.
  clock->AdvanceSeconds(60);
  services.reset();
  // A new capture, so the failure line from the first half of the test cannot end the wait below.
  eng::LogCapture log2;
  // The call answers at once with the held time and also sets off a new read. The clock has moved
  // on by a minute, so a read that succeeded would have shown 10:01:00.
  EXPECT_EQ(tm2.getCurrentTimeNow(), "10:00:00");
  ASSERT_TRUE(PumpUntil([&] { return log2.Contains("Failed to synchronize time with the server"); }));
  EXPECT_EQ(tm2.TimeData(), "03/05/2025 10:00:00");
}

TEST_F(TimeServicesTest, NothingStoredEnablesTheButtonAtOnce) {
  Start();
  eng::LogCapture log;
  MakeTimeManger();
  CashOut c = MakeCashOut(24, 0, 0);
  // One frame is enough: without a stored cash-out there is no need to wait for the world time,
  // and the length of the cooldown plays no part.
  engine().RunFrame();
  EXPECT_TRUE(log.Contains("==> Enableing button"));
  EXPECT_TRUE(c.button->Interactable());
  EXPECT_EQ(c.label->GetText(), "*You can withdraw 200 sats in a day.");
  EXPECT_EQ(TimeCashOutMnager::instance, c.manager);
}

TEST_F(TimeServicesTest, ACashOutStoresTheWorldTimeAndCountsTheCooldownDown) {
  Start();
  MakeTimeManger();
  CashOut c = MakeCashOut(1, 0, 0);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(c.button->Interactable());

  // The click locks the button and stores "Standby" as a placeholder. The real time and date key
  // replace it when the world-time reply arrives, and only then does the timer start.
  c.manager->rewardClicked();
  EXPECT_FALSE(c.button->Interactable());
  EXPECT_EQ(c.label->GetText(), "Checking the time");
  EXPECT_EQ(eng::KeyValueStore::Instance().GetString("CashOutTime"), "Standby");
  ASSERT_TRUE(PumpUntil([&] { return c.manager->TimerIsReady(); }));
  EXPECT_EQ(eng::KeyValueStore::Instance().GetString("CashOutTime"), "10:00:00");
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("CashOutDate"), kMarch5);
  EXPECT_FALSE(c.button->Interactable());
  EXPECT_EQ(c.manager->RemainingMs(), 3600 * 1000);

  // One second of frames: a second off the label, 1/3600 off the fill.
  const float before = c.fill->_fillAmount;
  // 61 frames are about 1.017 s, which leaves 3598.98 s; the label drops the fraction and shows
  // 00:59:58. One second is about 0.00028 of the fill, so the tolerance of 0.0001 would notice a
  // missing second.
  Frames(61);
  EXPECT_EQ(c.label->GetText(), "Come back in 00:59:58 to more Withdrawal");
  EXPECT_LT(c.fill->_fillAmount, before);
  EXPECT_NEAR(c.fill->_fillAmount, 1.0f - 61.0f / 60.0f / 3600.0f, 1e-4);
  EXPECT_FALSE(c.button->Interactable());
}

TEST_F(TimeServicesTest, AStoredCashOutIsCheckedAgainstTheWorldClockAtStart) {
  struct Case {
    const char* name;
    const char* storedTime;
    int32_t storedDay;
    int32_t hours;
    bool enabled;
    const char* logLine;  // nullptr: none expected
    float fill;           // -1: not checked
  };
  // The world clock reads 10:00 in each row. A stored 08:30 is 90 minutes back and outlasts the
  // one-hour wait, while 09:30 leaves 30 of 60 minutes, a fill of 0.5. For "new day" just 10 hours
  // 10 minutes of the 24 have passed, yet the smaller date key ends the wait by itself.
  const Case cases[] = {
      // A cash-out at 23:50 yesterday with a day's cooldown: the new day ends it.
      {"new day", "23:50:00", 20250304, 24, true, "Day has passed", -1},
      // The stored day lies ahead of the world's (clock moved back across a date line).
      {"future day", "09:00:00", 20250306, 1, false, "error with date", -1},
      {"same day, cooldown over", "08:30:00", kMarch5, 1, true, nullptr, 0},
      {"same day, half way", "09:30:00", kMarch5, 1, false, nullptr, 0.5f},
      {"damaged time restarts the wait", "9 o'clock", kMarch5, 1, false, nullptr, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    engine().Reset();
    services.reset();
    // Stored after the engine is reset and before the manager is created, so the new manager finds
    // this row's values.
    Store(k.storedTime, k.storedDay);
    Start();
    eng::LogCapture log;
    MakeTimeManger();
    CashOut c = MakeCashOut(k.hours, 0, 0);
    engine().RunFrame();
    // With a cash-out stored the button stays off until the world time has been compared.
    EXPECT_FALSE(c.button->Interactable());
    ASSERT_TRUE(PumpUntil([&] { return !c.manager->Checking(); }));
    EXPECT_EQ(c.button->Interactable(), k.enabled);
    if (k.logLine) {
      EXPECT_TRUE(log.Contains(k.logLine));
    }
    if (k.fill >= 0) {
      EXPECT_NEAR(c.manager->Value(), k.fill, 1e-3);
    }
    // A running timer rewrites the label on each frame, so its text is checked only when the
    // button is enabled or the timer never started.
    if (k.enabled) {
      EXPECT_EQ(c.label->GetText(), "*You can withdraw 200 sats in a day.");
    } else if (!c.manager->TimerIsReady()) {
      EXPECT_EQ(c.label->GetText(), "Checking the time");
    }
  }
}

TEST_F(TimeServicesTest, ARestartHalfWayShowsTheRestCountingDown) {
  clock->SetMs(kMarch5At10Utc + 30 * 60 * 1000);  // 10:30
  Store("10:00:00", kMarch5);
  Start();
  MakeTimeManger();
  CashOut c = MakeCashOut(1, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return c.manager->TimerIsReady(); }));
  EXPECT_NEAR(c.fill->_fillAmount, 0.5f, 1e-6);
  EXPECT_EQ(c.manager->RemainingMs(), 30 * 60 * 1000);
  EXPECT_EQ(c.manager->GetRemainingTime(c.manager->TimerMs()), "00:30:00");
  // A single frame takes 1/60 s off the half hour, and dropping the fraction already turns
  // 00:30:00 into 00:29:59.
  Frames(1);
  EXPECT_EQ(c.label->GetText(), "Come back in 00:29:59 to more Withdrawal");
}

TEST_F(TimeServicesTest, TheFrameClockEndingTheWaitIsConfirmedByTheWorldClock) {
  Start();
  MakeTimeManger();
  CashOut c = MakeCashOut(0, 0, 2);
  ASSERT_TRUE(Settle());
  c.manager->rewardClicked();
  ASSERT_TRUE(PumpUntil([&] { return c.manager->TimerIsReady(); }));

  // Two seconds of frames pass but the world clock stands still: the wait goes on.
  eng::LogCapture log;
  // 200 frames are over three seconds, enough for the two-second wait to run out; the bound stops
  // the loop if the line never comes.
  for (int i = 0; i < 200 && !log.Contains("==> Validating time to make sure no speed hack!"); ++i) engine().RunFrame();
  ASSERT_TRUE(log.Contains("==> Validating time to make sure no speed hack!"));
  EXPECT_TRUE(c.manager->Checking());
  ASSERT_TRUE(PumpUntil([&] { return !c.manager->Checking(); }));
  EXPECT_FALSE(c.button->Interactable());
  EXPECT_FALSE(c.manager->TimerComplete());
  // No world time has passed since the cash-out, so the check restores the full wait and the fill
  // returns to 1.
  EXPECT_NEAR(c.fill->_fillAmount, 1.0f, 1e-6);

  // Once the world clock has moved on too, the next confirmation enables the button.
  clock->AdvanceSeconds(2);
  // Checking is false at this point, so the test first waits for the next check to begin;
  // otherwise the wait below would end at once.
  for (int i = 0; i < 200 && !c.manager->Checking(); ++i) engine().RunFrame();
  ASSERT_TRUE(PumpUntil([&] { return !c.manager->Checking(); }));
  EXPECT_TRUE(c.button->Interactable());
  EXPECT_TRUE(c.manager->TimerComplete());
  EXPECT_EQ(c.label->GetText(), "*You can withdraw 200 sats in a day.");
}

TEST_F(TimeServicesTest, AFailedReadNeverEnablesTheButton) {
  // A stored time against the zero date-time: "error with date".
  Store("10:00:00", kMarch5);
  Start(0, /*offline=*/true);
  eng::LogCapture log;
  MakeTimeManger();
  CashOut c = MakeCashOut(1, 0, 0);
  // The stored key 20250305 is larger than 10101, the key of the zero date-time, so the stored day
  // seems to lie in the future and the button stays off.
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("error with date"); }));
  EXPECT_FALSE(c.button->Interactable());

  // A fresh cash-out without any world time keeps waiting for one rather than storing a time.
  c.manager->rewardClicked();
  ASSERT_TRUE(PumpUntil([&] { return !c.manager->Checking(); }));
  // The placeholder is still there because no world time came to replace it.
  EXPECT_EQ(eng::KeyValueStore::Instance().GetString("CashOutTime"), "Standby");
  EXPECT_FALSE(c.button->Interactable());
}

TEST_F(TimeServicesTest, RemainingTimeTextShowsDaysOnceThereIsAWholeDay) {
  Start();
  CashOut c = MakeCashOut(1, 0, 0);
  // 90,061,000 ms is one day, one hour, one minute and one second. From a whole day on the three
  // fields are days, hours and minutes, so the second is dropped. Below that they are hours,
  // minutes and seconds, and a negative rest reads as zero.
  struct Case {
    double ms;
    const char* text;
  };
  for (const Case& k : {Case{90'061'000, "01:01:01"}, Case{3'723'000, "01:02:03"}, Case{86'399'999, "23:59:59"},
                        Case{0, "00:00:00"}, Case{-400, "00:00:00"}}) {
    EXPECT_EQ(c.manager->GetRemainingTime(k.ms), k.text) << k.ms;
    // Timeformat gives back the text that the last GetRemainingTime call produced.
    EXPECT_EQ(c.manager->Timeformat(), k.text);
  }
  eng::LogCapture log;
  c.manager->claimReward(3);
  EXPECT_TRUE(log.Contains("YOU EARN 3 REWARDS"));
}

// The day countdown runs on a device clock of its own, hours behind the world's.
class DayCheckerTest : public TimeServicesTest {
 protected:
  void SetUp() override {
    TimeServicesTest::SetUp();
    // Installed after the base set-up; the base TearDown takes it away again.
    DeviceClock::SetCurrent(&dayClock);
  }
  DayChecker& MakeDayChecker() {
    text = &scene().CreateObject("RemainingTime").AddComponent<eng::Text>();
    eng::SceneObject& o = scene().CreateObject("DayChecker");
    o.SetActive(false);
    auto& d = o.AddComponent<DayChecker>();
    d.remainingTimeText = text;
    o.SetActive(true);
    return d;
  }
  int64_t deviceMs = kMarch5At10Utc - 2 * 3600 * 1000;  // the device says 08:00
  eng::Text* text = nullptr;
  // The clock reads deviceMs at each call, so a test moves the device time by changing that field.
  TestDeviceClock dayClock{[this] { return deviceMs; }};
};

TEST_F(DayCheckerTest, ADayCountdownRunsOnTheWorldClockAndEndsOnce) {
  Start();
  DayChecker& d = MakeDayChecker();
  engine().RunFrame();
  ASSERT_TRUE(PumpUntil([&] { return !d.Checking(); }));
  EXPECT_EQ(text->GetText(), "*You can Cash Out once in a day.");
  // The offset is world time minus device time, 10:00 - 08:00. The countdown adds it to the device
  // clock to follow the world.
  EXPECT_EQ(d.timeOffsetMs, 2 * 3600 * 1000);
  EXPECT_FALSE(d.StartNow);

  // The target is one day after the present world time, 10:00 on the next day, not 08:00 as the
  // device clock would give. StartNow turns true only when another check has finished.
  d.SetTime();
  auto& store = eng::KeyValueStore::Instance();
  EXPECT_EQ(store.GetString("TargetDate"), "03/06/2025 10:00:00");
  EXPECT_EQ(store.GetInt("TimeStartNow"), 1);
  ASSERT_TRUE(PumpUntil([&] { return !d.Checking(); }));
  EXPECT_TRUE(d.StartNow);
  deviceMs += 1000;
  engine().RunFrame();
  EXPECT_EQ(text->GetText(), "Next day in: 23:59:59");

  // Together with the second above this makes 23:59:59 of the 24 hours, leaving exactly one
  // second.
  deviceMs += (23 * 3600 + 59 * 60 + 58) * 1000;
  engine().RunFrame();
  EXPECT_EQ(text->GetText(), "Next day in: 00:00:01");
  eng::LogCapture log;
  deviceMs += 1000;
  // The first of these frames reaches the target; the other two show that the end is not announced
  // again.
  Frames(3);
  int overLines = 0;
  for (const auto& line : log.Lines()) overLines += line.text == "The day is over!" ? 1 : 0;
  EXPECT_EQ(overLines, 1);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("TimeStartNow", -1), 0);
  EXPECT_EQ(text->GetText(), "Next day in: 00:00:01");  // the text keeps its last value
  d.ClearRemainingTimeText();
  EXPECT_EQ(text->GetText(), "");
}

TEST_F(DayCheckerTest, ARestartResumesTheStoredCountdownOnTheDeviceClockWhenTheWorldIsUnreachable) {
  auto& store = eng::KeyValueStore::Instance();
  // These are the two keys that SetTime writes, so the checker starts as if after a restart.
  store.SetString("TargetDate", "03/05/2025 12:00:00");
  store.SetInt("TimeStartNow", 1);
  Start(0, /*offline=*/true);
  eng::LogCapture log;
  DayChecker& d = MakeDayChecker();
  engine().RunFrame();
  // The stored countdown resumes only after the world-time read has been answered, even when the
  // answer is a failure.
  ASSERT_TRUE(PumpUntil([&] { return d.StartNow; }));
  EXPECT_TRUE(log.Contains("Failed to synchronize time with the server"));
  EXPECT_EQ(d.timeOffsetMs, 0);
  engine().RunFrame();
  // With no offset the device's own 08:00 counts, four hours before the stored noon.
  EXPECT_EQ(text->GetText(), "Next day in: 04:00:00");
}

TEST_F(DayCheckerTest, ASavedCooldownTellsWhetherItsTimeHasComeFiveTimesASecond) {
  // No online services: this cooldown runs on the device clock alone.
  SaveableAssetLong saved;
  saved._path = "GiftTime";
  const TimeManger::DateTime before = TimeManger::ToDeviceTime(deviceMs - 30'000);  // started 30 s ago
  // The asset holds the moment the cooldown started, in ticks, not the moment it ends.
  saved.Saveable().Value = DatetimeEvent::ToTicks(before);
  eng::Text& label = scene().CreateObject("CooldownText").AddComponent<eng::Text>();
  eng::SceneObject& o = scene().CreateObject("Gift");
  o.SetActive(false);
  auto& e = o.AddComponent<DatetimeEvent>();
  e._cooldown = 90;
  e._timeText = &label;
  e._saveAsset = eng::AssetRef<SaveableAssetLong>(&saved);
  int notTime = 0, reached = 0;
  e.OnNotTime.Subscribe([&] { ++notTime; });
  e.OnTimeReached.Subscribe([&] { ++reached; });
  o.SetActive(true);
  engine().RunFrame();
  // 90 s of cooldown less the 30 s already gone.
  EXPECT_EQ(label.GetText(), "01:00");
  EXPECT_EQ(notTime, 1);

  // Ticks come every 0.2 s of frames: a bit over half a second of frames gives two.
  deviceMs += 61'000;
  // 33 frames are 0.55 s, so ticks fall at 0.2 and 0.4 s. Both find 91 s gone out of 90, and each
  // raises OnTimeReached again.
  Frames(33);
  EXPECT_EQ(reached, 2);
  EXPECT_EQ(label.GetText(), "00:01");  // past due, shown without a sign
  EXPECT_EQ(notTime, 1);

  e.Restart();
  // Restart makes the present device time the new start, which brings back the full 90 s.
  EXPECT_EQ(saved.Value(), DatetimeEvent::ToTicks(TimeManger::ToDeviceTime(deviceMs)));
  Frames(12);
  EXPECT_EQ(label.GetText(), "01:30");
  // A lower bound, because the number of ticks depends on where in the 0.2 s interval the restart
  // fell.
  EXPECT_GE(notTime, 2);
  EXPECT_EQ(DatetimeEvent::FromTicks(DatetimeEvent::ToTicks(before)), before);
}

}  // namespace
}  // namespace online_test
