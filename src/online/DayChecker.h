// The countdown to the next cash-out day: after a cash-out SetTime() starts a day-long
// countdown on the device clock corrected by the world clock (timeOffset), so that moving the
// device clock does not end it early. The target survives restarts in the key-value store:
// "TargetDate" (general date-time form) and "TimeStartNow" (1 while a countdown runs).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "online/TimeManger.h"

#include <cstdint>
#include <string>

class DayChecker final : public eng::Component {
 public:
  using DateTime = TimeManger::DateTime;
  static constexpr const char* kTargetDateKey = "TargetDate";
  static constexpr const char* kStartNowKey = "TimeStartNow";

  float dayDurationInSeconds = 86400;
  eng::ObjectRef<eng::Text> remainingTimeText;
  ENG_FIELDS(dayDurationInSeconds, remainingTimeText)

  DateTime targetDate{};
  int64_t timeOffsetMs = 0;  // world time minus device time
  bool StartNow = false;

  // Starts a day countdown from now.
  void SetTime();
  // Device time corrected by the world clock, in the device's zone.
  DateTime GetSynchronizedTime() const;
  void SaveTargetDate();
  // Re-reads the world clock and the stored countdown.
  void CheckAgain();
  void CheckDay();
  void DayOver();
  void DisplayRemainingTime(std::chrono::milliseconds span);
  void ClearRemainingTimeText();

  // A check is waiting for the world time.
  bool Checking() const { return _checking; }
  // "MM/dd/yyyy HH:mm:ss" back to a date-time; false when the text is not one.
  static bool ParseGeneral(const std::string& text, DateTime& out);

  void Start() override;
  void Update() override;

 private:
  eng::Routine Check(bool atSceneStart);

  bool _checking = false;
  uint64_t _check = 0;
};
