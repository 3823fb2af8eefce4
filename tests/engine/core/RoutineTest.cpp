/*
 * Checks when coroutines started on a component run, wait, resume and stop. Each routine appends
 * markers to a log owned by the test, and Frames advances the clock by 1/60 s a frame. The log
 * must outlive the routine, since the routine holds just a pointer to it.
 */
#include "support/EngineFixture.h"

#include <vector>

namespace eng::test {
namespace {

struct Host : Component {};

// Logs 1 before its wait and 2 after it, so the log shows which side of the wait was reached.
Routine Record(std::vector<int>* log, float seconds) {
  log->push_back(1);
  co_await WaitForSeconds(seconds);
  log->push_back(2);
}

Routine RecordRealtime(std::vector<int>* log, float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  log->push_back(9);
}

class Routines : public EngineTest {
 protected:
  // Creates the component on first use, so tests that need no host leave the scene without one.
  Host& host() {
    if (!_host) _host = &scene().CreateObject("host").AddComponent<Host>();
    return *_host;
  }
  Host* _host = nullptr;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenResumeAfterScaledTime) {
  std::vector<int> log;
  host().StartRoutine(Record(&log, 0.5f));
  EXPECT_EQ(log, (std::vector<int>{1}));
  Frames(29);  // 0.483 s
  EXPECT_EQ(log.size(), 1u);
  Frames(2);
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsButNotRealtimeWaits) {
  std::vector<int> log;
  host().StartRoutine(Record(&log, 0.1f));
  host().StartRoutine(RecordRealtime(&log, 0.1f));
  Time::SetTimeScale(0);
  // One second of real time passes while scaled time stands still, so the realtime wait of 0.1 s
  // ends and the scaled one does not.
  Frames(60);
  EXPECT_EQ(log, (std::vector<int>{1, 9}));
  Time::SetTimeScale(1);
  // 7 frames give 0.117 s of scaled time, past the 0.1 s that is still owed in full.
  Frames(7);
  EXPECT_EQ(log, (std::vector<int>{1, 9, 2}));
}

TEST_F(Routines, TimeScaleZeroStopsFixedSteps) {
  struct Stepper : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  Stepper& s = scene().CreateObject("s").AddComponent<Stepper>();
  Frames(60);
  EXPECT_EQ(s.steps, 50);  // one second of 0.02 s steps
  Time::SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(s.steps, 50);
}

TEST_F(Routines, StopWhenTheOwnerIsDisabledOrDestroyed) {
  std::vector<int> log;
  host().StartRoutine(Record(&log, 0.1f));
  host().SetEnabled(false);
  Frames(30);
  EXPECT_EQ(log, (std::vector<int>{1}));
  EXPECT_EQ(engine().RoutineCount(), 0u);

  // Enabling the host again does not revive the stopped routine; the second 1 in the final log
  // comes from the new one.
  host().SetEnabled(true);
  host().StartRoutine(Record(&log, 0.1f));
  // The host goes at the end of the next frame, after 0.017 s, well before the 0.1 s wait could
  // finish.
  Destroy(host().Owner());
  Frames(30);
  EXPECT_EQ(log, (std::vector<int>{1, 1}));
}

Routine EndOfFrameThenNext(std::vector<std::string>* log) {
  co_await WaitForEndOfFrame();
  log->push_back("end");
  co_await NextFrame();
  log->push_back("next");
}

TEST_F(Routines, EndOfFrameRunsAfterLateUpdateAndNextFrameWaitsAFrame) {
  struct Late : Component {
    std::vector<std::string>* log;
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;
  scene().CreateObject("l").AddComponent<Late>().log = &log;
  // Lets the Late component start and run once beforehand, so the log compared below begins with
  // an ordinary frame.
  Frames(1);
  log.clear();
  host().StartRoutine(EndOfFrameThenNext(&log));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end"}));
  Frames(1);
  // In the second frame "next" comes before "late": a NextFrame wait resumes ahead of LateUpdate.
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end", "next", "late"}));
}

Routine Child(std::vector<int>* log) {
  co_await NextFrame();
  log->push_back(20);
}

Routine Parent(std::vector<int>* log, bool* flag) {
  co_await WaitUntil([flag] { return *flag; });
  log->push_back(10);
  // The parent stays suspended until the child has finished, which puts 20 between 10 and 30.
  co_await Child(log);
  log->push_back(30);
}

TEST_F(Routines, WaitUntilAndAwaitingAChildRoutine) {
  std::vector<int> log;
  bool flag = false;
  host().StartRoutine(Parent(&log, &flag));
  Frames(3);
  EXPECT_TRUE(log.empty());
  flag = true;
  Frames(4);
  EXPECT_EQ(log, (std::vector<int>{10, 20, 30}));
}

}  // namespace
}  // namespace eng::test
