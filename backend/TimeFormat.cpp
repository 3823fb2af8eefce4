/*
 * Converts between epoch milliseconds and UTC calendar fields with integer arithmetic alone, so no
 * time zone setting of the machine plays a part. An instant is first cut to a day number by
 * FloorDiv, then CivilFromDays turns that into year, month and day for the text, day keys and
 * month boundaries. DaysFromCivil goes the other way, for FromCivil and the month boundary.
 * Nothing here keeps state, so the functions may be called in any order.
 */
#include "TimeFormat.h"

#include <cstdio>

namespace kfb::timefmt {
namespace {

// Howard Hinnant's civil-date algorithms, valid for the whole proleptic Gregorian range.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months 10 and 11 of the year before, which puts the leap day
  // last. For 2024-02-29 y becomes 2023 and doy is 337 + 29 - 1 = 365, the last day of that
  // shifted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int64_t year;
  unsigned month, day;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the shift of DaysFromCivil: January and February belong to the next calendar year.
  return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Rounds down where plain division rounds towards zero. One millisecond before the epoch must fall
// on day -1, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string Format(int64_t ms, const char* zone) {
  const int64_t days = FloorDiv(ms, kDayMs);
  // Because days was rounded down, this is 0 to 86'399'999 even before 1970: ms = -1 gives
  // 23:59:59.999 on 1969-12-31.
  const int64_t inDay = ms - days * kDayMs;
  const Civil c = CivilFromDays(days);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lld%s",
                static_cast<long long>(c.year), c.month, c.day,
                static_cast<long long>(inDay / 3'600'000), static_cast<long long>(inDay / 60'000 % 60),
                static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000), zone);
  return buf;
}

}  // namespace

std::string IsoUtc(int64_t ms) { return Format(ms, "Z"); }

std::string IsoWithOffset(int64_t ms, int offsetMinutes) {
  char zone[16];
  // The sign is printed apart from the digits, so -90 minutes reads "-01:30" and not a minus in
  // both fields.
  const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
  return Format(ms + int64_t{offsetMinutes} * 60'000, zone);
}

int32_t DayKey(int64_t ms) {
  const Civil c = CivilFromDays(FloorDiv(ms, kDayMs));
  return static_cast<int32_t>(c.year * 10000 + c.month * 100 + c.day);
}

int64_t StartOfDay(int64_t ms) { return FloorDiv(ms, kDayMs) * kDayMs; }

std::optional<ResetInterval> ParseInterval(std::string_view name) {
  if (name == "Never") return ResetInterval::Never;
  if (name == "Hour") return ResetInterval::Hour;
  if (name == "Day") return ResetInterval::Day;
  if (name == "Week") return ResetInterval::Week;
  if (name == "Month") return ResetInterval::Month;
  return std::nullopt;
}

const char* IntervalName(ResetInterval interval) {
  switch (interval) {
    case ResetInterval::Never: return "Never";
    case ResetInterval::Hour: return "Hour";
    case ResetInterval::Day: return "Day";
    case ResetInterval::Week: return "Week";
    case ResetInterval::Month: return "Month";
  }
  return "Never";
}

std::optional<int64_t> NextBoundary(ResetInterval interval, int64_t ms) {
  switch (interval) {
    case ResetInterval::Never: return std::nullopt;
    // Adding one after rounding down makes the boundary strictly later: an instant exactly on the
    // hour gets the following hour.
    case ResetInterval::Hour: return (FloorDiv(ms, 3'600'000) + 1) * 3'600'000;
    case ResetInterval::Day: return (FloorDiv(ms, kDayMs) + 1) * kDayMs;
    case ResetInterval::Week: {
      const int64_t days = FloorDiv(ms, kDayMs);
      // 1970-01-01 was a Thursday; Monday is 3 days earlier in that week.
      const int64_t weekday = ((days + 3) % 7 + 7) % 7;  // 0 = Monday
      // Day 0, a Thursday, has weekday 3 and gives day 4, Monday 5 January 1970; day 4 itself
      // gives day 11.
      return (days - weekday + 7) * kDayMs;
    }
    case ResetInterval::Month: {
      const Civil c = CivilFromDays(FloorDiv(ms, kDayMs));
      const int64_t year = c.month == 12 ? c.year + 1 : c.year;
      const unsigned month = c.month == 12 ? 1 : c.month + 1;
      return DaysFromCivil(year, month, 1) * kDayMs;
    }
  }
  return std::nullopt;
}

// The month must be 1 to 12. A day past the month's end runs on into the next: 30 February 2023
// gives 2 March.
int64_t FromCivil(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kDayMs +
         (int64_t{hour} * 3600 + minute * 60 + second) * 1000;
}

}  // namespace kfb::timefmt
