// The skills screen against real player stats, a hero and pointer events: the offer and its
// rerolls, unlocking and owning with refusals, equipping by buttons and by dragging slots, and
// the hero's attack moves on closing.
#include "UiTestSupport.h"

#include "audio/AudioTypes.h"
#include "core/GameSetup.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/Move.h"
#include "progression/LevelProgressAdditive.h"
#include "progression/PlayerStats.h"
#include "engine/render/NullRenderer.h"
#include "progression/skills/MoveSkill.h"
#include "progression/skills/StatsBoostSkill.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "support/TempContent.h"
#include "ui/ActiveSkillSlot.h"
#include "ui/DatabaseSkills.h"
#include "ui/DragDropSlot.h"
#include "ui/SkillInfo.h"
#include "ui/SkillListElement.h"
#include "ui/SkillUISlot.h"
#include "ui/SkillsUI.h"

#include <algorithm>
#include <set>

namespace ui_test {
namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::Move;
using namespace Bravik::UI;
using skillType = PlayerCatalogue::skillType;
using eng::test::StatBlock;

// Six skills, 0..2 active (each with its move), 3..5 passive, and the mandatory skill.
class SixSkills final : public PlayerCatalogue {
 public:
  // Ids run from 0 to 5. The mandatory skill is not counted, so it cannot turn up among the skills
  // that are offered.
  static constexpr int kCount = 6;
  const LevelProgress* PlayerLevelProgress() const override { return curve; }
  int32_t SkillPointsByLevelUp() const override { return 1; }
  std::optional<int32_t> CharacterPrice(int32_t) const override { return std::nullopt; }
  std::optional<int32_t> UpgradeStepCost(int32_t, int32_t) const override { return std::nullopt; }
  int32_t SkillsAmount() const override { return kCount; }
  // Any id outside 0 to 5 gives no skill. Of the valid ones, 2 is the last active skill and 3 the
  // first passive one.
  std::optional<PlayerCatalogue::SkillEntry> GetSkill(int32_t id) const override {
    if (id < 0 || id >= kCount) return std::nullopt;
    return PlayerCatalogue::SkillEntry{"Skill " + std::to_string(id), id < 3 ? skillType::Active : skillType::Passive};
  }
  // Gives the screen's fuller view of a skill. The mandatory id is handled first because it lies
  // outside what GetSkill covers. Active entries point at the Move objects held here, so tests can
  // compare addresses to see which move the hero got; passive entries have no move.
  std::optional<SkillScreenCatalogue::Entry> Screen(int32_t id) const {
    SkillScreenCatalogue::Entry e;
    if (id == SkillScreenCatalogue::kMandatorySkill) {
      e.name = "Strike";
      e.type = skillType::Active;
      e.move = &mandatory;
      return e;
    }
    const auto skill = GetSkill(id);
    if (!skill) return std::nullopt;
    e.name = skill->name;
    e.description = "does " + skill->name;
    e.type = skill->type;
    e.move = id < 3 ? &moves[id] : nullptr;
    return e;
  }
  // Null until the fixture points it at its own curve, which must happen before the player's stats
  // use this catalogue.
  const LevelProgress* curve = nullptr;
  Move moves[3];
  Move mandatory;
};

// Presents the same six skills through the interface the screen reads, so the player's stats and
// the screen agree on ids and kinds. It keeps only a reference, so the SixSkills object has to
// outlive it.
class ScreenSkills final : public SkillScreenCatalogue {
 public:
  explicit ScreenSkills(const SixSkills& s) : _s(s) {}
  int32_t SkillsAmount() const override { return SixSkills::kCount; }
  std::optional<Entry> GetSkill(int32_t id) const override { return _s.Screen(id); }

