/*
 * Holds one pair of outcome actions at a time; a new request replaces the pair, and either outcome
 * clears both.
 */
#include "online/AdsManager.h"

#include "online/admanager.h"

#include <utility>

void AdsManager::ShowRewardedAd(Action success, Action fail) {
  _success = std::move(success);
  _fail = std::move(fail);
  admanager* ads = admanager::instance();
  if (!ads) {
    AdsManager::fail();
    return;
  }
  ads->ShowRewardedVideAdGeneric(2);
}

void AdsManager::reward() {
  Action action = std::move(_success);
  // Cleared before the action runs, so it can request another video without losing the new
  // actions.
  _success = nullptr;
  _fail = nullptr;
  if (action) action();
}

void AdsManager::fail() {
  Action action = std::move(_fail);
  _success = nullptr;
  _fail = nullptr;
  if (action) action();
}
