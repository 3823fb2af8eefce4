// The advertising manager: interstitials (on pause, on leaving a run) and rewarded videos
// (revive) through two networks, the first ("AdMob") and the second ("vendor"), with a
// configured priority and one fallback to the other network. On the desktop both are
// simulated networks (engine/platform) whose ads run as a timed full-screen panel.
// One per process: the first stays and survives scene loads; later copies remove themselves.
//
// The reward of a finished rewarded video is chosen by the code stored under "Reward" when it
// was requested: 1 revives the hero (RewardHandlers::revive, heard by the game-over
// screen); other codes run the action stored with AdsManager.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/platform/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <string>

class admanager final : public eng::Component {
 public:
  // The simulated network's tuning, as authored.
  struct NetworkSettings {
    float fillRate = 1;
    float failRate = 0;
    float loadSeconds = 0.5f;
    float showSeconds = 5;
    int32_t seed = 1;
    ENG_FIELDS(fillRate, failRate, loadSeconds, showSeconds, seed)
  };

  static admanager* instance() { return _instance; }

  bool AdmobPriorityInter = true;
  bool VendorPriorityInter = false;
  bool AdmobPriorityRewarded = false;
  bool VendorPriorityRewarded = true;
  std::string AppID = "ca-app-pub-3940256099942544~3347511713";
  std::string bannerAdId1 = "ca-app-pub-3940256099942544/6300978111";
  std::string InterstitialAdID = "ca-app-pub-3940256099942544/1033173712";
  std::string rewarded_Ad_ID = "ca-app-pub-3940256099942544/5224354917";
  std::string VendorAdId = "keepfall-vendor";
  std::string adIdInter = "Interstitial_Android";
  std::string adIdReward = "Rewarded_Android";
  bool vendorTestMode = true;
  NetworkSettings admobNetwork;
  NetworkSettings vendorNetwork;
  // The full-screen panel shown while an ad runs, its countdown and its close button (skip).
  eng::ObjectRef<eng::SceneObject> adPanel;
  eng::ObjectRef<eng::Text> adTimeText;
  eng::ObjectRef<eng::Button> adCloseButton;
  // Banner placeholders by position; shown and hidden by the banner calls.
  eng::ObjectRef<eng::SceneObject> bannerBottom;
  eng::ObjectRef<eng::SceneObject> bannerTop;
  ENG_FIELDS(AdmobPriorityInter, VendorPriorityInter, AdmobPriorityRewarded, VendorPriorityRewarded, AppID, bannerAdId1,
             InterstitialAdID, rewarded_Ad_ID, VendorAdId, adIdInter, adIdReward, vendorTestMode, admobNetwork, vendorNetwork,
             adPanel, adTimeText, adCloseButton, bannerBottom, bannerTop)

  // State the networks report.
  bool vendorRewarded = false;
  bool VendorRewardedReady = false;
  bool VendorInterReady = false;

  void ShowGenericVideoAd();
  void ShowRewardedVideAdGeneric(int32_t i);
  void RequestInterstital();
  void RequestRewardVideo();
  void ShowAdmobInterstitialAd();
  void ShowVendorInterstitial();
  void ShowAdmobRewarded();
  void ShowVendorRewardedVideo();
  void OnRewardedFinished();
  void RequestBanner(bool top);
  void HideBanner(bool top);
  // The panel's close button: ends the running ad early.
  void SkipAd();

  bool AdmobInterstitialLoaded() const;
  bool AdmobRewardedLoaded() const;
  bool AdShowing() const;
  eng::SimulatedAdNetwork& Admob() { return *_admob; }
  eng::SimulatedAdNetwork& Vendor() { return *_vendor; }

  // Told when a rewarded video ends without its reward (skipped, failed, nothing to show).
  std::function<void()> onRewardedNotFinished;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static eng::SimulatedAdNetwork::Settings ToSettings(const NetworkSettings& s);
  void LoadVendor(const std::string& placement);
  void OnAdmobRewardedClosed(eng::SimulatedAdNetwork::ShowResult result);
  void OnVendorShown(const std::string& placement, eng::SimulatedAdNetwork::ShowResult result);
  void RewardNotEarned();
  void RefreshPanel();

  static inline admanager* _instance = nullptr;
  std::unique_ptr<eng::SimulatedAdNetwork> _admob;
  std::unique_ptr<eng::SimulatedAdNetwork> _vendor;
};