 private:
  const SixSkills& _s;
};

// A screen on an 800x600 overlay: two offer slots (from a template), the info panel, an unlock
// button, list templates and three active slots side by side at x = 200, 400 and 600.
class SkillsScreenTest : public UiTest {
 protected:
  // The order matters here: types are registered before the templates that name them are loaded,
  // files are written before they are loaded, and the catalogues are set before the player's
  // skills and the screen are made. The hero comes before the screen, so that the screen has
  // someone to give moves to.
  void SetUp() override {
    UiTest::SetUp();
    eng::UIScreen::SetSize({800, 600});
    // The scripted source stands in for a mouse. The input, UI and physics systems run on the
    // engine, so Frames carries its presses through to the slots.
    input.AddSource(&script);
    engine().AddSystem(&input);
    engine().AddSystem(&ui);
    engine().AddSystem(&physics);
    eng::RegisterUiTypes();
    RegisterGameUiTypes();
    RegisterGameAudioTypes();
    // The lock and purchased fields name child objects of the same template, so those strings must
    // match the children's names below.
    content.Write("slot.json", R"({"name": "Slot", "components": [{"type": "RectTransform"}, {"type": "Toggle"},
        {"type": "SkillUISlot", "_lock": "Lock", "_purchased": "Owned"}],
      "children": [{"name": "Lock", "components": [{"type": "RectTransform"}]},
                   {"name": "Owned", "components": [{"type": "RectTransform"}]}]})");
    // One template serves both the active and the passive list; its two buttons are found by child
    // name in the same way.
    content.Write("element.json", R"({"name": "Element", "components": [{"type": "RectTransform"},
        {"type": "SkillListElement", "_equipButton": "Equip", "_unequipButton": "Unequip"}],
      "children": [{"name": "Equip", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
                   {"name": "Unequip", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]})");
    // The sounds hold no audio. Only their paths matter, as the tests compare names such as
    // "equip.json".
    for (const char* sound : {"reroll", "success", "error", "equip", "cannot", "unequip"})
      content.Write(std::string(sound) + ".json", R"({"type": "AudioDataAsset", "_audioData": {}})");
    auto sound = [](const char* name) { return eng::Assets::Load<AudioDataAsset>(std::string(name) + ".json"); };
    auto& audio = setup._audioSettings;
    audio._rerollSkillsAudio = eng::AssetRef<AudioDataAsset>(sound("reroll"));
    audio._successUnlockSkillAudio = eng::AssetRef<AudioDataAsset>(sound("success"));
    audio._errorUnlockSkillAudio = eng::AssetRef<AudioDataAsset>(sound("error"));
    audio._equipSkillAudio = eng::AssetRef<AudioDataAsset>(sound("equip"));
    audio._cannotEquipSkillAudio = eng::AssetRef<AudioDataAsset>(sound("cannot"));
    audio._unequipSkillAudio = eng::AssetRef<AudioDataAsset>(sound("unequip"));
    // Two skills are offered at a time, out of six. The reroll tests rely on this, since it leaves
    // four others to draw from.
    setup._uiSettings._unlockableSkills = 2;

