// The advertising manager over two simulated networks: which network a rewarded video or an
// interstitial comes from (priority, fallback), and what a completed, skipped, failed or
// missing video grants.
#include "OnlineTestSupport.h"

#include "engine/core/Time.h"
#include "engine/platform/Share.h"
#include "online/AdsManager.h"
#include "online/NotificationsOFF.h"
#include "online/RewardHandlers.h"
#include "online/ShareManager.h"
#include "online/admanager.h"

namespace online_test {
namespace {

class AdsTest : public OnlineTest {
 protected:
  // The object is created inactive so that `configure` can set the fill rates before MakeLive
  // starts the manager, whose first loads already depend on them. An empty function leaves the
  // defaults.
  admanager& Ads(const std::function<void(admanager&)>& configure) {
    eng::SceneObject& object = scene().CreateObject("Ads", nullptr, false);
    auto& ads = object.AddComponent<admanager>();
    ads.admobNetwork.loadSeconds = ads.vendorNetwork.loadSeconds = 0.1f;
    ads.admobNetwork.showSeconds = ads.vendorNetwork.showSeconds = 1;
    ads.adPanel = &Panel("AdPanel");
    ads.adTimeText = &Panel("AdTime", &ads.adPanel->GetTransform(), true).AddComponent<eng::Text>();
    if (configure) configure(ads);
    scene().MakeLive(object);
    Frames(12);  // the start-up loads answer
    return ads;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().RunFrame();
  }
};

TEST_F(AdsTest, ARewardedVideoComesFromThePreferredNetworkOrTheOtherAndGrantsOnlyWhenItCompletes) {
  enum class From { Admob, Vendor, None };
  // A fill rate of 1 means the network has an ad to give and 0 means it has none; a fail rate of 1
  // makes the shown ad end in an error. An empty `log` means that no message is checked.
  struct Case {
    const char* what;
    bool vendorFirst, admobFirst;
    float vendorFill, admobFill, vendorFail;
    bool skip;
    From from;
    bool granted;
    const char* log;
  };
  const Case cases[] = {
      {"preferred network", true, false, 1, 1, 0, false, From::Vendor, true, ""},
      {"fallback to the other", true, false, 0, 1, 0, false, From::Admob, true, ""},
      {"admob preferred", false, true, 1, 1, 0, false, From::Admob, true, ""},
      {"admob preferred, empty", false, true, 1, 0, 0, false, From::Vendor, true, ""},
      {"nothing to show", true, false, 0, 0, 0, false, From::None, false, "Rewarded Video ad not loaded"},
      {"no priority", false, false, 1, 1, 0, false, From::None, false, ""},
      {"skipped", true, false, 1, 1, 0, true, From::Vendor, false, "did not finish due to skip."},
      {"failed", true, false, 1, 1, 1, false, From::Vendor, false, "did not finish due to an Unknown error."},
  };
  for (const Case& k : cases) {
    eng::LogCapture log;
    admanager& ads = Ads([&](admanager& a) {
      a.VendorPriorityRewarded = k.vendorFirst;
      a.AdmobPriorityRewarded = k.admobFirst;
      a.vendorNetwork.fillRate = k.vendorFill;
      a.admobNetwork.fillRate = k.admobFill;
      a.vendorNetwork.failRate = k.vendorFail;
    });
    // With the scale at 0 scaled time stands still, so the ad has to finish on unscaled time or
    // the 70 frames below would never end it.
    eng::Time::SetTimeScale(0);  // the game over pauses the game
    int granted = 0, refused = 0;
    // Exactly one of the two callbacks must run, also when no ad could be shown, so that the
    // caller is not left waiting.
    AdsManager::ShowRewardedAd([&] { ++granted; }, [&] { ++refused; });
    // Read before any frame runs: the choice of network is made within the call itself.
    const From from = ads.Vendor().Showing() ? From::Vendor : ads.Admob().Showing() ? From::Admob : From::None;
    EXPECT_EQ(from, k.from) << k.what;
    if (from != From::None) {
      Frames(1);
      EXPECT_EQ(ads.adPanel->ActiveSelf(), k.vendorFail == 0) << k.what << ": the panel shows while the ad runs";
    }
    // An ad that is skipped ends without a grant, although it came from a network that had one to
    // show.
    if (k.skip) ads.SkipAd();
    Frames(70);
    EXPECT_FALSE(ads.AdShowing()) << k.what;
    EXPECT_FALSE(ads.adPanel->ActiveSelf()) << k.what;
    EXPECT_EQ(granted, k.granted ? 1 : 0) << k.what;
    EXPECT_EQ(refused, k.granted ? 0 : 1) << k.what;
    EXPECT_EQ(eng::Time::TimeScale(), k.granted ? 1.0f : 0.0f) << k.what << ": only a granted reward resumes the game";
    // The default of -1 tells a stored 0 from a missing key: the pending reward code has to be
    // written back to 0 whatever the outcome.
    EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("Reward", -1), 0) << k.what;
    if (*k.log) {
      EXPECT_TRUE(log.Contains(k.log)) << k.what;
    }
    if (from == From::Vendor) {
      // The reload takes 0.1 s after the ad ends, so at this point it may be under way or already
      // done; either is accepted.
      EXPECT_TRUE(ads.Vendor().IsLoading(ads.adIdReward) || ads.VendorRewardedReady) << k.what << ": a finished placement loads again";
    }
    // The next case builds its own manager, and the static ShowRewardedAd call does not say which
    // one it means, so the old one goes first.
    engine().DestroyImmediate(ads.Owner());
    eng::Time::SetTimeScale(1);
  }
}

TEST_F(AdsTest, RewardCodeOneRevivesThroughTheGameOverScreensHandler) {
  admanager& ads = Ads({});
  int revived = 0;
  const auto token = RewardHandlers::revive.Subscribe([&] { ++revived; });
  // The code is stored under "Reward" while the video runs. When the video completes, code 1
  // raises the revive event and the key returns to 0, so the same reward cannot be granted twice.
  ads.ShowRewardedVideAdGeneric(1);
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("Reward"), 1);
  Frames(70);
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("Reward", -1), 0);
  // The handler refers to a local counter and the event is static, so it is removed before the
  // test returns.
  RewardHandlers::revive.Unsubscribe(token);
}

