// The share button and the invite rewards: shares a text with the store link (the system share
// sheet on a phone, the clipboard on the desktop) and opens the reward locks whose invite
// threshold the stored "TotalInvited" reaches.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class ShareManager final : public eng::Component {
 public:
  std::vector<eng::ObjectRef<eng::SceneObject>> Locks;
  std::vector<int32_t> RewardSats;  // invite threshold per lock
  eng::ObjectRef<eng::Text> TotalInvitedTxt;
  int32_t currentTarget = 0;
  std::string productName = "Keepfall";
  std::string storeDetailsUrl = "https://play.google.com/store/apps/details";
  std::string packageId = "com.keepfall.game";
  ENG_FIELDS(Locks, RewardSats, TotalInvitedTxt, currentTarget, productName, storeDetailsUrl, packageId)

  void UpdateStatus();
  void ShareBtn();
  void ShareTextAndURL(const std::string& text, const std::string& url);

  void Start() override { UpdateStatus(); }
};
