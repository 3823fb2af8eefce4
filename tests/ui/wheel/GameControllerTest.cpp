// The fortune wheel: pieces made from the template, the spin's landing on the drawn piece, the
// chance draw, and a reward paid once per win.
#include "core/GameManager.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "progression/PlayerStats.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"
#include "support/TempDataDir.h"
#include "ui/wheel/GameController.h"
#include "ui/wheel/PieceObject.h"
#include "ui/wheel/WheelTypes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace FortuneWheel;

// Sets up a game manager, a temporary data directory and a piece template, then lets tests force a
// chosen piece by seeding the random generator. Payments are checked in two ways: by the player's
// gold against its starting amount, and by the list filled from the wheel's paid event.
class WheelTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dir.MakeCurrent());
    eng::RegisterUiTypes();
    RegisterWheelUiTypes();
    GameManager::ForgetPlayerData();
    {
      eng::LogCapture quiet;  // no save manager in these scenes
      eng::SceneObject& game = scene().CreateObject("GameManager", nullptr, false);
      game.AddComponent<GameManager>();
      scene().MakeLive(game);
    }
    // Read once the game manager is live. Wins are measured as a difference, so the tests do not
    // depend on how much gold a new player has.
    startGold = Gold();
    // The amount and icon fields name child objects of the piece, so these names must match the
    // children below.
    content.Write("piece.json", R"({"name": "Piece", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "PieceObject", "backgroundImage": "", "rewardAmount": "Amount", "rewardIcon": "Icon"}],
      "children": [{"name": "Amount", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})");
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
    eng::KeyValueStore::Instance().Save();
  }

  // Pieces paying 10, 20, ... 80 gold, piece 3 paying nothing.
  GameController& MakeWheel(const std::function<void(GameController&)>& configure = {}) {
    // The wheel makes its pieces when it goes live, so the list is filled and `configure` is run
    // before that. Later changes to the list do not rebuild the pieces.
    eng::SceneObject& o = scene().CreateObject("Wheel", nullptr, false);
    o.AddComponent<eng::RectTransform>();
    auto& wheel = o.AddComponent<GameController>();
    wheel.wheelParent = &scene().CreateObject("Rotor", &o.GetTransform());
    wheel.wheelParent->AddComponent<eng::RectTransform>();
    wheel.piecePrefab = eng::TemplateRef(eng::Assets::LoadTemplate("piece.json"));
    wheel.popupPanel = &scene().CreateObject("Popup", &o.GetTransform());
    wheel.popupPanel->SetActive(false);
    wheel.turnButton = &scene().CreateObject("Turn", &o.GetTransform()).AddComponent<eng::Button>();
    wheel.rewardTextPopup = &scene().CreateObject("PopupAmount", &o.GetTransform()).AddComponent<eng::Text>();
    for (int i = 0; i < 8; ++i) {
      PieceFeatures p;
      p.rewardCategory = RewardEnum::Gold;
      p.rewardAmount = i == 3 ? 0 : 10 * (i + 1);
      wheel.PiecesOfWheel.push_back(p);
    }
    if (configure) configure(wheel);
    scene().MakeLive(o);
    // Records each payment, so a test can tell one payment of 50 from several that add up to it.
    wheel.OnRewardPaid.Subscribe([this](int32_t index, RewardEnum, int32_t amount) { paid.push_back({index, amount}); });
    return wheel;
  }
  // Runs frames until the spin and its 0.1 s popup delay are over.
  void FinishSpin(GameController& wheel) {
    // The cap of 400 frames, over six seconds, turns a wheel that does not stop into a failed
    // check instead of an endless test. Ten more frames are about 0.17 s, enough for the popup
    // delay.
    for (int frame = 0; frame < 400 && wheel.Spinning(); ++frame) Frames(1);
    Frames(10);
  }
  // A seed whose spin draws `index` uniformly (the spin draws easing, turns, then the piece).
  static uint32_t SeedDrawing(int32_t index) {
    // Repeats the spin's draws with the same bounds and in the same order; the first two matter
    // only because they advance the generator. Upper bounds are exclusive, so an index outside 0
    // to 7 would search for ever. The search itself uses up numbers, so callers must seed again
    // with the result before spinning.
    for (uint32_t seed = 1;; ++seed) {
      eng::Random::Seed(seed);
      eng::Random::Range(0, 3);
      eng::Random::Range(5, 8);
      if (eng::Random::Range(0, 8) == index) return seed;
    }
  }
  // Gives -1 while there is no player data, so it cannot be mistaken for an empty purse.
  static int Gold() { return GameManager::PlayerData() ? GameManager::PlayerData()->Gold() : -1; }
  int Won() const { return Gold() - startGold; }

  eng::test::TempContent content;
  eng::test::TempDataDir dir{"kf-wheel"};
  std::vector<std::pair<int32_t, int32_t>> paid;
  int startGold = 0;
};

