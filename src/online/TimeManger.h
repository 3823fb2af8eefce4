// The shared world-time reader: asks the world-time service for the current time, so that a
// changed device clock cannot shorten the cash-out wait. One per scene; the first created is
// sharedInstance. Reads run as routines of this component; callers may co_await them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <chrono>
#include <cstdint>
#include <string>

class TimeManger final : public eng::Component {
 public:
  using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

  // The zero date-time (1 January of year 1, midnight): what serverTime holds until a read succeeds.
  static DateTime ZeroDateTime();
  static inline TimeManger* sharedInstance = nullptr;

  // The last world time read, in the device's time zone.
  DateTime serverTime = ZeroDateTime();

  // Reads the world time. On failure the previous serverTime stays; either way the text forms
  // below are rebuilt from serverTime.
  eng::Routine getMyTime();
  // The time of day held now (HH:mm:ss); starts a refresh for later callers.
  std::string getCurrentTimeNow();
  // The date held now as yyyymmdd, so that a later day gives a larger key.
  int32_t getCurrentDateNow() const;

  const std::string& TimeData() const { return _timeData; }
  const std::string& CurrentDate() const { return _currentDate; }
  const std::string& CurrentTime() const { return _currentTime; }
  // True once a read has succeeded.
  bool HasServerTime() const { return serverTime != ZeroDateTime(); }

  // "MM/dd/yyyy HH:mm:ss" (24-hour), the general date-time form.
  static std::string FormatGeneral(DateTime t);
  // The device clock as Unix milliseconds: the installed DeviceClock (tests), else the system clock.
  static int64_t DeviceNowMs();
  // The instant `unixMs` as the device's wall-clock time (its time zone, daylight saving included).
  static DateTime ToDeviceTime(int64_t unixMs);
  // yyyymmdd of "MM/dd/yyyy"; -1 when the text is not such a date.
  static int32_t DateKey(const std::string& monthDayYear);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Rebuilds the text forms from serverTime.
  void RebuildTexts();

 private:

  std::string _timeData;
  std::string _currentDate;
  std::string _currentTime;
};