    curve._baseExperience = 100;
    curve._levelCap = 10;
    skills.curve = &curve;
    game = &MakeGameManager(&setup);
    player = GameManager::PlayerData();
    // The player has to know the catalogue before GenerateSkills, which has nothing else here to
    // tell it how many skills there are.
    player->SetCatalogue(&skills);
    player->GenerateSkills();
    // This is static and points at a fixture member, so TearDown clears it before the fixture is
    // destroyed.
    SkillsUI::SetCatalogue(&screenSkills);
    MakeHero();
    BuildScreen();
  }
  // The systems are fixture members, so they are taken off the engine, in reverse order, before
  // the base class tears down. The screen size is static and is put back last.
  void TearDown() override {
    SkillsUI::SetCatalogue(nullptr);
    engine().RemoveSystem(&physics);
    engine().RemoveSystem(&ui);
    engine().RemoveSystem(&input);
    UiTest::TearDown();
    eng::UIScreen::SetSize({0, 0});
  }

  // Makes a fighter that is not yet live, wakes it and hands it to the game manager as the player.
  // Log lines written meanwhile are captured to keep the test output quiet.
  void MakeHero() {
    kind._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 100, .forwardSpeed = 1, .rotationSpeed = 10,
                            .movementDrag = 4, .groundRecoveryTime = 0.7f, .damage = 1};
    eng::LogCapture quiet;
    hero = &eng::test::MakeFighter(scene(), kind,
                                   {.name = "Hero", .live = false, .standingCapsule = false, .kinematicBody = false});
    scene().MakeLive(hero->Owner());
    game->SetPlayer(hero, &hero->GetTransform(), nullptr);
  }

  // Adds a child with a rect at an offset from its parent's anchor. The children built here use
  // the default anchors, so an offset of {0, 0} is the parent's middle.
  eng::SceneObject& Rect(const std::string& name, eng::SceneObject& parent, eng::Vec2 at, eng::Vec2 size) {
    eng::SceneObject& o = scene().CreateObject(name, &parent.GetTransform());
    auto& rt = o.AddComponent<eng::RectTransform>();
    rt._anchoredPosition = at;
    rt._sizeDelta = size;
    return o;
  }

  // Builds the panel by hand while it is not live, so each reference is set before SkillsUI wakes
  // and fills the offer and the slots.
  void BuildScreen() {
    screen = &MakePanel("Skills", {}, nullptr, false);
    eng::SceneObject& root = screen->Owner();
    root.AddComponent<eng::RectTransform>();
    screenUi = &root.AddComponent<SkillsUI>();
    screenUi->_skillSlotTemplate = eng::TemplateRef(eng::Assets::LoadTemplate("slot.json"));
    screenUi->_activeSkillListElementTemplate = eng::TemplateRef(eng::Assets::LoadTemplate("element.json"));
    screenUi->_passiveSkillListElementTemplate = eng::TemplateRef(eng::Assets::LoadTemplate("element.json"));
    screenUi->_skillSlotParent = &Rect("Offer", root, {0, 200}, {400, 80});
    screenUi->_activeSkillsList = &Rect("ActiveList", root, {-300, 0}, {100, 100});
    screenUi->_pasiveSkillsList = &Rect("PassiveList", root, {-300, 0}, {100, 100});
    eng::SceneObject& info = Rect("Info", root, {0, -200}, {300, 60});
    screenUi->_infoDisplayer = &info.AddComponent<SkillInfo>();
    screenUi->_infoDisplayer->_name = &Rect("Name", info, {0, 0}, {300, 30}).AddComponent<eng::Text>();
    screenUi->_unlockButton = &Rect("Unlock", root, {300, -200}, {80, 40}).AddComponent<eng::Button>();
    screenUi->_learnButton = &Rect("Learn", root, {400, -200}, {80, 40}).AddComponent<eng::Button>();
    screenUi->_removeActiveSkillButton = &Rect("Remove", root, {300, -250}, {80, 40});
    // The slots go under the panel's container, unlike the offer and the lists, which hang
    // directly from the root.
    eng::SceneObject& slots = Rect("Slots", *screen->_containers[0], {0, 0}, {800, 600});
    for (int i = 0; i < 3; ++i) {
      // Offsets of -200, 0 and 200 from the middle of an 800 wide screen put the centres at x =
      // 200, 400 and 600. Each slot is 120 wide, so 80 units lie between neighbours and a drag
      // crosses empty space.
      eng::SceneObject& s = Rect("Active " + std::to_string(i), slots, {-200.f + 200.f * i, 0}, {120, 120});
      auto& picture = s.AddComponent<eng::Image>();
      // The drag component shares the slot's object, so a press on the picture reaches both the
      // dragging and the skill slot.
      auto& drag = s.AddComponent<DragDropSlot>();
      drag._dragVisual = &picture;
      drag._canvas = &s.AddComponent<eng::CanvasGroup>();
      auto& slot = s.AddComponent<ActiveSkillSlot>();
      slot._infoDisplayer = &s.AddComponent<SkillInfo>();
      active[i] = &slot;
      screenUi->_activeSkillSlots.emplace_back(&slot);
    }
    // Records the path of each sound the screen asks for, including those from waking, so tests
    // that compare sounds after some preparation empty the list first.
    screenUi->OnPlaySound.Subscribe([this](const AudioDataAsset* s) { sounds.push_back(s->Path()); });
    // The container is built before the panel wakes, as a template would have it.
    screen->_containers[0]->GetTransform().SetParent(&root.GetTransform(), false);
    scene().MakeLive(root);
  }

  // Leaves out slots without a skill, so the size of the result is the number of skills really on
  // offer.
  std::vector<int32_t> Offered() const {
    std::vector<int32_t> ids;
    for (const SkillUISlot* s : screenUi->Offer())
      if (s->HasSkill()) ids.push_back(s->Id());
    return ids;
  }
  // The frame after TryOpen lets the opened panel take its place in the UI before pointer events
  // are sent to it.
  void Open() {
    screen->TryOpen();
    Frames(1);
  }
  // A press at the first point, moved through the others in steps, released at the last: a real
  // drag through the pointer events.
  void Drag(std::initializer_list<eng::Vec2> path) {
    const std::vector<eng::Vec2> points(path);
    // The pointer is placed before the press, and a frame runs with the button down, so the press
    // lands on the first point rather than somewhere along the path.
    script.SetMousePosition(points.front());
    script.PressMouse();
    Frames(1);
    for (size_t k = 1; k < points.size(); ++k)
      for (int step = 1; step <= 4; ++step) {
        // Each leg is cut in four. From x = 200 to x = 400 the pointer stops at 250, 300, 350 and
        // 400, with a frame at each, so the drag is seen moving and ends exactly on the point.
        script.SetMousePosition(points[k - 1] + (points[k] - points[k - 1]) * (float(step) / 4));
        Frames(1);
      }
    // The release has a frame of its own, after the pointer has already rested on the last point.
    script.ReleaseMouse();
    Frames(1);
  }
  // The screen position that matches BuildScreen's offsets: slot 1 is at {400, 300}. Moving the
  // slots there means changing this too.
  static eng::Vec2 SlotCentre(int i) { return {200.f + 200.f * i, 300}; }
  // The skill in each slot from left to right, with -1 for an empty one.
  std::vector<int32_t> SlotSkills() const { return {active[0]->Skill(), active[1]->Skill(), active[2]->Skill()}; }
  // Hands over the sounds so far and leaves the list empty, so each check sees only what was
  // played since the last call.
  std::vector<std::string> TakeSounds() { return std::exchange(sounds, {}); }

  eng::InputSystem input;
  eng::ScriptedInputSource script;
  eng::UISystem ui;
  eng::PhysicsSystem physics;
  eng::test::TempContent content;
  GameSetup setup;
  LevelProgressAdditive curve;
  // Must be declared before screenSkills, whose initialiser takes a reference to it.
  SixSkills skills;
  ScreenSkills screenSkills{skills};
  CharacterData kind;
  GameManager* game = nullptr;
  PlayerStats* player = nullptr;
  Character* hero = nullptr;
  UIPanel* screen = nullptr;
  SkillsUI* screenUi = nullptr;
  ActiveSkillSlot* active[3] = {};
  std::vector<std::string> sounds;
};

