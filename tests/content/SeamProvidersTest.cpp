// The game's registration installs a provider for every seam the lower floors call up through,
// and the lower floors reach the higher ones through them.
#include "ShippedContent.h"
#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "core/Seams.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "fight/FightTypes.h"
#include "online/ManagerScripts.h"
#include "online/OnlineTypes.h"
#include "ui/GameUiTypes.h"

#include <gtest/gtest.h>

namespace {

using SeamProvidersTest = ShippedContent;

TEST_F(SeamProvidersTest, RegistrationInstallsEveryProviderTheGameNeeds) {
  struct Case {
    const char* seam;
    bool installed;
  };
  const Case cases[] = {
      {"run mode", dynamic_cast<OnlineRunMode*>(RunMode::Current()) != nullptr},
      {"character reviver", dynamic_cast<FightReviver*>(CharacterReviver::Current()) != nullptr},
      {"health bar factory", dynamic_cast<HudHealthbars*>(HealthbarFactory::Current()) != nullptr},
      {"rewarded advertisement", dynamic_cast<OnlineRewardedAds*>(RewardedAds::Current()) != nullptr},
      {"confirmation popup", dynamic_cast<MessagePrompt*>(ConfirmPrompt::Current()) != nullptr},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.installed) << c.seam;
}

TEST_F(SeamProvidersTest, ThePlayButtonsReachTheOnlineMenuHolderThroughTheInstalledRunMode) {
  eng::LogCapture quiet;  // no save manager, and no scene named "nowhere"
  scene().CreateObject("ManagerScripts").AddComponent<ManagerScripts>();
  SceneLoader& loader = scene().CreateObject("Play").AddComponent<SceneLoader>();
  loader._sceneName = "nowhere";
  scene().CreateObject("GameManager").AddComponent<GameManager>();
  eng::Engine::Instance().RunFrame();

  // A tournament run needs a signed-in game to issue it: here it asks, and nothing starts.
  loader.PlayTournament();
  EXPECT_FALSE(ManagerScripts::TournamentRun());
  EXPECT_TRUE(quiet.Contains("No tournament run can start here"));
  RunMode::Required()->SetTournamentRun(true);
  EXPECT_TRUE(ManagerScripts::TournamentRun());
  loader.PlayGame();
  EXPECT_FALSE(ManagerScripts::TournamentRun());
  EXPECT_FALSE(quiet.Contains("No run mode is installed"));
}

}  // namespace