TEST_F(WheelTest, EightPiecesAreMadeTurnedByAnEighthEachAndShowTheirRewards) {
  const eng::Sprite coin{"builtin:circle"};
  // The pieces bring no icon of their own, so each takes the one listed for its category.
  GameController& wheel = MakeWheel([&](GameController& w) { w.categoryIcons = {{RewardEnum::Gold, coin}}; });
  const auto& pieces = wheel.wheelParent->GetTransform().Children();
  ASSERT_EQ(pieces.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const eng::SceneObject& piece = pieces[size_t(i)]->Owner();
    EXPECT_EQ(piece.Name(), "Piece " + std::to_string(i + 1));
    // The remainder brings the difference into -180 to 180, so a piece at 315 degrees also matches
    // when its angle is reported as -45.
    EXPECT_NEAR(std::remainder(piece.GetTransform().LocalEulerAngles().z - 45.f * i, 360.f), 0, 1e-3);
    EXPECT_EQ(piece.GetComponent<PieceObject>()->Index(), i);
    EXPECT_EQ(piece.GetTransform().Find("Amount")->Owner().GetComponent<eng::Text>()->GetText(),
              std::to_string(wheel.PiecesOfWheel[size_t(i)].rewardAmount));
    EXPECT_EQ(piece.GetTransform().Find("Icon")->Owner().GetComponent<eng::Image>()->GetSprite()._texture, coin._texture);
  }
  EXPECT_EQ(wheel.PiecesOfWheel[0].rewardIcon._texture, coin._texture) << "the category's icon becomes the piece's";
}

TEST_F(WheelTest, ASpinTurnsFiveToSevenTimesAndRestsOnTheDrawnPieceWhichIsTheOneAwarded) {
  GameController& wheel = MakeWheel();
  // Index 3 is left out because it pays nothing and shows no popup; it has its own test. One wheel
  // serves all the spins, so each starts where the last one rested.
  for (int32_t index : {0, 1, 2, 4, 5, 6, 7}) {
    SCOPED_TRACE(index);
    eng::Random::Seed(SeedDrawing(index));
    const float from = wheel.StartAngle();  // the last rest, reduced to one turn
    wheel.TurnWheel();
    ASSERT_EQ(wheel.DrawnIndex(), index);
    EXPECT_FALSE(wheel.turnButton->Interactable()) << "no second spin meanwhile";
    Frames(60);
    EXPECT_TRUE(wheel.Spinning());
    const float turned = wheel.WheelAngle() - from;
    // The wheel turns towards negative angles.
    EXPECT_LT(turned, 0.f) << "part way round";
    FinishSpin(wheel);
    // Compared exactly: the spin has to end on the final angle itself, not merely close to it.
    EXPECT_EQ(wheel.WheelAngle(), wheel.FinalAngle());
    // The final angle is the sector's angle less whole turns, so with six turns it lies 2160
    // degrees below and the division gives exactly 6.
    const float turns = (GameController::sectorsAngles[size_t(index)] - wheel.FinalAngle()) / 360.f;
    EXPECT_TRUE(turns == 5 || turns == 6 || turns == 7) << turns;
    EXPECT_EQ(wheel.RewardIndex(), index);
    // Where it rests, reduced to one turn, is the drawn piece's sector (index 6 rests at 0).
    const float rest = std::fmod(wheel.WheelAngle(), 360.f);
    EXPECT_EQ(rest, wheel.StartAngle());
    EXPECT_EQ(int(rest), index == 6 ? 0 : int(GameController::sectorsAngles[size_t(index)]));
    EXPECT_TRUE(wheel.popupPanel->ActiveSelf());
    EXPECT_EQ(wheel.rewardTextPopup->GetText(), std::to_string(10 * (index + 1)) + " gold");
    // An unclaimed reward blocks the next spin, so each round has to end with a claim.
    wheel.ClaimReward();
  }
}

