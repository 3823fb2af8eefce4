/*
 * Shows interstitial and rewarded ads from two simulated networks, using one as the fallback when
 * the preferred one has nothing loaded. Awake creates the networks, Start requests the first ads,
 * and Update moves both forward and keeps the ad panel in step. A rewarded request leaves its
 * reward code in the key-value store; when the ad ends, OnRewardedFinished or RewardNotEarned
 * reads the code, resets it to 0 and tells the receiver. The first network is asked directly
 * whether an ad is ready, while the vendor side relies on flags set by its load callbacks.
 */
#include "online/admanager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "online/AdsManager.h"
#include "online/RewardHandlers.h"
#include "ui/UIManager.h"

#include <cmath>
#include <cstdio>

namespace {
using ShowResult = eng::SimulatedAdNetwork::ShowResult;
constexpr const char* kRewardKey = "Reward";
}  // namespace

eng::SimulatedAdNetwork::Settings admanager::ToSettings(const NetworkSettings& s) {
  eng::SimulatedAdNetwork::Settings out;
  out.fillRate = s.fillRate;
  out.failRate = s.failRate;
  out.loadSeconds = s.loadSeconds;
  out.showSeconds = s.showSeconds;
  out.seed = static_cast<uint32_t>(s.seed);
  return out;
}

void admanager::Awake() {
  // A duplicate returns before the networks exist, which is why Start, Update and OnDestroy check
  // _instance before doing anything.
  if (_instance && _instance != this) {
    eng::Destroy(Owner());
    return;
  }
  _instance = this;
  if (!GetTransform().Parent()) eng::DontDestroyOnLoad(Owner());
  Bravik::UI::UIManager::OnShowInterstitial.Subscribe(this, &admanager::ShowGenericVideoAd);
  _admob = std::make_unique<eng::SimulatedAdNetwork>("AdMob", ToSettings(admobNetwork));
  _vendor = std::make_unique<eng::SimulatedAdNetwork>("Vendor", ToSettings(vendorNetwork));
  if (adCloseButton) adCloseButton->OnClick.Subscribe(this, &admanager::SkipAd);
  RefreshPanel();
}

void admanager::Start() {
  if (_instance != this) return;
  // Initialising both networks: the simulated ones are ready at once, so the second network's
  // placements load now and the first network's interstitial and rewarded ad are requested.
  eng::Log::Info("Ads initialised (", vendorTestMode ? "test mode" : "live", ")");
  RequestInterstital();
  RequestRewardVideo();
  LoadVendor(adIdInter);
  LoadVendor(adIdReward);
}

void admanager::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  Bravik::UI::UIManager::OnShowInterstitial.UnsubscribeAll(this);
  if (adCloseButton) adCloseButton->OnClick.UnsubscribeAll(this);
}

void admanager::Update() {
  if (_instance != this) return;
  // Unscaled time keeps ads running while the game is paused with a time scale of 0.
  const float dt = eng::Time::UnscaledDeltaTime();
  _admob->Update(dt);
  _vendor->Update(dt);
  RefreshPanel();
}

bool admanager::AdShowing() const { return (_admob && _admob->Showing()) || (_vendor && _vendor->Showing()); }
bool admanager::AdmobInterstitialLoaded() const { return _admob && _admob->IsReady(InterstitialAdID); }
bool admanager::AdmobRewardedLoaded() const { return _admob && _admob->IsReady(rewarded_Ad_ID); }

void admanager::RefreshPanel() {
  const bool showing = AdShowing();
  // The panel is switched only when its state differs, as this runs every frame.
  if (adPanel && adPanel->ActiveSelf() != showing) adPanel->SetActive(showing);
  if (showing && adTimeText) {
    const float left = _admob->Showing() ? _admob->ShowRemaining() : _vendor->ShowRemaining();
    char text[32];
    // Rounded up, so 2.1 seconds left reads 3 and 0 appears only when no time remains.
    std::snprintf(text, sizeof text, "Ad ends in %d", static_cast<int>(std::ceil(left)));
    adTimeText->SetText(text);
  }
}

