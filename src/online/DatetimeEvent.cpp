/*
 * Measures the time since a saved start against the cooldown and raises one of two event pairs at
 * each tick. Start loads the saved ticks and ticks at once; Update repeats this at the timer's
 * rate. Restart replaces the start in memory and in the asset, then asks for a save, and the next
 * tick picks it up.
 */
#include "online/DatetimeEvent.h"

#include "engine/core/Time.h"
#include "progression/SaveManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace std::chrono;

// Works in whole milliseconds of 10,000 ticks, so one second is 10,000,000 ticks and anything
// finer is cut off.
int64_t DatetimeEvent::ToTicks(DateTime t) {
  return duration_cast<milliseconds>(t - TimeManger::ZeroDateTime()).count() * 10'000;
}

DatetimeEvent::DateTime DatetimeEvent::FromTicks(int64_t ticks) { return TimeManger::ZeroDateTime() + milliseconds{ticks / 10'000}; }

void DatetimeEvent::Start() {
  // Without an asset, the start lies at the zero date, so an ordinary cooldown counts as already
  // over.
  _lastTime = _saveAsset ? _saveAsset->Value() : 0;
  _lastDateTime = FromTicks(_lastTime);
  _cooldownSpan = milliseconds{static_cast<int64_t>(_cooldown * 1000.0)};
  _updateRate.Reset();
  Tick();
}

void DatetimeEvent::Update() {
  if (_updateRate.Tick(eng::Time::DeltaTime(), true)) Tick();
}

void DatetimeEvent::Tick() {
  const DateTime now = TimeManger::ToDeviceTime(TimeManger::DeviceNowMs());
  _remaining = _cooldownSpan - duration_cast<milliseconds>(now - _lastDateTime);
  if (_timeText) {
    // Minutes and seconds of the span, without its sign.
    const int64_t total = std::llabs(static_cast<long long>(_remaining.count())) / 1000;
    char buffer[32];
    // Whole hours are dropped: 3,725 seconds left show as "02:05".
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    _timeText->SetText(buffer);
  }
  if (_remaining <= milliseconds{0}) {
    OnTimeReached.Invoke();
    _timeReached.Invoke();
  } else {
    OnNotTime.Invoke();
    _notTime.Invoke();
  }
}

void DatetimeEvent::Restart() {
  _lastDateTime = TimeManger::ToDeviceTime(TimeManger::DeviceNowMs());
  _lastTime = ToTicks(_lastDateTime);
  if (_saveAsset) _saveAsset->Saveable().Value = _lastTime;
  if (SaveManager* save = SaveManager::Instance()) save->Save(false);
}
