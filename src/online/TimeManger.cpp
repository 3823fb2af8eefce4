/*
 * Keeps the last world time read as a wall-clock value in the device's zone, with date and time
 * texts derived from it. Awake builds the texts from the zero date-time, so they are filled before
 * Start launches the first read. Each read goes through Fetch, which changes serverTime only on
 * success and then calls RebuildTexts. The cash-out timer awaits getMyTime and afterwards uses
 * these texts and the date key.
 */
#include "online/TimeManger.h"

#include "core/Seams.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "online/OnlineServices.h"
#include "online/WorldTimeWait.h"

#include <time.h>

#include <cstdio>

namespace {

using namespace std::chrono;

std::string TwoDigits(int v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", v);
  return buffer;
}

// Reads one world time into `self`; a routine of its own so that it notices when the reader is gone.
eng::Routine Fetch(eng::Ref<TimeManger> self) {
  WorldTimeWait read;
  co_await read;
  TimeManger* manager = self.Get();
  // The component may have been destroyed while the read was pending, so nothing of it is touched
  // before this test.
  if (!manager) co_return;
  const eng::WorldTime& t = read.Result();
  if (t.ok) {
    manager->serverTime = TimeManger::ToDeviceTime(t.unixMs);
  } else if (const OnlineServices* services = OnlineServices::Instance(); services && services->Offline()) {
    // Playing offline was the player's choice: no read was sent, nothing went wrong.
    eng::Log::Info("Failed to synchronize time with the server");
  } else {
    eng::Log::Warning("Failed to synchronize time with the server");
  }
  manager->RebuildTexts();
}

}  // namespace

TimeManger::DateTime TimeManger::ZeroDateTime() { return DateTime{local_days{year{1} / January / 1}.time_since_epoch()}; }

int64_t TimeManger::DeviceNowMs() {
  if (const DeviceClock* clock = DeviceClock::Current()) return clock->NowMs();
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TimeManger::DateTime TimeManger::ToDeviceTime(int64_t unixMs) {
  // Division truncates towards zero, so negative remainders step one second down: -1 ms belongs to
  // second -1, not 0.
  const time_t seconds = static_cast<time_t>(unixMs / 1000 - (unixMs % 1000 < 0 ? 1 : 0));
  struct tm local {};
  long offsetSeconds = 0;
  // The offset is the one in force at that instant, which covers daylight saving; if the
  // conversion fails it stays 0 and the result is UTC.
  if (localtime_r(&seconds, &local)) offsetSeconds = local.tm_gmtoff;
  return DateTime{milliseconds{unixMs + static_cast<int64_t>(offsetSeconds) * 1000}};
}

std::string TimeManger::FormatGeneral(DateTime t) {
  // floor and not a truncating cast: dates before 1970 count negative, and the time of day must
  // still come out between 0 and 24 hours.
  const auto day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{t - day};
  char yearText[16];
  std::snprintf(yearText, sizeof yearText, "%04d", static_cast<int>(date.year()));
  return TwoDigits(static_cast<int>(static_cast<unsigned>(date.month()))) + "/" +
         TwoDigits(static_cast<int>(static_cast<unsigned>(date.day()))) + "/" + yearText + " " +
         TwoDigits(static_cast<int>(clock.hours().count())) + ":" + TwoDigits(static_cast<int>(clock.minutes().count())) + ":" +
         TwoDigits(static_cast<int>(clock.seconds().count()));
}

int32_t TimeManger::DateKey(const std::string& monthDayYear) {
  unsigned m = 0, d = 0;
  int y = 0;
  char tail = 0;
  // The %c makes trailing text count as a fourth field, which is refused. "03/07/2025" gives
  // 20250307.
  if (std::sscanf(monthDayYear.c_str(), "%2u/%2u/%4d%c", &m, &d, &y, &tail) != 3) return -1;
  const year_month_day date{year{y}, month{m}, day{d}};
  // Refuses impossible days such as 02/30, which the scan alone lets through.
  if (!date.ok() || y < 1) return -1;
  return y * 10000 + static_cast<int32_t>(m) * 100 + static_cast<int32_t>(d);
}

void TimeManger::Awake() {
  if (!sharedInstance) sharedInstance = this;
  RebuildTexts();
}

void TimeManger::Start() {
  eng::Log::Info("TimeManager script is Ready.");
  StartRoutine(getMyTime());
}

void TimeManger::OnDestroy() {
  if (sharedInstance == this) sharedInstance = nullptr;
}

eng::Routine TimeManger::getMyTime() { return Fetch(eng::Ref<TimeManger>(this)); }

std::string TimeManger::getCurrentTimeNow() {
  // Copied before the refresh starts, so the caller gets the earlier reading and not the one being
  // requested.
  std::string held = _currentTime;
  StartRoutine(getMyTime());
  return held;
}

int32_t TimeManger::getCurrentDateNow() const { return DateKey(_currentDate); }

void TimeManger::RebuildTexts() {
  _timeData = FormatGeneral(serverTime);
  // FormatGeneral puts exactly one blank between date and time, so the search succeeds.
  const size_t blank = _timeData.find(' ');
  _currentDate = _timeData.substr(0, blank);
  _currentTime = _timeData.substr(blank + 1);
}
