/*
 * Runs a countdown to a saved target date on the device clock corrected by world time. Check reads
 * the world time, stores its offset from the device clock, then loads the target and the running
 * flag from the key-value store. While StartNow is set, each Update either shows the time left or
 * ends the countdown through DayOver. SetTime begins a new countdown by saving a target and
 * starting Check again, which is where StartNow becomes true.
 */
#include "online/DayChecker.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "online/WorldTimeWait.h"

#include <chrono>
#include <cstdio>

using namespace std::chrono;

bool DayChecker::ParseGeneral(const std::string& text, DateTime& out) {
  unsigned mo = 0, d = 0;
  int y = 0, h = -1, mi = -1, s = -1;
  char tail = 0;
  // The final %c catches leftovers: a text ending in "09:05:00" fills six fields and passes, while
  // "09:05:00 PM" fills seven and fails.
  if (std::sscanf(text.c_str(), "%2u/%2u/%4d %2d:%2d:%2d%c", &mo, &d, &y, &h, &mi, &s, &tail) != 6) return false;
  const year_month_day date{year{y}, month{mo}, day{d}};
  if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  out = DateTime{local_days{date}.time_since_epoch()} + hours{h} + minutes{mi} + seconds{s};
  return true;
}

DayChecker::DateTime DayChecker::GetSynchronizedTime() const { return TimeManger::ToDeviceTime(TimeManger::DeviceNowMs() + timeOffsetMs); }

void DayChecker::Start() {
  _check = StartRoutine(Check(true));
}

void DayChecker::CheckAgain() {
  // Stops the earlier check so that two cannot overlap and both write the offset and target.
  if (_check) StopRoutine(_check);
  _check = StartRoutine(Check(false));
}

eng::Routine DayChecker::Check(bool atSceneStart) {
  _checking = true;
  WorldTimeWait read;
  co_await read;
  _checking = false;
  const eng::WorldTime& t = read.Result();
  if (t.ok) {
    // World time 10000 against device time 7000 gives 3000, which GetSynchronizedTime adds to
    // later device readings.
    timeOffsetMs = t.unixMs - TimeManger::DeviceNowMs();
  } else {
    // The device clock alone, until a read succeeds.
    eng::Log::Warning("Failed to synchronize time with the server");
  }
  auto& store = eng::KeyValueStore::Instance();
  if (store.HasKey(kTargetDateKey)) {
    DateTime parsed;
    if (ParseGeneral(store.GetString(kTargetDateKey), parsed)) targetDate = parsed;
  }
  if (store.GetInt(kStartNowKey, 0) == 1) {
    StartNow = true;
  } else if (atSceneStart && remainingTimeText) {
    remainingTimeText->SetText("*You can Cash Out once in a day.");
  }
}

void DayChecker::SetTime() {
  targetDate = GetSynchronizedTime() + milliseconds{static_cast<int64_t>(static_cast<double>(dayDurationInSeconds) * 1000.0)};
  SaveTargetDate();
}

void DayChecker::SaveTargetDate() {
  auto& store = eng::KeyValueStore::Instance();
  store.SetString(kTargetDateKey, TimeManger::FormatGeneral(targetDate));
  store.SetInt(kStartNowKey, 1);
  store.Save();
  // Must follow the writes above, because the check reads both keys back from the store.
  CheckAgain();
}

void DayChecker::Update() {
  if (StartNow) CheckDay();
}

void DayChecker::CheckDay() {
  const DateTime now = GetSynchronizedTime();
  if (now >= targetDate) {
    DayOver();
  } else {
    DisplayRemainingTime(duration_cast<milliseconds>(targetDate - now));
  }
}

void DayChecker::DayOver() {
  eng::Log::Info("The day is over!");
  auto& store = eng::KeyValueStore::Instance();
  // Clears the saved flag so that a later check does not resume the finished countdown.
  store.SetInt(kStartNowKey, 0);
  store.Save();
  // Once is enough: the countdown stops here rather than ending again every frame.
  StartNow = false;
}

void DayChecker::DisplayRemainingTime(milliseconds span) {
  if (!remainingTimeText) return;
  // Whole days are dropped, so 25 hours left shows as 01:00:00 and exactly 24 hours as 00:00:00.
  const hh_mm_ss<milliseconds> parts{span % days{1}};
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(parts.hours().count()),
                static_cast<int>(parts.minutes().count()), static_cast<int>(parts.seconds().count()));
  remainingTimeText->SetText(std::string("Next day in: ") + buffer);
}

void DayChecker::ClearRemainingTimeText() {
  if (remainingTimeText) remainingTimeText->SetText("");
}
