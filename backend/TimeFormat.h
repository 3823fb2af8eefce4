// UTC calendar helpers: ISO-8601 text, day keys and the reset boundaries of statistics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kfb::timefmt {

constexpr int64_t kDayMs = 86'400'000;

// "2024-05-06T12:34:56.789Z"
std::string IsoUtc(int64_t ms);
// The same instant shown at a UTC offset: "2024-05-06T14:34:56.789+02:00".
std::string IsoWithOffset(int64_t ms, int offsetMinutes);
// yyyymmdd of the UTC date, so later days give larger keys.
int32_t DayKey(int64_t ms);
// Start of the UTC day holding ms.
int64_t StartOfDay(int64_t ms);

enum class ResetInterval { Never, Hour, Day, Week, Month };
std::optional<ResetInterval> ParseInterval(std::string_view name);
const char* IntervalName(ResetInterval interval);
// First boundary strictly after ms (hours, 00:00 UTC, Monday 00:00 UTC, the 1st 00:00 UTC);
// none for Never.
std::optional<int64_t> NextBoundary(ResetInterval interval, int64_t ms);

// Milliseconds since the epoch of a UTC civil date and time.
int64_t FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace kfb::timefmt