TEST_F(WheelTest, AWinIsPaidOnceHoweverOftenTheClaimIsPressed) {
  GameController& wheel = MakeWheel();
  eng::Random::Seed(SeedDrawing(4));
  wheel.TurnWheel();
  wheel.ClaimReward();  // nothing won yet
  EXPECT_EQ(Won(), 0);
  FinishSpin(wheel);
  EXPECT_TRUE(wheel.RewardPending());
  wheel.TurnWheel();  // the won reward waits for its claim first
  EXPECT_FALSE(wheel.Spinning());
  wheel.ClaimReward();
  wheel.ClaimReward();
  // Doubling after the claim pays nothing more, since no reward is pending.
  wheel.DoubleReward();
  EXPECT_EQ(Won(), 50) << "the player's own gold, which the menus show";
  // Piece 4 pays 10 * (4 + 1) = 50, and the list holds that one payment only.
  EXPECT_EQ(paid, (std::vector<std::pair<int32_t, int32_t>>{{4, 50}}));
  EXPECT_FALSE(wheel.popupPanel->ActiveSelf());
  EXPECT_TRUE(wheel.turnButton->Interactable());
}

TEST_F(WheelTest, APieceWorthNothingShowsNoPopupAndFreesTheButton) {
  GameController& wheel = MakeWheel();
  eng::Random::Seed(SeedDrawing(3));
  wheel.TurnWheel();
  FinishSpin(wheel);
  EXPECT_FALSE(wheel.popupPanel->ActiveSelf());
  EXPECT_FALSE(wheel.RewardPending());
  // There is nothing to claim, so the button is freed by the end of the spin itself.
  EXPECT_TRUE(wheel.turnButton->Interactable());
  wheel.ClaimReward();
  EXPECT_TRUE(paid.empty());
}

TEST_F(WheelTest, MoneyWithoutABackendSessionIsNotPaidAndSaysSo) {
  GameController& wheel = MakeWheel([](GameController& w) {
    // Every piece is changed, so the win is of this category wherever the wheel stops.
    for (PieceFeatures& p : w.PiecesOfWheel) {
      p.rewardCategory = RewardEnum::Money;
      p.rewardAmount = 20;
    }
  });
  eng::Random::Seed(SeedDrawing(1));
  wheel.TurnWheel();
  FinishSpin(wheel);
  // Capturing starts after the spin, so the message can only come from the claim.
  eng::LogCapture log;
  wheel.ClaimReward();
  EXPECT_TRUE(log.Contains("no backend session"));
  EXPECT_EQ(Won(), 0);
}

TEST_F(WheelTest, TheChanceDrawTakesTheFirstPieceWhoseChanceCoversTheRoll) {
  GameController& wheel = MakeWheel([](GameController& w) {
    // The chances work as rising upper limits, not as separate shares. A roll of 35 passes 10 and
    // 30 and stops at 50, piece 2. A roll equal to a limit belongs to it, so 10 gives piece 0 and
    // 11 gives piece 1. Pieces 6 and 7 are not reached, because piece 5 already covers 100.
    const int chances[8] = {10, 30, 50, 70, 90, 100, 100, 100};
    for (int i = 0; i < 8; ++i) w.PiecesOfWheel[size_t(i)].rewardChance = chances[i];
  });
  // Finds a seed whose first draw is the wanted roll. Rolls run from 0 to 99, and one outside that
  // range would keep the search going for ever.
  auto seedRolling = [](int32_t roll) {
    for (uint32_t seed = 1;; ++seed) {
      eng::Random::Seed(seed);
      if (eng::Random::Range(0, 100) == roll) return seed;
    }
  };
  const struct {
    int32_t roll, piece;
  } cases[] = {{35, 2}, {0, 0}, {10, 0}, {11, 1}, {91, 5}, {99, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roll);
    eng::Random::Seed(seedRolling(c.roll));
    EXPECT_EQ(wheel.GetRewardIndex(), c.piece);
  }
  // A roll no piece covers keeps the previous result.
  for (PieceFeatures& p : wheel.PiecesOfWheel) p.rewardChance = 5;
  eng::Random::Seed(seedRolling(60));
  // This 5 is the piece found for the roll of 99 in the last row above, not the chance of 5 just
  // set.
  EXPECT_EQ(wheel.GetRewardIndex(), 5);
}

