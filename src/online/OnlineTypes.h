// Registers the online layer's component and asset types by name (called once by the app); and
// the online side's providers of the core's run-mode and rewarded-advert seams.
#pragma once

#include "core/Seams.h"

void RegisterOnlineTypes();

// The run mode as the online menu holder (ManagerScripts) keeps it: without a live holder every
// run is a normal one and leaving ends nothing.
class OnlineRunMode final : public RunMode {
 public:
  bool TournamentRun() const override;
  void SetTournamentRun(bool on) override;
  // Through PlayfabGameController::StartTournamentRun; there is none without a tournament recorder.
  void StartTournamentRun(const std::string& scene) override;
  // Ends the holder, which otherwise outlives the scene loads of a run.
  void LeaveRun() override;
};

// Rewarded videos through AdsManager; a refused or failed video grants nothing.
class OnlineRewardedAds final : public RewardedAds {
 public:
  void ShowRewarded(std::function<void()> onSuccess) override;
};
