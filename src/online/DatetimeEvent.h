// A saved cooldown on the device clock: counts down from the last Restart() and, five times a
// second, tells its listeners whether the time has been reached. The start is kept in a
// saveable long (ticks of 100 ns since 1 January of year 1, device local time), written with
// the game's save.
#pragma once

#include "core/tools/Timer.h"
#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"
#include "online/TimeManger.h"
#include "progression/SaveableAsset.h"

#include <chrono>
#include <cstdint>

class DatetimeEvent final : public eng::Component {
 public:
  using DateTime = TimeManger::DateTime;

  int32_t _id = 0;
  double _cooldown = 60;  // seconds
  eng::ObjectRef<eng::Text> _timeText;
  eng::ActionList _notTime;
  eng::ActionList _timeReached;
  eng::AssetRef<SaveableAssetLong> _saveAsset;
  ENG_FIELDS(_id, _cooldown, _timeText, _notTime, _timeReached, _saveAsset)

  // Raised before the authored lists.
  eng::Event<> OnNotTime;
  eng::Event<> OnTimeReached;

  // The cooldown starts again from now.
  void Restart();

  // Cooldown left at the last tick (negative once reached).
  std::chrono::milliseconds Remaining() const { return _remaining; }
  // Ticks of 100 ns since 1 January of year 1, and back.
  static int64_t ToTicks(DateTime t);
  static DateTime FromTicks(int64_t ticks);

  void Start() override;
  void Update() override;

 private:
  void Tick();

  int64_t _lastTime = 0;
  DateTime _lastDateTime{};
  std::chrono::milliseconds _cooldownSpan{0};
  std::chrono::milliseconds _remaining{0};
  Bravik::Tools::Timer _updateRate{0.2f};
};
