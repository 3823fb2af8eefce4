// Item cards over real pickables and the horde level picker over a horde catalogue.
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "dungeon/HordeSpawner.h"
#include "dungeon/HordesDatabase.h"
#include "dungeon/props/PickableItem.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "progression/ArmorItem.h"
#include "progression/InventoryItem.h"
#include "progression/WeaponItem.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"
#include "ui/GameUiTypes.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/screens/EquipmentInfoUI.h"
#include "ui/screens/HordeLevelSlot.h"
#include "ui/screens/HordeLevelsUI.h"
#include "ui/screens/PickablePopupUI.h"
#include "ui/screens/PickableUI.h"
#include "ui/screens/ScreensTypes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace Bravik::UI;

// Provides a game manager over a setup with two equipment levels, grey at index 0 and blue at
// index 1, and helpers that make a pickable or an item card. Tests compare a card's tint with
// these two colours.
class ScreensTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().AddSystem(&physics);
    // Player data is static and outlives a scene, so it is dropped before and after each test.
    GameManager::ForgetPlayerData();
    // Component names in the tests' JSON templates resolve only for registered types, so this
    // comes before a template is loaded.
    eng::RegisterUiTypes();
    RegisterGameUiTypes();
    RegisterUiScreenTypes();
    GameSetup::EquipmentLevel common, rare;
    common._uiColor = {0.6f, 0.6f, 0.6f, 1};
    rare._uiColor = {0.2f, 0.4f, 1, 1};
    setup._equipmentLevelSettings._levels = {common, rare};
    eng::LogCapture quiet;
    eng::SceneObject& o = scene().CreateObject("GameManager", nullptr, false);
    o.AddComponent<GameManager>()._setup = eng::AssetRef<GameSetup>(&setup);
    scene().MakeLive(o);
  }
  void TearDown() override {
    // The engine points at this fixture's physics system, so it is removed before the engine is
    // torn down.
    engine().RemoveSystem(&physics);
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
  }
  PickableItem& MakePickable(const InventoryItem* item) {
    eng::LogCapture quiet;
    eng::SceneObject& o = scene().CreateObject("Pickable", nullptr, false);
    auto& pickable = o.AddComponent<PickableItem>();
    scene().MakeLive(o);
    // Set on a pickable that is already live. The pointer is kept, not a copy: cards later report
    // the very same item, so the caller's item must outlive the pickable.
    pickable.SetItem(item);
    return pickable;
  }
  EquipmentInfoUI& MakeCard() {
    eng::SceneObject& o = scene().CreateObject("Card", nullptr, false);
    o.AddComponent<eng::RectTransform>();
    // The references below are filled in before the card goes live. Its single colourable image
    // stands for the parts tinted by equipment level.
    auto& card = o.AddComponent<EquipmentInfoUI>();
    card._name = &scene().CreateObject("Name", &o.GetTransform()).AddComponent<eng::Text>();
    card._damage = &scene().CreateObject("Damage", &o.GetTransform()).AddComponent<eng::Text>();
    card._health = &scene().CreateObject("Health", &o.GetTransform()).AddComponent<eng::Text>();
    card._colorables.emplace_back(&scene().CreateObject("Frame", &o.GetTransform()).AddComponent<eng::Image>());
    scene().MakeLive(o);
    return card;
  }

  eng::PhysicsSystem physics;
  GameSetup setup;
};