// Of the six skills, 4 is unlocked and 5 is owned, which leaves 0 to 3. Once an offer holds only
// these, say {0, 1}, the next one has to be {2, 3}, so the rounds switch between two pairs. The
// first round may start from an offer with 4 or 5 in it, which leaves three to choose from.
TEST_F(SkillsScreenTest, RerollsOfferOnlyNewSkillsAndBringBackTheLastOfferWhenShort) {
  // A fixed seed makes the ten rerolls repeat. The first offer was drawn in SetUp, before this.
  eng::Random::Seed(7);
  ASSERT_EQ(Offered().size(), 2u);
  EXPECT_EQ(screenUi->SelectedSkill(), Offered()[0]) << "the first offered skill is selected";
  player->SetSkillPoints(1);
  player->UnlockSkill(4);
  player->OwnSkill(5);
  // Four skills are neither unlocked nor owned: each reroll offers two of them, none of the last.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const std::vector<int32_t> before = Offered();
    screenUi->RerollSkills();
    const std::vector<int32_t> now = Offered();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_NE(now[0], now[1]);
    for (int32_t id : now) {
      EXPECT_NE(id, 4);
      EXPECT_NE(id, 5);
      if (before.size() == 2) {
        EXPECT_TRUE(std::find(before.begin(), before.end(), id) == before.end());
      }
    }
  }
}

