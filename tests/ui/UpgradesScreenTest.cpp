// The upgrade screen over a real catalogue and player stats: one row per upgrade with separators
// between them, step by step purchases with gold, and refusals.
#include "UiTestSupport.h"

#include "core/GameDatabase.h"
#include "core/GameSetup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "progression/PlayerStats.h"
#include "support/TempContent.h"
#include "ui/MessagesManager.h"
#include "ui/UIManager.h"
#include "ui/UpgradeUISlot.h"
#include "ui/UpgradesUI.h"

namespace ui_test {
namespace {

using namespace Bravik::UI;

// Health in two steps (10 gold for +5, 30 gold for +7.5), damage in one (50 gold for +1).
class UpgradesScreenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    eng::RegisterUiTypes();
    RegisterGameUiTypes();
    // The string values of the slot's fields are names of child objects. Loading turns "Price",
    // for instance, into a reference to the Text on the child called Price, so a child and the
    // field that names it must change together. The types have to be registered before this
    // template is loaded.
    content.Write("row.json", R"({"name": "Row", "components": [{"type": "RectTransform"},
        {"type": "UpgradeUISlot", "_name": "Name", "_progress": "Progress", "_price": "Price",
         "_currentUpgrade": "Current", "_nextUpgrade": "Next", "_purchaseButton": "Buy"}],
      "children": [{"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Progress", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
                   {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Current", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Next", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]})");
    content.Write("separator.json", R"({"name": "Separator", "components": [{"type": "RectTransform"}]})");
    GameDatabase::Upgrade health;
    health._name = "Vigour";
    // A step is its price followed by the increase it adds. The increases add up, so both health
    // steps together give 5 + 7.5 = 12.5.
    health._steps = {{10, 5}, {30, 7.5f}};
    GameDatabase::Upgrade damage;
    damage._name = "Edge";
    damage._upgradeType = GameDatabase::Upgrade::type::Damage;
    damage._steps = {{50, 1}};
    database._upgrades = {health, damage};
    // The database and the setup are handed over by address, which is why both are fixture members
    // and not locals of SetUp. They are filled before the game manager wakes.
    setup._database = eng::AssetRef<GameDatabase>(&database);
    setup._uiSettings._notEnoughGoldMessage = "Not enough gold";
    MakeGameManager(&setup);

    // The object stays inactive until its text is assigned, so the component wakes with the
    // reference in place.
    eng::SceneObject& messagesObject = scene().CreateObject("Messages", nullptr, false);
    messages = &messagesObject.AddComponent<MessagesManager>();
    messages->_notificationText = &scene().CreateObject("Note").AddComponent<eng::Text>();
    scene().MakeLive(messagesObject);
    // The panel is made without going live, so that UIManager is added before the object wakes.
    hud = &MakePanel("Hud", {}, nullptr, false);
    hud->Owner().AddComponent<UIManager>();
    scene().MakeLive(hud->Owner());

    screenPanel = &MakePanel("Upgrades", {}, nullptr, false);
    screen = &screenPanel->Owner().AddComponent<UpgradesUI>();
    // Both templates are set before the screen goes live, because the rows already exist when a
    // test body starts, with no frame run and no panel opened.
    screen->_slotTemplate = eng::TemplateRef(eng::Assets::LoadTemplate("row.json"));
    screen->_separator = eng::TemplateRef(eng::Assets::LoadTemplate("separator.json"));
    screen->OnPurchaseUpgrade.Subscribe([this](int32_t id) { bought.push_back(id); });
    screen->OnCannotPurchase.Subscribe([this] { ++refused; });
    scene().MakeLive(screenPanel->Owner());
  }

  // The index is the upgrade's position in the database, 0 for Vigour and 1 for Edge. There is no
  // range check here.
  UpgradeUISlot& Row(int i) { return *screen->Slots()[size_t(i)].Get(); }
  // The level is the index of the last step bought, not a count: -1 means none, 0 the first step
  // and 1 the second.
  int32_t Level(int i) const { return GameManager::PlayerData()->UpgradeLevels()[size_t(i)]; }
  static std::string Shown(const eng::ObjectRef<eng::Text>& t) { return t->GetText(); }