TEST_F(ScreensTest, AnEquipmentPickableFillsTheCardTintedByItsLevelAndOthersLeaveItAlone) {
  WeaponItem sword;
  sword._name = "Long sword";
  // Refers to the second level of the setup, so the card turns blue. The gauntlet keeps the
  // default reference and is expected in the first level's grey.
  sword._level = EquipmentLevelReference(1);
  sword._statsBoost._damage = 0.25f;
  sword._statsBoost._health = 5;
  ArmorItem gauntlet;
  gauntlet._name = "Gauntlet";
  gauntlet._statsBoost._health = 20;
  InventoryItem potion;
  potion._name = "Health potion";

  EquipmentInfoUI& card = MakeCard();
  PickableItem& potionPickable = MakePickable(&potion);
  // A potion is not equipment, so the card takes neither the item nor the pickable and its name
  // stays empty.
  card.DisplayInfo(potionPickable);
  EXPECT_EQ(card.Item(), nullptr);
  EXPECT_EQ(card.Pickable(), nullptr);
  EXPECT_EQ(card._name->GetText(), "");

  PickableItem& swordPickable = MakePickable(&sword);
  card.DisplayInfo(swordPickable);
  EXPECT_EQ(card.Pickable(), &swordPickable);
  EXPECT_EQ(card._name->GetText(), "Long sword");
  // Damage is a fraction shown as a percentage, 0.25 as "+25%", while health is a plain amount.
  EXPECT_EQ(card._damage->GetText(), "+25%");
  EXPECT_EQ(card._health->GetText(), "+5");
  EXPECT_EQ(card._colorables[0]->GetColor(), (eng::Color{0.2f, 0.4f, 1, 1}));

  card.DisplayInfo(potionPickable);  // still the sword
  EXPECT_EQ(card._name->GetText(), "Long sword");
  card.DisplayInfo(MakePickable(&gauntlet));
  EXPECT_EQ(card._name->GetText(), "Gauntlet");
  EXPECT_EQ(card._colorables[0]->GetColor(), (eng::Color{0.6f, 0.6f, 0.6f, 1}));

  // Closing hides the card but does not clear its contents, which is what the reopening below
  // relies on.
  card.Close();
  EXPECT_FALSE(card.IsOpen());
  EXPECT_FALSE(card.Owner().ActiveSelf());
  card.DisplayInfo(static_cast<const EquipmentItem*>(&gauntlet));  // the one shown: reopened as it was
  EXPECT_TRUE(card.Owner().ActiveSelf());
  // A null item closes a card that is open.
  card.DisplayInfo(static_cast<const EquipmentItem*>(nullptr));
  EXPECT_FALSE(card.IsOpen());
}

// The shipped weapons' damage bonuses lie between 0.1 and 0.58 of the hero's multiplier; cut to
// whole numbers they all read 0.
TEST_F(ScreensTest, TheCardShowsFractionalBonusesAsSignedValues) {
  // Values are rounded, not cut: health 2.6 reads "+3", and damage 0.004 is 0.4 percent and reads
  // "+0%". Zero carries a plus sign, and a negative value shows only its own minus.
  const struct {
    float damage, health;
    const char* damageText;
    const char* healthText;
  } cases[] = {
      {0.1f, 10, "+10%", "+10"},
      {0.58f, 0, "+58%", "+0"},
      {0.004f, 2.6f, "+0%", "+3"},
      {-0.2f, -5, "-20%", "-5"},
      {1.5f, 120, "+150%", "+120"},
  };
  EquipmentInfoUI& card = MakeCard();
  WeaponItem weapons[std::size(cases)];  // one item per row: the card keeps showing the one it has
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.damageText);
    WeaponItem& weapon = weapons[i];
    weapon._statsBoost._damage = c.damage;
    weapon._statsBoost._health = c.health;
    card.DisplayInfo(&weapon);
    EXPECT_EQ(card._damage->GetText(), c.damageText);
    EXPECT_EQ(card._health->GetText(), c.healthText);
    card.Close();
  }
}