// With an offer of {1, 4}, for example, skills 0, 2, 3 and 5 are unlocked. What remains is just
// the last offer, which a reroll normally avoids, and it must come back rather than leave the
// slots empty.
TEST_F(SkillsScreenTest, WithNoNewSkillsTheLastOfferComesBack) {
  const std::vector<int32_t> old = Offered();
  ASSERT_EQ(old.size(), 2u);
  // One point is enough for all four unlocks, because unlocking asks for a point without spending
  // it.
  player->SetSkillPoints(1);
  // Unlock every skill except the two offered.
  for (int32_t id = 0; id < SixSkills::kCount; ++id)
    if (std::find(old.begin(), old.end(), id) == old.end()) player->UnlockSkill(id);
  screenUi->RerollSkills();
  const std::vector<int32_t> back = Offered();
  // Compared as sets, since the two skills may return in the other order.
  EXPECT_EQ(std::set<int32_t>(back.begin(), back.end()), std::set<int32_t>(old.begin(), old.end()))
      << "nothing new: the last offer comes back";
}

// Follows one skill from locked to unlocked to owned, with a refusal before and after. The
// selected skill is the first offered one, so the calls act on the first slot.
TEST_F(SkillsScreenTest, UnlockingNeedsAPointAndOwningSpendsIt) {
  const int32_t id = Offered()[0];
  SkillUISlot& slot = *screenUi->Offer()[0];
  ASSERT_EQ(screenUi->SelectedSkill(), id);
  EXPECT_EQ(screenUi->_infoDisplayer->_name->GetText(), "Skill " + std::to_string(id));

  screenUi->UnlockSkill();  // no skill point yet: refused
  EXPECT_FALSE(player->SkillIsUnlocked(id));
  EXPECT_TRUE(slot._lock->ActiveSelf());
  EXPECT_FALSE(screenUi->_unlockButton->Interactable()) << "at 0 points neither button looks usable";
  EXPECT_FALSE(screenUi->_learnButton->Interactable());

  // No frame runs after this, so the buttons have to react to the change of points itself.
  player->SetSkillPoints(1);
  EXPECT_TRUE(screenUi->_unlockButton->Interactable());
  EXPECT_TRUE(screenUi->_learnButton->Interactable());
  screenUi->UnlockSkill();
  EXPECT_TRUE(player->SkillIsUnlocked(id));
  EXPECT_FALSE(slot._lock->ActiveSelf());
  EXPECT_FALSE(screenUi->_unlockButton->Interactable()) << "nothing left to unlock for this one";
  EXPECT_TRUE(screenUi->_learnButton->Interactable()) << "but it can still be learnt";
  EXPECT_EQ(player->SkillPoints(), 1) << "unlocking needs a point but does not spend it";

  screenUi->OwnSkill();
  EXPECT_TRUE(player->SkillIsOwned(id));
  EXPECT_TRUE(slot._purchased->ActiveSelf());
  EXPECT_EQ(player->SkillPoints(), 0);
  EXPECT_FALSE(screenUi->_learnButton->Interactable());
  screenUi->OwnSkill();  // owned already, no points: refused
  // Four calls were made but only two sounds are heard. The list opens with success, so the
  // refused first unlock was silent, and the error comes from the last, refused OwnSkill.
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"success.json", "error.json"}));

  // An id of -1 clears the selection. Both actions must then only log a line, which is why two
  // lines are expected.
  screenUi->SelectSkill(-1);
  eng::LogCapture log;
  screenUi->OwnSkill();
  screenUi->UnlockSkill();
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const auto& line) { return line.text.find("No skill selected") != std::string::npos; }),
            2);
}

