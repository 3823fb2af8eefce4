// The satoshi cash-out cooldown: after a cash-out that reached the daily cap the button stays
// off until the configured cooldown has passed on the world clock, or the calendar day has
// changed. The cash-out's world time of day and date key are kept in the key-value store, so
// the wait survives restarts; every start re-checks them against the world clock (TimeManger).
//
// Stored under DataName: "" (idle), "Standby" (cash-out made, its time not taken yet) or the
// world time of day of the cash-out, "HH:mm:ss". Under DataName_2: its date key, yyyymmdd.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

class TimeCashOutMnager final : public eng::Component {
 public:
  static constexpr const char* kStandby = "Standby";
  static inline TimeCashOutMnager* instance = nullptr;

  eng::ObjectRef<eng::Text> timeLabel;      // status line
  eng::ObjectRef<eng::Button> timerButton;  // the cash-out button
  eng::ObjectRef<eng::Image> _progress;     // remaining cooldown as its fill, 1 = full
  int32_t hours = 24;
  int32_t minutes = 0;
  int32_t seconds = 0;
  std::string DataName = "CashOutTime";
  std::string DataName_2 = "CashOutDate";
  ENG_FIELDS(timeLabel, timerButton, _progress, hours, minutes, seconds, DataName, DataName_2)

  // After a cash-out that reached the daily cap: starts the cooldown.
  void rewardClicked();
  // Turns the button off and re-reads the world time, then updateTime().
  void CheckTime();
  void updateTime();
  void _configTimerSettings();
  void setProgressWhereWeLeftOff();
  // "HH:mm:ss" of `ms` milliseconds, or "dd:HH:mm" once it holds a whole day; kept in Timeformat.
  std::string GetRemainingTime(double ms);
  // The frame clock says the cooldown is over: confirm it against the world clock.
  void validateTime();
  void enableButton();
  void disableButton();
  void claimReward(int32_t x);

  // A check is waiting for the world time.
  bool Checking() const { return _checking; }
  bool TimerComplete() const { return _timerComplete; }
  bool TimerIsReady() const { return _timerIsReady; }
  int64_t RemainingMs() const { return _remainingTimeMs; }
  double TimerMs() const { return timer; }
  float Value() const { return _value; }
  const std::string& Timeformat() const { return _timeformat; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Routine CheckTimeRoutine();
  std::string Stored() const;
  void SetLabel(const std::string& text);
  void SetFill();

  bool _timerComplete = false;
  bool _timerIsReady = false;
  int64_t _startTimeMs = 0;      // the cash-out's time of day
  int64_t _endTimeMs = 0;        // the cooldown length
  int64_t _remainingTimeMs = 0;
  double timer = 0;              // milliseconds left, counted down per frame
  float _value = 1;
  std::string _timeformat;
  bool _checking = false;
  uint64_t _check = 0;           // the running check's routine
};
