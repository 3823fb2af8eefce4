/*
 * Runs the cash-out button's cooldown as a small state machine over the stored time and date.
 * Start and rewardClicked lead into CheckTime, whose routine turns the button off, waits for
 * TimeManger and lets updateTime choose between taking the cash-out's time, freeing the button and
 * resuming the wait. _configTimerSettings then sets the fields that Update counts down each frame.
 * When the fill runs out, validateTime goes back through CheckTime, so the world clock and not the
 * frame clock decides.
 */
#include "online/TimeCashOutMnager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "online/TimeManger.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerDay = 24 * 3600 * kMsPerSecond;

// "HH:mm:ss" as milliseconds into the day; -1 when it is not such a time.
int64_t ParseTimeOfDay(const std::string& text) {
  int h = -1, m = -1, s = -1;
  char tail = 0;
  // The extra %c catches trailing text: "13:45:10" fills three fields and passes, while
  // "13:45:10x" fills four and is refused. For 13:45:10 the result is 49510 seconds, or 49510000
  // ms.
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3) return -1;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
  return ((h * 60 + m) * 60 + s) * kMsPerSecond;
}

}  // namespace

void TimeCashOutMnager::Start() {
  instance = this;
  // With nothing stored no cash-out is pending, so the button opens without asking for the world
  // time.
  if (Stored().empty()) {
    eng::Log::Info("==> Enableing button");
    enableButton();
  } else {
    disableButton();
    CheckTime();
  }
}

void TimeCashOutMnager::OnDestroy() {
  // An instance that has since been replaced must not clear its successor's pointer.
  if (instance == this) instance = nullptr;
}

std::string TimeCashOutMnager::Stored() const { return eng::KeyValueStore::Instance().GetString(DataName); }

void TimeCashOutMnager::SetLabel(const std::string& text) {
  if (timeLabel) timeLabel->SetText(text);
}

void TimeCashOutMnager::SetFill() {
  if (_progress) _progress->SetFillAmount(_value);
}

void TimeCashOutMnager::enableButton() {
  if (timerButton) timerButton->SetInteractable(true);
  SetLabel("*You can withdraw 200 sats in a day.");
}

void TimeCashOutMnager::disableButton() {
  if (timerButton) timerButton->SetInteractable(false);
  SetLabel("Statas: Not ready");
}

void TimeCashOutMnager::rewardClicked() {
  auto& store = eng::KeyValueStore::Instance();
  // The marker is saved before the world time is asked for, so a restart in between still finds a
  // cash-out pending and Start checks it again.
  store.SetString(DataName, kStandby);
  store.Save();
  CheckTime();
}

void TimeCashOutMnager::CheckTime() {
  // A new check replaces one still waiting for its reply.
  if (_check) StopRoutine(_check);
  // A stopped routine never reaches its own reset of this flag, so it is cleared here.
  _checking = false;
  _check = StartRoutine(CheckTimeRoutine());
}

eng::Routine TimeCashOutMnager::CheckTimeRoutine() {
  disableButton();
  SetLabel("Checking the time");
  TimeManger* clock = TimeManger::sharedInstance;
  if (!clock) {
    eng::Log::Error("No TimeManger in the scene: the cash-out cooldown cannot be checked");
    co_return;
  }
  _checking = true;
  co_await clock->getMyTime();
  _checking = false;
  // Runs after a failed read too, since getMyTime then completes with the previous serverTime.
  updateTime();
}

void TimeCashOutMnager::updateTime() {
  TimeManger* clock = TimeManger::sharedInstance;
  if (!clock) return;
  auto& store = eng::KeyValueStore::Instance();
  const std::string stored = Stored();
  if (stored == kStandby) {
    // Without any world time the cash-out's time would be the zero date-time, which a later
    // check would read as a passed day; keep waiting for a real time instead.
    if (!clock->HasServerTime()) {
      eng::Log::Warning("No world time yet: the cash-out time is taken at the next check");
      return;
    }
    // Time and date come from the same reading, as TimeManger rebuilds both texts together.
    store.SetString(DataName, clock->CurrentTime());
    store.SetInt(DataName_2, clock->getCurrentDateNow());
    store.Save();
    _configTimerSettings();
    return;
  }
  if (stored.empty()) {
    _configTimerSettings();
    return;
  }
  const int32_t storedDay = store.GetInt(DataName_2, 0);
  const int32_t today = clock->getCurrentDateNow();
  if (storedDay < today) {
    eng::Log::Info("Day has passed");
    // A later calendar day frees the button at once, whatever part of the configured cooldown is
    // left.
    enableButton();
  } else if (storedDay > today) {
    // Before a successful read today's key is 10101 (year 1), so a stored real date lands here and
    // the button stays off as CheckTimeRoutine left it.
    eng::Log::Info("error with date");
  } else {
    _configTimerSettings();
  }
}