TEST_F(SkillsScreenTest, ListsShowUnlockedSkillsByKindInIdOrder) {
  player->SetSkillPoints(1);
  // Unlocked out of order on purpose: the active list must still read 0, 2. The passive 4 goes to
  // the other list, and a locked skill such as 1 appears in neither.
  for (int32_t id : {2, 0, 4}) player->UnlockSkill(id);
  std::vector<int32_t> shown;
  for (const SkillListElement* e : screenUi->ListElements(skillType::Active)) shown.push_back(e->Skill());
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 2}));
  ASSERT_EQ(screenUi->ListElements(skillType::Passive).size(), 1u);
  EXPECT_EQ(screenUi->ListElements(skillType::Passive)[0]->Skill(), 4);
  screenUi->SkillsTab(false);
  EXPECT_FALSE(screenUi->_activeSkillsList->ActiveSelf());
  EXPECT_TRUE(screenUi->_pasiveSkillsList->ActiveSelf());
}

// The third slot is kept for the mandatory skill, so two skills can be equipped. The slots feed
// fixed attacks: the first gives AttackC, the second AttackD and the reserved one AttackB. The
// panel is never opened here, and equipping reaches the hero at once.
TEST_F(SkillsScreenTest, EquippingFillsTheFreeSlotsButNotTheReservedOneAndSetsTheHerosMoves) {
  player->SetSkillPoints(3);
  for (int32_t id : {0, 1, 2, 3}) player->UnlockSkill(id);
  // Drops whatever was played during setup and unlocking, so the sounds compared later come only
  // from equipping.
  TakeSounds();
  // The list is in id order, so its first element is skill 0.
  SkillListElement* element0 = screenUi->ListElements(skillType::Active)[0];
  ASSERT_TRUE(element0->_equipButton->Owner().ActiveSelf());
  element0->_equipButton->Press();  // through the list element's own button
  EXPECT_EQ(SlotSkills(), (std::vector<int32_t>{0, -1, SkillScreenCatalogue::kMandatorySkill}));
  EXPECT_FALSE(element0->_equipButton->Owner().ActiveSelf());
  EXPECT_TRUE(element0->_unequipButton->Owner().ActiveSelf());
  EXPECT_EQ(hero->GetMove(Bravik::FightSystem::inputType::AttackB), &skills.mandatory);
  EXPECT_EQ(hero->GetMove(Bravik::FightSystem::inputType::AttackC), &skills.moves[0]);

  screenUi->EquipSkill(0);  // already in a slot: nothing at all
  screenUi->EquipSkill(1);
  screenUi->EquipSkill(2);  // both free slots taken
  screenUi->EquipSkill(3);  // a passive skill: nothing
  EXPECT_EQ(SlotSkills(), (std::vector<int32_t>{0, 1, SkillScreenCatalogue::kMandatorySkill}));
  // Five attempts give three sounds: skills 0 and 1 are equipped and skill 2 finds no free slot.
  // Equipping 0 again and the passive 3 are silent.
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"equip.json", "equip.json", "cannot.json"}));
  EXPECT_EQ(hero->GetMove(Bravik::FightSystem::inputType::AttackD), &skills.moves[1]);

  screenUi->UnequipSkill(0);
  // Emptying the first slot does not move skill 1 up, so it keeps its place and with it its
  // attack.
  EXPECT_EQ(SlotSkills(), (std::vector<int32_t>{-1, 1, SkillScreenCatalogue::kMandatorySkill}));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"unequip.json"});
  EXPECT_FALSE(hero->HaveMove(&skills.moves[0]));
}

