// The upgrades screen as the run snapshot sees it: an upgrade bought during a run is announced
// with its id. The screen registers itself while it lives (Current() is null otherwise).
#pragma once

#include "engine/core/Event.h"

#include <cstdint>

class UpgradesScreenLink {
 public:
  static UpgradesScreenLink* Current() { return _current; }
  static void SetCurrent(UpgradesScreenLink* screen) { _current = screen; }
  static void ClearCurrent(const UpgradesScreenLink* screen) {
    if (_current == screen) _current = nullptr;
  }

  eng::Event<int32_t> OnPurchaseUpgrade;

 protected:
  ~UpgradesScreenLink() = default;

 private:
  static inline UpgradesScreenLink* _current = nullptr;
};
