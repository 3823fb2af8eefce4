// A static hook for rewarded videos that grant something else than a revive (the main menu,
// chests, the statue shop): the caller stores its success and fail actions, the video runs
// with reward code 2, and the advertising manager calls reward() or fail() when it ends.
#pragma once

#include <functional>
#include <string>

class AdsManager {
 public:
  using Action = std::function<void()>;
  static inline std::string _rewardVideoName = "rewardedVideo";

  // Stores the actions and asks the advertising manager for a rewarded video; without one the
  // fail action runs at once.
  static void ShowRewardedAd(Action success, Action fail);
  // Runs the stored success action once.
  static void reward();
  // Runs the stored fail action once.
  static void fail();
  static bool Pending() { return static_cast<bool>(_success) || static_cast<bool>(_fail); }

 private:
  static inline Action _success;
  static inline Action _fail;
};