// A swap made while the panel is open changes only the slots and marks them as changed. The hero
// keeps the old moves until TryClose, which then gives AttackC the move of skill 1 and AttackD
// that of skill 0.
TEST_F(SkillsScreenTest, DraggingAFilledSlotOntoAnotherSwapsThemAndClosingGivesTheHeroTheMoves) {
  player->SetSkillPoints(2);
  for (int32_t id : {0, 1}) player->UnlockSkill(id);
  screenUi->EquipSkill(0);
  screenUi->EquipSkill(1);
  // Opened after both skills are equipped, so the change flag starts out false and only the drag
  // can set it.
  Open();
  ASSERT_FALSE(screenUi->ActiveSkillsChanged());

  Drag({SlotCentre(0), SlotCentre(1)});
  EXPECT_EQ(SlotSkills(), (std::vector<int32_t>{1, 0, SkillScreenCatalogue::kMandatorySkill}));
  EXPECT_EQ(DragDropSlot::DraggedInstance(), nullptr) << "the drag picture goes with the drop";
  // The lock and the origin are state of a running drag. Either one left behind would get in the
  // way of the next drag.
  EXPECT_FALSE(active[0]->_dropSlot->Locked());
  EXPECT_EQ(ActiveSkillSlot::Origin(), nullptr);
  EXPECT_TRUE(screenUi->ActiveSkillsChanged());
  EXPECT_EQ(hero->GetMove(Bravik::FightSystem::inputType::AttackC), &skills.moves[0]) << "not before closing";

  screen->TryClose();
  EXPECT_EQ(hero->GetMove(Bravik::FightSystem::inputType::AttackC), &skills.moves[1]);
  EXPECT_EQ(hero->GetMove(Bravik::FightSystem::inputType::AttackD), &skills.moves[0]);
  EXPECT_EQ(hero->GetMove(Bravik::FightSystem::inputType::AttackB), &skills.mandatory);
}