void admanager::SkipAd() {
  // The close button does not know which network is showing, so both are told to skip.
  _admob->Skip();
  _vendor->Skip();
  RefreshPanel();
}

// --- loading --------------------------------------------------------------------------------

void admanager::RequestInterstital() {
  _admob->Load(InterstitialAdID, [](bool filled) {
    if (filled) eng::Log::Info("Interstitial ad loaded");
    else eng::Log::Info("Interstitial ad failed to load");
  });
}

void admanager::RequestRewardVideo() {
  _admob->Load(rewarded_Ad_ID, [](bool filled) {
    if (filled) eng::Log::Info("Rewarded ad loaded");
    else eng::Log::Info("Rewarded ad failed to load");
  });
}

void admanager::LoadVendor(const std::string& placement) {
  eng::Ref<admanager> self(this);
  _vendor->Load(placement, [self, placement](bool filled) {
    if (!self) return;
    // Two separate tests, so one id used for both placements updates both flags.
    if (placement == self->adIdInter) self->VendorInterReady = filled;
    if (placement == self->adIdReward) self->VendorRewardedReady = filled;
    if (!filled) eng::Log::Info("Placement ", placement, " failed to load");
  });
}

// --- interstitials --------------------------------------------------------------------------

void admanager::ShowGenericVideoAd() {
  // The first network wins if both priorities are set, and with neither set nothing is shown. When
  // the preferred network is not ready, the other one is tried now and the preferred one is asked
  // to load for next time.
  if (AdmobPriorityInter) {
    if (AdmobInterstitialLoaded()) {
      ShowAdmobInterstitialAd();
    } else {
      ShowVendorInterstitial();
      RequestInterstital();
    }
  } else if (VendorPriorityInter) {
    if (VendorInterReady) {
      ShowVendorInterstitial();
    } else {
      ShowAdmobInterstitialAd();
      LoadVendor(adIdInter);
    }
  }
}

void admanager::ShowAdmobInterstitialAd() {
  if (!AdmobInterstitialLoaded()) {
    RequestInterstital();
    return;
  }
  eng::Ref<admanager> self(this);
  _admob->Show(InterstitialAdID, [self](ShowResult) {
    // Closing an interstitial asks for the next one.
    if (self) self->RequestInterstital();
  });
}

void admanager::ShowVendorInterstitial() {
  if (!VendorInterReady) {
    eng::Log::Info("Interstitial ad not ready at the moment! Please try again later!");
    LoadVendor(adIdInter);
    return;
  }
  // OnVendorShown handles both kinds of vendor ad and tells them apart by this flag alone.
  vendorRewarded = false;
  VendorInterReady = false;
  eng::Ref<admanager> self(this);
  // The callback keeps its own copy of the id, so the placement that was shown is the one reloaded
  // even if the field changes meanwhile.
  const std::string placement = adIdInter;
  if (!_vendor->Show(placement, [self, placement](ShowResult r) {
        if (self) self->OnVendorShown(placement, r);
      }))
    LoadVendor(placement);
}

// --- rewarded videos ------------------------------------------------------------------------

void admanager::ShowRewardedVideAdGeneric(int32_t i) {
  // Stored before any ad starts, because both outcomes look the code up there instead of receiving
  // it as an argument.
  eng::KeyValueStore::Instance().SetInt(kRewardKey, i);
  if (VendorPriorityRewarded) {
    if (VendorRewardedReady) {
      ShowVendorRewardedVideo();
    } else {
      ShowAdmobRewarded();
      LoadVendor(adIdReward);
    }
  } else if (AdmobPriorityRewarded) {
    if (AdmobRewardedLoaded()) {
      ShowAdmobRewarded();
    } else {
      ShowVendorRewardedVideo();
      RequestRewardVideo();
    }
  } else {
    // With no network chosen the request still has to be answered, which also resets the code just
    // stored.
    RewardNotEarned();
    return;
  }
  // Neither network took it (the fallback could not show either): the game goes on as it was.
  if (!AdShowing()) RewardNotEarned();
}