TEST_F(AdsTest, InterstitialsFollowTheirPriorityAndFallBackOnce) {
  struct Case {
    bool admobFirst, vendorFirst;
    float admobFill, vendorFill;
    bool admob, vendor;
  };
  // In the second row admob comes first but has no ad, so the vendor network shows one; the third
  // row is the same the other way round. In the last row both have ads, but with neither preferred
  // nothing is shown.
  const Case cases[] = {{true, false, 1, 1, true, false}, {true, false, 0, 1, false, true}, {false, true, 1, 0, true, false},
                        {false, true, 1, 1, false, true}, {false, false, 1, 1, false, false}};
  for (const Case& k : cases) {
    admanager& ads = Ads([&](admanager& a) {
      a.AdmobPriorityInter = k.admobFirst;
      a.VendorPriorityInter = k.vendorFirst;
      a.admobNetwork.fillRate = k.admobFill;
      a.vendorNetwork.fillRate = k.vendorFill;
    });
    ads.ShowGenericVideoAd();
    EXPECT_EQ(ads.Admob().Showing(), k.admob) << k.admobFirst << k.admobFill << k.vendorFill;
    EXPECT_EQ(ads.Vendor().Showing(), k.vendor) << k.admobFirst << k.admobFill << k.vendorFill;
    Frames(70);
    EXPECT_FALSE(ads.AdShowing());
    engine().DestroyImmediate(ads.Owner());
  }
}

TEST_F(AdsTest, ShareSendsTheTextWithTheStoreLinkAndInvitesOpenTheirLocks) {
  std::string shared;
  // The replacement records the text in a local variable and reports success, so nothing leaves
  // the test. It is taken out again at the end because the sharer is shared by the whole program.
  eng::Share::SetSharer([&](const std::string& text) {
    shared = text;
    return true;
  });
  eng::SceneObject& object = scene().CreateObject("Share", nullptr, false);
  auto& share = object.AddComponent<ShareManager>();
  share.packageId = "com.keepfall.game";
  // The locks start out active, so an inactive one was opened by the manager.
  for (const char* name : {"Lock5", "Lock10", "Lock20"}) share.Locks.emplace_back(&Panel(name, nullptr, true));
  share.RewardSats = {5, 10, 20};
  share.TotalInvitedTxt = &Panel("Invited", nullptr, true).AddComponent<eng::Text>();
  // A lock opens once the invited total reaches its threshold. With 12 the locks for 5 and 10
  // open, and the first threshold not yet reached, 20, becomes the target.
  eng::KeyValueStore::Instance().SetInt("TotalInvited", 12);
  scene().MakeLive(object);
  engine().RunFrame();
  EXPECT_EQ(share.TotalInvitedTxt->GetText(), "12");
  EXPECT_FALSE(share.Locks[0]->ActiveSelf());
  EXPECT_FALSE(share.Locks[1]->ActiveSelf());
  EXPECT_TRUE(share.Locks[2]->ActiveSelf());
  EXPECT_EQ(share.currentTarget, 20);
  eng::KeyValueStore::Instance().SetInt("TotalInvited", 25);
  share.UpdateStatus();
  EXPECT_EQ(share.currentTarget, 20) << "every lock open: the target stays the last threshold";

  share.ShareBtn();
  EXPECT_EQ(shared, "Hello, This is Keepfall\n\nhttps://play.google.com/store/apps/details?id=com.keepfall.game");
  eng::Share::SetSharer(nullptr);
}

TEST_F(AdsTest, TheNotificationSwitchStoresTheChoiceAndShowsIt) {
  eng::SceneObject& object = scene().CreateObject("Notifications", nullptr, false);
  auto& n = object.AddComponent<NotificationsOFF>();
  n.offPanel = &Panel("Off");
  n.onPanel = &Panel("On");
  n.iconImage = &Panel("Icon", nullptr, true).AddComponent<eng::Image>();
  n.onSprite._texture = "builtin:circle";
  n.offSprite._texture = "builtin:ring";
  scene().MakeLive(object);
  // ShowPanel offers the opposite of the stored choice, and with nothing stored notifications
  // count as off. Both panels start hidden, so the visible one was opened by this call.
  n.ShowPanel();
  EXPECT_TRUE(n.onPanel->ActiveSelf()) << "off by default: the panel that turns them on";
  engine().RunFrame();
  EXPECT_EQ(n.iconImage->GetSprite()._texture, "builtin:ring");
  n.NotificationsTurnedON();
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("firebase"), 1);
  // The icon follows the stored value in the frame update, so a frame must run before it is
  // checked.
  engine().RunFrame();
  EXPECT_EQ(n.iconImage->GetSprite()._texture, "builtin:circle");
  n.ShowPanel();
  EXPECT_TRUE(n.offPanel->ActiveSelf());
  n.NotificationsTurnedOff();
  // The default of -1 shows that the choice to turn them off is really stored as 0 and not just
  // removed.
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("firebase", -1), 0);
}

}  // namespace
}  // namespace online_test