// Only a drag that starts on a filled slot and ends on a different one may swap. The cases share
// one open screen, so anything an earlier drag leaves behind would also upset the later ones.
TEST_F(SkillsScreenTest, DragsThatDoNotReachAnotherFilledOriginExchangeNothing) {
  player->SetSkillPoints(1);
  player->UnlockSkill(0);
  screenUi->EquipSkill(0);
  Open();
  const std::vector<int32_t> start = SlotSkills();
  // The slots reach from y = 240 to y = 360, so the point at y = 520 is clear of them all. The
  // last case ends on a filled slot but has nothing to carry, since slot 1 is empty.
  struct Case {
    const char* name;
    std::initializer_list<eng::Vec2> path;
  } cases[] = {
      {"dropped back where it started", {SlotCentre(0), {400, 520}, SlotCentre(0)}},
      {"dropped on nothing", {SlotCentre(0), {400, 520}}},
      {"started on an empty slot", {SlotCentre(1), SlotCentre(0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drag(c.path);
    EXPECT_EQ(SlotSkills(), start);
    EXPECT_EQ(DragDropSlot::DraggedInstance(), nullptr);
    for (ActiveSkillSlot* s : active) EXPECT_FALSE(s->_dropSlot->Locked());
  }
}

// A click is a press and a release at one point, with a frame for each, so it never turns into a
// drag. The removal button depends on the clicked slot holding a skill.
TEST_F(SkillsScreenTest, ClickingAFilledSlotOffersItsRemoval) {
  player->SetSkillPoints(1);
  player->UnlockSkill(0);
  screenUi->EquipSkill(0);
  Open();
  EXPECT_FALSE(screenUi->_removeActiveSkillButton->ActiveSelf());
  script.SetMousePosition(SlotCentre(1));  // an empty slot: nothing to remove
  script.PressMouse();
  Frames(1);
  script.ReleaseMouse();
  Frames(1);
  EXPECT_FALSE(screenUi->_removeActiveSkillButton->ActiveSelf());
  script.SetMousePosition(SlotCentre(0));
  script.PressMouse();
  Frames(1);
  script.ReleaseMouse();
  Frames(1);
  EXPECT_EQ(screenUi->SelectedActiveSlot(), active[0]);
  EXPECT_TRUE(screenUi->_removeActiveSkillButton->ActiveSelf());
  // Removing the skill also hides the button again, as the selected slot has nothing left to
  // remove.
  screenUi->RemoveSelectedActiveSlot();
  EXPECT_EQ(active[0]->Skill(), -1);
  EXPECT_FALSE(screenUi->_removeActiveSkillButton->ActiveSelf());
}

// Nothing is unlocked, so four skills lie outside any offer of two, and a single reroll must
// already give a different one. The set keeps distinct offers, so more than one entry means that
// gaining experience led to a reroll.
TEST_F(SkillsScreenTest, ALevelUpRerollsTheOffer) {
  eng::Random::Seed(3);
  std::set<std::vector<int32_t>> offers{Offered()};
  for (int i = 0; i < 5; ++i) {
    player->AddExperience(1000);
    offers.insert(Offered());
  }
  EXPECT_GT(offers.size(), 1u);
}

// Uses plain local assets and no scene. A skill's id is its place in the database list, a
// MoveSkill counts as active and brings its move, and a StatsBoostSkill is passive without one.
TEST(DatabaseSkillsTest, NamesKindsAndMovesComeFromTheCataloguesSkillAssets) {
  Move dash, strike;
  MoveSkill active;
  active._name = "Dash";
  active._description = "a quick lunge";
  active._move = eng::AssetRef<Move>(&dash);
  StatsBoostSkill passive;
  passive._name = "Tough";
  MoveSkill mandatory;
  mandatory._name = "Strike";
  mandatory._move = eng::AssetRef<Move>(&strike);
  GameDatabase database;
  database._skills = {eng::AssetRef<SkillBase>(&active), eng::AssetRef<SkillBase>(&passive)};
  // Held apart from the list, so the amount stays 2 and the skill is reached only through its
  // special id.
  database._mandatorySkill = eng::AssetRef<SkillBase>(&mandatory);
  const DatabaseSkills skills(&database);
  ASSERT_EQ(skills.SkillsAmount(), 2);
  const auto first = skills.GetSkill(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Dash");
  EXPECT_EQ(first->description, "a quick lunge");
  EXPECT_EQ(first->type, skillType::Active);
  EXPECT_EQ(first->move, &dash);
  const auto second = skills.GetSkill(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->type, skillType::Passive);
  EXPECT_EQ(second->move, nullptr);
  ASSERT_TRUE(skills.GetSkill(SkillScreenCatalogue::kMandatorySkill));
  EXPECT_EQ(skills.GetSkill(SkillScreenCatalogue::kMandatorySkill)->move, &strike);
  EXPECT_FALSE(skills.GetSkill(2)) << "past the end is no skill here";
  EXPECT_FALSE(skills.GetSkill(-1));
  // Without a database each lookup has to end in no skill rather than read through the null
  // pointer.
  EXPECT_FALSE(DatabaseSkills(nullptr).GetSkill(0));
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// Skills without an authored picture get a painted emblem of their own; an authored one stays.
TEST(DatabaseSkillsTest, SkillsWithoutAPictureShowAnEmblemOfTheirOwn) {
  eng::NullRenderer renderer(64, 64);
  // The emblems become textures of the current renderer, so one must be set before the first
  // GetSkill. It is a local object, so the static pointer is cleared at the end.
  eng::Renderer::SetCurrent(&renderer);
  MoveSkill dash, uppercut, pictured;
  dash._name = "Dash";
  uppercut._name = "Uppercut";
  pictured._name = "Pictured";
  // Only the path of the authored picture is set; the last check looks at the path, not at a
  // loaded texture.
  pictured._icon._texture = "ui/pictured.png";
  GameDatabase database;
  database._skills = {eng::AssetRef<SkillBase>(&dash), eng::AssetRef<SkillBase>(&uppercut),
                      eng::AssetRef<SkillBase>(&pictured)};
  const DatabaseSkills skills(&database);
  const eng::Sprite a = skills.GetSkill(0)->icon, b = skills.GetSkill(1)->icon;
  // A texture id of 0 means that there is none, so this shows that an emblem was really made.
  EXPECT_NE(a.texture, 0u);
  EXPECT_NE(b.texture, 0u);
  EXPECT_NE(a.texture, b.texture) << "each skill its own emblem";
  EXPECT_EQ(skills.GetSkill(0)->icon.texture, a.texture) << "painted once";
  EXPECT_EQ(skills.GetSkill(2)->icon._texture, "ui/pictured.png");
  eng::Renderer::SetCurrent(nullptr);
}

}  // namespace
}  // namespace ui_test