// Derives the countdown from two times of day. With a 24 hour cooldown, a cash-out at 10:00:00 and
// a clock at 16:00:00, elapsed is 21600000 ms, the rest 64800000 ms and the fill 0.75.
void TimeCashOutMnager::_configTimerSettings() {
  TimeManger* clock = TimeManger::sharedInstance;
  const std::string stored = Stored();
  _startTimeMs = ParseTimeOfDay(stored);
  const int64_t now = clock ? ParseTimeOfDay(clock->CurrentTime()) : -1;
  // A damaged stored time counts as a cash-out made now: the full wait, never a skipped one.
  if (_startTimeMs < 0) {
    if (!stored.empty()) eng::Log::Warning("Stored cash-out time \"", stored, "\" is not a time of day; the cooldown starts again");
    _startTimeMs = now < 0 ? 0 : now;
  }
  _endTimeMs = ((static_cast<int64_t>(hours) * 60 + minutes) * 60 + seconds) * kMsPerSecond;
  // Without a readable clock no time counts as elapsed.
  const int64_t elapsed = (now < 0 ? _startTimeMs : now) - _startTimeMs;
  _remainingTimeMs = _endTimeMs - elapsed;
  timer = static_cast<double>(_remainingTimeMs);
  setProgressWhereWeLeftOff();
  if (elapsed >= _endTimeMs) {
    _timerComplete = true;
    enableButton();
  } else {
    _timerComplete = false;
    disableButton();
    _timerIsReady = true;
  }
}

void TimeCashOutMnager::setProgressWhereWeLeftOff() {
  const double share = _endTimeMs > 0 ? static_cast<double>(_remainingTimeMs) / static_cast<double>(_endTimeMs) : 0.0;
  // A cooldown long over shows an empty fill, not a negative one.
  _value = static_cast<float>(share < 0 ? 0 : share);
  SetFill();
}

void TimeCashOutMnager::Update() {
  // The length test also guards the division below; a cooldown of zero never counts down.
  if (!_timerIsReady || _timerComplete || _endTimeMs <= 0 || Stored().empty()) return;
  const float dt = eng::Time::DeltaTime();
  _value -= static_cast<float>(dt / (static_cast<double>(_endTimeMs) / kMsPerSecond));
  SetFill();
  timer -= static_cast<double>(dt) * 1000.0;
  SetLabel("Come back in " + GetRemainingTime(timer) + " to more Withdrawal");
  if (_value <= 0) {
    validateTime();
    // Stops the countdown so that the check is not started again on each frame;
    // _configTimerSettings clears the flag when time is left.
    _timerComplete = true;
  }
}

// 3725000 ms gives "01:02:05". From one whole day on the seconds are dropped: 90000000 ms, or 25
// hours, gives "01:01:00".
std::string TimeCashOutMnager::GetRemainingTime(double ms) {
  // A countdown shows no negative time on the frame it runs out.
  const int64_t total = ms > 0 ? static_cast<int64_t>(ms) : 0;
  const int64_t d = total / kMsPerDay;
  const int64_t h = total / (3600 * kMsPerSecond) % 24;
  const int64_t m = total / (60 * kMsPerSecond) % 60;
  const int64_t s = total / kMsPerSecond % 60;
  char buffer[48];
  if (d == 0)
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
  else
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(d), static_cast<long long>(h),
                  static_cast<long long>(m));
  _timeformat = buffer;
  return _timeformat;
}

void TimeCashOutMnager::validateTime() {
  eng::Log::Info("==> Validating time to make sure no speed hack!");
  CheckTime();
}

void TimeCashOutMnager::claimReward(int32_t x) { eng::Log::Info("YOU EARN ", x, " REWARDS"); }
