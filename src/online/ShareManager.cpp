/*
 * Compares the stored invite count with the thresholds to open locks and pick the next target, and
 * builds the store link that the share button sends out.
 */
#include "online/ShareManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Share.h"
#include "engine/storage/KeyValueStore.h"

void ShareManager::UpdateStatus() {
  const int32_t invited = eng::KeyValueStore::Instance().GetInt("TotalInvited", 0);
  if (TotalInvitedTxt) TotalInvitedTxt->SetText(std::to_string(invited));
  // With thresholds 1, 5 and 10 and 6 invites, the first two locks open and currentTarget becomes
  // 5, then 10. The pass ends with the shorter list.
  for (size_t i = 0; i < Locks.size() && i < RewardSats.size(); ++i) {
    if (invited < RewardSats[i]) continue;
    if (Locks[i]) Locks[i]->SetActive(false);
    // Once the last lock is open there is no next threshold: the target stays the last one.
    currentTarget = i + 1 < RewardSats.size() ? RewardSats[i + 1] : RewardSats[i];
  }
  if (currentTarget == 0) currentTarget = 1;
}

void ShareManager::ShareBtn() {
  ShareTextAndURL("Hello, This is " + productName, storeDetailsUrl + "?id=" + packageId);
}

void ShareManager::ShareTextAndURL(const std::string& text, const std::string& url) {
  eng::Log::Info(text, " ", url);
  eng::Share::ShareText(text + "\n\n" + url);
}