void admanager::ShowVendorRewardedVideo() {
  if (!VendorRewardedReady) {
    eng::Log::Info("Rewarded video is not ready at the moment! Please try again later!");
    LoadVendor(adIdReward);
    return;
  }
  vendorRewarded = true;
  VendorRewardedReady = false;
  eng::Ref<admanager> self(this);
  const std::string placement = adIdReward;
  if (!_vendor->Show(placement, [self, placement](ShowResult r) {
        if (self) self->OnVendorShown(placement, r);
      })) {
    // No ad started, so no result will arrive to clear the flag.
    vendorRewarded = false;
    LoadVendor(placement);
  }
}

void admanager::ShowAdmobRewarded() {
  if (!AdmobRewardedLoaded()) {
    eng::Log::Info("Rewarded Video ad not loaded");
    RequestRewardVideo();
    return;
  }
  eng::Ref<admanager> self(this);
  _admob->Show(rewarded_Ad_ID, [self](ShowResult r) {
    if (self) self->OnAdmobRewardedClosed(r);
  });
}

void admanager::OnAdmobRewardedClosed(ShowResult result) {
  // Only a completed ad pays out; whatever the result, the next ad is requested afterwards.
  if (result == ShowResult::Completed) OnRewardedFinished();
  else RewardNotEarned();
  RequestRewardVideo();
}

void admanager::OnVendorShown(const std::string& placement, ShowResult result) {
  if (result == ShowResult::Completed) {
    if (vendorRewarded) {
      vendorRewarded = false;
      OnRewardedFinished();
    }
  } else {
    // Remembered before the flag is reset, so that a skipped interstitial is not reported as a
    // lost reward.
    const bool wasRewarded = vendorRewarded;
    vendorRewarded = false;
    if (result == ShowResult::Skipped) eng::Log::Info("The ", placement, " did not finish due to skip.");
    else eng::Log::Info("The ", placement, " did not finish due to an Unknown error.");
    if (wasRewarded) RewardNotEarned();
  }
  LoadVendor(placement);
}

void admanager::OnRewardedFinished() {
  // Resumes a paused game before the reward is handed out; a scale other than 0 is left as it is.
  if (eng::Time::TimeScale() == 0) eng::Time::SetTimeScale(1);
  auto& store = eng::KeyValueStore::Instance();
  const int32_t code = store.GetInt(kRewardKey, 0);
  // Reset before the receiver runs, so one ad cannot pay twice and a new code stored by the
  // receiver is not wiped.
  store.SetInt(kRewardKey, 0);
  // Code 1 is a revive, 2 to 5 go to AdsManager, and other values, including the 0 of an empty
  // slot, give nothing.
  if (code == 1) {
    if (RewardHandlers::revive.HasSubscribers()) RewardHandlers::revive.Invoke();
    else eng::Log::Warning("A revive was earned but no game-over screen is open");
  } else if (code >= 2 && code <= 5) {
    AdsManager::reward();
  }
}

void admanager::RewardNotEarned() {
  auto& store = eng::KeyValueStore::Instance();
  const int32_t code = store.GetInt(kRewardKey, 0);
  store.SetInt(kRewardKey, 0);
  // A missed revive, code 1, does not reach AdsManager::fail; onRewardedNotFinished, if set, is
  // called whatever the code.
  if (code >= 2 && code <= 5) AdsManager::fail();
  if (onRewardedNotFinished) onRewardedNotFinished();
}

// --- banners --------------------------------------------------------------------------------

void admanager::RequestBanner(bool top) {
  // Either banner may be unassigned, in which case the call does nothing.
  const auto& banner = top ? bannerTop : bannerBottom;
  if (banner) banner->SetActive(true);
}

void admanager::HideBanner(bool top) {
  const auto& banner = top ? bannerTop : bannerBottom;
  if (banner) banner->SetActive(false);
}