// The shipped wheel panel: its references resolve, and a spin paid through its own buttons.
TEST_F(WheelTest, TheShippedWheelSpinsAndPaysThroughItsButtons) {
  eng::NullRenderer renderer(540, 960);
  // Set before the template is loaded, since the icons' textures are checked below. The renderer
  // is a local, so the current one is cleared again at the end.
  eng::Renderer::SetCurrent(&renderer);
  const std::string previous = eng::Assets::Root();
  // Drops the assets loaded so far before the root moves to the shipped content; the same is done
  // before the old root is restored.
  eng::Assets::Clear();
  eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
  const eng::Template* t = eng::Assets::LoadTemplate("ui/fortune_wheel.json");
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  eng::SceneObject& root = eng::Instantiate(*t);
  auto* wheel = root.GetComponent<GameController>();
  ASSERT_NE(wheel, nullptr);
  ASSERT_EQ(wheel->wheelParent->GetTransform().Children().size(), 8u);
  const int32_t gold = 2;  // a gold piece of the shipped wheel
  ASSERT_EQ(wheel->PiecesOfWheel[size_t(gold)].rewardCategory, RewardEnum::Gold);
  // Seeded directly before the press, because a draw in between would shift the sequence and land
  // the wheel on another piece.
  eng::Random::Seed(SeedDrawing(gold));
  root.GetTransform().Find("Spin")->Owner().GetComponent<eng::Button>()->Press();
  FinishSpin(*wheel);
  ASSERT_TRUE(wheel->popupPanel->ActiveSelf());
  root.GetTransform().Find("Claim")->Owner().GetComponent<eng::Button>()->Press();
  // Compared with the shipped piece's own amount, so a change of that prize does not break this
  // check, while the header text below is fixed at 200.
  EXPECT_EQ(Won(), wheel->PiecesOfWheel[size_t(gold)].rewardAmount);
  // What a player reads: the top prize with its unit, and painted icons, not bare shapes.
  EXPECT_EQ(wheel->rewardTextHeader->GetText(), "200 gold");
  EXPECT_NE(wheel->rewardImageHeader->GetSprite().texture, 0u);
  EXPECT_EQ(wheel->rewardTextPopup->GetText(), std::to_string(wheel->PiecesOfWheel[size_t(gold)].rewardAmount) + " gold");
  const auto pieceIcon = [&](int i) {
    return wheel->wheelParent->GetTransform().Children()[size_t(i)]->Find("Icon")->Owner().GetComponent<eng::Image>()->GetSprite();
  };
  EXPECT_NE(pieceIcon(0).texture, 0u);
  EXPECT_EQ(pieceIcon(0).texture, pieceIcon(2).texture) << "gold pieces share the coin";
  EXPECT_NE(pieceIcon(0).texture, pieceIcon(1).texture) << "satoshi pieces show another icon";
  root.GetTransform().Find("Close")->Owner().GetComponent<eng::Button>()->Press();
  Frames(1);
  EXPECT_FALSE(root.ActiveSelf()) << "closing hides the panel";
  root.SetActive(true);
  EXPECT_EQ(GameController::ins(), wheel) << "and the menu's button opens the same wheel again";
  eng::Assets::Clear();
  eng::Assets::SetRoot(previous);
  eng::Renderer::SetCurrent(nullptr);
}

}  // namespace