  eng::test::TempContent content;
  GameDatabase database;
  GameSetup setup;
  MessagesManager* messages = nullptr;
  UIPanel* hud = nullptr;
  UIPanel* screenPanel = nullptr;
  UpgradesUI* screen = nullptr;
  std::vector<int32_t> bought;
  int refused = 0;
};

TEST_F(UpgradesScreenTest, ARowPerUpgradeWithSeparatorsBetweenThem) {
  ASSERT_EQ(screen->Slots().size(), 2u);
  EXPECT_EQ(Shown(Row(0)._name), "Vigour");
  EXPECT_EQ(Shown(Row(1)._name), "Edge");
  int separators = 0;
  // Separators are siblings of the rows under the screen, so they are counted by name. Two rows
  // need one between them and none at either end.
  for (const eng::Transform* child : screen->GetTransform().Children())
    separators += child->Owner().Name() == "Separator";
  EXPECT_EQ(separators, 1);
  // The slider runs over level values: from -1, nothing bought, to the index of the last step,
  // which is 1 for an upgrade with two steps.
  EXPECT_FLOAT_EQ(Row(0)._progress->MinValue(), -1);
  EXPECT_FLOAT_EQ(Row(0)._progress->MaxValue(), 1);
}

TEST_F(UpgradesScreenTest, StepsAreBoughtOneAtATimeUntilTheLastHidesTheButton) {
  // Adding the difference makes the balance exactly 40 whatever the player starts with. That pays
  // for both steps, 10 + 30, and leaves 0.
  GameManager::PlayerData()->AddGold(40 - GameManager::PlayerData()->Gold());
  UpgradeUISlot& row = Row(0);
  EXPECT_EQ(Shown(row._currentUpgrade), "+0");
  EXPECT_EQ(Shown(row._nextUpgrade), "+5");
  EXPECT_EQ(Shown(row._price), "10");
  EXPECT_FLOAT_EQ(row._progress->Value(), -1);

  row._purchaseButton->Press();
  EXPECT_EQ(Level(0), 0);
  EXPECT_EQ(GameManager::PlayerData()->Gold(), 30);
  EXPECT_EQ(Shown(row._currentUpgrade), "+5");
  EXPECT_EQ(Shown(row._nextUpgrade), "+7.5");
  EXPECT_EQ(Shown(row._price), "30");
  EXPECT_FLOAT_EQ(row._progress->Value(), 0);

  row._purchaseButton->Press();
  EXPECT_EQ(Level(0), 1);
  EXPECT_EQ(GameManager::PlayerData()->Gold(), 0);
  // The current text shows the running total, 5 + 7.5, whereas the next text showed just the
  // coming step's own increase of 7.5.
  EXPECT_EQ(Shown(row._currentUpgrade), "+12.5");
  EXPECT_EQ(Shown(row._nextUpgrade), "") << "fully upgraded";
  EXPECT_FALSE(row._purchaseButton->Owner().ActiveSelf());
  // The event carries the upgrade's index and not the step, so buying two steps of upgrade 0
  // reports 0 twice.
  EXPECT_EQ(bought, (std::vector<int32_t>{0, 0}));
}

TEST_F(UpgradesScreenTest, WithoutEnoughGoldNothingChangesAndTheNoticeShows) {
  // 20 gold would cover the first health step at 10 but not the damage step at 50, so the refusal
  // depends on the price of the row pressed.
  GameManager::PlayerData()->AddGold(20 - GameManager::PlayerData()->Gold());
  Row(1)._purchaseButton->Press();  // 50 gold
  EXPECT_EQ(Level(1), -1);
  EXPECT_EQ(GameManager::PlayerData()->Gold(), 20);
  EXPECT_EQ(Shown(Row(1)._price), "50");
  EXPECT_EQ(refused, 1);
  EXPECT_TRUE(bought.empty());
  EXPECT_EQ(messages->_notificationText->GetText(), "Not enough gold");
  // With two upgrades the valid ids are 0 and 1. An id outside them returns false and must not be
  // used as an index.
  EXPECT_FALSE(screen->PurchaseUpgrade(7)) << "no such upgrade";
}

}  // namespace
}  // namespace ui_test
