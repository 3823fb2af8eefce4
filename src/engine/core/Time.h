// Frame and fixed-step time. The engine's frame loop writes it; everything else reads it.
// DeltaTime() is the scaled time of the current frame, or the fixed step while fixed updates
// run. A time scale of 0 stops scaled time and fixed steps but not unscaled time.
#pragma once

#include <cstdint>

namespace eng {

// Where frame times come from: the wall clock in the window build, a simulated clock with a
// fixed frame time in headless runs so that a whole run is reproducible.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary start; called once per frame.
  virtual double Now() = 0;
  // Waits until Now() reaches `t` (the wall clock sleeps; a simulated clock jumps).
  virtual void WaitUntil(double t) = 0;
};

class WallClock final : public Clock {
 public:
  WallClock();
  double Now() override;
  void WaitUntil(double t) override;

 private:
  double _origin;
};

class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(double frameSeconds = 1.0 / 60.0) : _frame(frameSeconds) {}
  // Each frame advances by the frame time.
  double Now() override { return _now += _frame; }
  // Frame pacing means nothing to simulated time.
  void WaitUntil(double) override {}
  void SetFrameTime(double seconds) { _frame = seconds; }

 private:
  double _now = 0;
  double _frame;
};

class Time {
 public:
  static float DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
  static float FixedDeltaTime() { return _fixedDeltaTime; }
  static float TimeScale() { return _timeScale; }
  // Scaled seconds since start (advances by fixed steps while they run).
  static double Elapsed() { return _inFixedStep ? _fixedTime : _time; }
  static double UnscaledElapsed() { return _unscaledTime; }
  static int64_t FrameCount() { return _frameCount; }
  static int TargetFrameRate() { return _targetFrameRate; }
  static bool InFixedStep() { return _inFixedStep; }

  static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  static void SetFixedDeltaTime(float seconds) { _fixedDeltaTime = seconds; }
  // -1 runs as fast as possible (window builds honour it; simulated clocks ignore it).
  static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  // The longest frame the game advances by; longer stalls are cut to this.
  static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

  // Back to start-up values (tests and scene-free runs).
  static void Reset();

 private:
  friend class Engine;
  static inline float _deltaTime = 0;
  static inline float _unscaledDeltaTime = 0;
  static inline float _fixedDeltaTime = 0.02f;
  static inline float _timeScale = 1;
  static inline double _time = 0;
  static inline double _fixedTime = 0;
  static inline double _unscaledTime = 0;
  static inline int64_t _frameCount = 0;
  static inline int _targetFrameRate = -1;
  static inline bool _inFixedStep = false;
};

}  // namespace eng