TEST_F(ScreensTest, TheHordePickerNumbersEveryHordeAndPicksTheChosenOne) {
  eng::test::TempContent content;
  // The slot's "_levelNumber" names a child object, and the reference is resolved to that child's
  // text when the template is built.
  content.Write("slot.json", R"({"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Button"},
      {"type": "HordeLevelSlot", "_levelNumber": "Number"}],
    "children": [{"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
  HordesDatabase hordes;
  // Ten default entries are enough, since the picker is checked only for their number and order.
  hordes._items.resize(10);
  eng::SceneObject& o = scene().CreateObject("Hordes", nullptr, false);
  o.AddComponent<eng::RectTransform>();
  auto& picker = o.AddComponent<HordeLevelsUI>();
  picker._slotTemplate = eng::TemplateRef(eng::Assets::LoadTemplate("slot.json"));
  picker._database = eng::AssetRef<HordesDatabase>(&hordes);
  picker._slotStep = {0, -50};
  // Going live builds the slots, so the template, database and step are set before it, and the
  // slots can be read without running a frame.
  scene().MakeLive(o);
  ASSERT_EQ(picker.Slots().size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(picker.Slots()[size_t(i)]->_levelNumber->GetText(), std::to_string(i + 1));
    // Each slot moves one step down from the last: index 2, labelled 3, lies at -100.
    EXPECT_EQ(picker.Slots()[size_t(i)]->GetComponent<eng::RectTransform>()->AnchoredPosition(), eng::Vec2(0, -50.f * i));
  }
  // The selection is static. Starting from -1 shows that the 2 comes from the press, and it is put
  // back at the end so that later tests do not inherit it.
  HordeSpawner::SelectedHorde = -1;
  picker.Slots()[2]->_button->Press();  // level 3
  EXPECT_EQ(HordeSpawner::SelectedHorde, 2);
  HordeSpawner::SelectedHorde = -1;
}

TEST_F(ScreensTest, ThePickablePopupShowsTheCardsForAShortWhileAfterEachCall) {
  eng::test::TempContent content;
  // One pattern serves both card kinds, with the component type filled in for %s. It takes about
  // 200 characters of the 512 in the buffer; text grown beyond that would be cut and leave broken
  // JSON.
  const char* card = R"({"name": "Card", "components": [{"type": "RectTransform"}, {"type": "%s", "_name": "Name"}],
    "children": [{"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
  char text[512];
  std::snprintf(text, sizeof text, card, "PickableUI");
  content.Write("floating.json", text);
  std::snprintf(text, sizeof text, card, "EquipmentInfoUI");
  content.Write("comparer.json", text);
  // Both templates must be in the setup before the HUD goes live, because the popup makes its
  // cards from them.
  setup._pickableSettings._pickableUI = eng::TemplateRef(eng::Assets::LoadTemplate("floating.json"));
  setup._uiSettings._pickableComparerUi = eng::TemplateRef(eng::Assets::LoadTemplate("comparer.json"));

  eng::SceneObject& world = scene().CreateObject("World");
  world.AddComponent<eng::RectTransform>();
  eng::SceneObject& hud = scene().CreateObject("Hud", nullptr, false);
  hud.AddComponent<UIPanel>();
  // The popup shares an object with the manager, and its floating card is placed under this world
  // canvas, not under the HUD.
  hud.AddComponent<UIManager>()._worldCanvas = &world.AddComponent<eng::Canvas>();
  auto& popup = hud.AddComponent<PickablePopupUI>();
  popup._equippedComparedContainer = &scene().CreateObject("Equipped", &hud.GetTransform());
  popup._pickableComparedContainer = &scene().CreateObject("OnGround", &hud.GetTransform());
  scene().MakeLive(hud);
  Frames(1);
  ASSERT_TRUE(popup.PopupCard() && popup.EquippedCard() && popup.PickableCard());
  EXPECT_EQ(popup.PopupCard()->GetTransform().Parent(), &world.GetTransform());
  ASSERT_TRUE(PickableItem::OnPickablePopup.HasSubscribers()) << "the popup listens to the pickables";

  WeaponItem sword;
  sword._name = "Long sword";
  InventoryItem potion;
  PickableItem& swordPickable = MakePickable(&sword);
  PickableItem::OnPickablePopup.Invoke(nullptr, &swordPickable);
  EXPECT_TRUE(popup.Showing());
  EXPECT_EQ(popup.PopupCard()->Item(), &sword);
  EXPECT_EQ(popup.PickableCard()->Item(), &sword);
  EXPECT_TRUE(popup._pickableComparedContainer->ActiveSelf());
  EXPECT_FALSE(popup._equippedComparedContainer->ActiveSelf()) << "nothing worn in that slot";

  // Called again while near, it stays; left alone, it goes after the fade time.
  for (int frame = 0; frame < 30; ++frame) {
    // Each call starts the fade time anew. The 30 frames here last as long as the 30 idle ones
    // below, which are enough to hide the popup, so without the restart it would be gone by the
    // end of this loop.
    PickableItem::OnPickablePopup.Invoke(nullptr, &swordPickable);
    Frames(1);
  }
  EXPECT_TRUE(popup.Showing());
  Frames(30);
  EXPECT_FALSE(popup.Showing());
  EXPECT_FALSE(popup.PopupCard()->IsOpen());
  EXPECT_FALSE(popup._pickableComparedContainer->ActiveSelf());

  // The event is static and would go on calling a popup that no longer exists. The object's
  // removal is complete after the next frame, so the listeners are checked then.
  eng::Engine::Instance().Destroy(hud);
  Frames(1);
  EXPECT_FALSE(PickableItem::OnPickablePopup.HasSubscribers()) << "no listener left of a gone popup";
}

}  // namespace
