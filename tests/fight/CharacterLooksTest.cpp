/*
 * Checks what a character shows and carries: stance, weapon model, default equipment, loot, skin,
 * footsteps, shake and freeze. Fighters come from the arena's Make, often with a changed copy of
 * the shared data, and the models, skins and loot tables are small JSON files written to temporary
 * content and loaded by path. Loops that build a fighter for each case destroy it and run a frame
 * at the end, so the next case starts without it.
 */
#include "ArenaFixture.h"

#include "core/CoreUtilityTypes.h"
#include "core/RandomChanceItem.h"
#include "engine/animation/AnimationState.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "progression/ItemSpawner.h"
#include "progression/ProgressionTypes.h"
#include "support/TempContent.h"

#include <cmath>
#include <string>
#include <vector>

namespace Bravik::FightSystem::test {
namespace {

class CharacterLooksTest : public ArenaTest {
 protected:
  // The JSON used by these tests names types such as InventoryItem and RandomChanceItem, so the
  // types are registered before anything is loaded.
  void SetUp() override {
    ArenaTest::SetUp();
    RegisterCoreUtilityTypes();
    RegisterProgressionTypes();
    content.Write("items/sword_model.json", R"({"name": "SwordModel"})");
  }

  // A fighter whose model has a weapon-holding bone named `holder`.
  Character& Armed(const CharacterData& kind, const std::string& holder = "WeaponHolder") {
    Character& c = Make({0, 0, 0}, 0, &kind, "Hero");
    // The bone hangs below the clip player's object, which makes it part of the model that a skin
    // swap replaces.
    eng::Transform* model = &c.GetClipPlayer()->GetTransform();
    eng::SceneObject& hand = scene().CreateObject(holder, model);
    hand.GetTransform().SetLocalPosition({0.3f, 1, 0});
    c._weaponHolder = &hand.GetTransform();
    return c;
  }
  // Without a model the weapon only changes stance and stats. The offsets matter only when there
  // is one to place: 50 hundredths up and a quarter turn about y.
  WeaponItem Weapon(int stance, bool withModel = false) {
    WeaponItem w;
    w._name = "Sword";
    w._stance = stance;
    w._positionOffset = {0, 50, 0};
    w._rotationOffset = {0, 90, 0};
    if (withModel) w._equipableObject._path = "items/sword_model.json";
    return w;
  }
  // Lets a test compare clip addresses, to see whether an override has replaced the clip
  // registered under a name.
  static const eng::AnimationClip* Registered(Character& c, const char* name) {
    return c.GetClipPlayer()->GetClip(name);
  }

  eng::test::TempContent content;
};

// Which idle, walk, first attack and footsteps a weapon's stance brings.
TEST_F(CharacterLooksTest, StanceOfTheEquippedWeaponPicksTheOverride) {
  Move& ownSlash = NewMove("own", 0.5f);
  Move& spear = NewMove("spear", 0.5f);
  Move& staff = NewMove("staff", 0.5f);
  // A copy, so the overrides stay out of the data that other fighters share.
  CharacterData kind = data;
  kind._attack1 = eng::AssetRef<Move>(&ownSlash);
  kind._footStepsFrames = {0.1f};
  CharacterData::OverrideStance a, b;
  a._name = "Spear";
  a._idleAnimation._animation = eng::AssetRef<eng::AnimationClip>(Clip(2));
  a._walkAnimation._animation = eng::AssetRef<eng::AnimationClip>(Clip(3));
  a._attack1 = eng::AssetRef<Move>(&spear);
  a._footStepsFrames = {0.2f, 0.7f};
  b._name = "Staff";
  b._idleAnimation._animation = eng::AssetRef<eng::AnimationClip>(Clip(4));  // walk and footsteps stay
  b._attack1 = eng::AssetRef<Move>(&staff);
  // Stances count from 1 in this list, so stance 1 is "Spear" and 2 is "Staff", while 0 means the
  // fighter's own set.
  kind._overrideStances = {a, b};
  Character& c = Armed(kind);
  // Read before any weapon is equipped, so these are the fighter's own clips, to which stance 0
  // has to return.
  const eng::AnimationClip* ownIdle = Registered(c, "Idle");
  const eng::AnimationClip* ownWalk = Registered(c, "Walk");

  // The order matters. Stance 0 comes between 1 and 2, so the walk still registered when "Staff"
  // is equipped is the fighter's own and not the one from "Spear".
  struct Case {
    int stance;
    const eng::AnimationClip* idle;
    const eng::AnimationClip* walk;
    const Move* attack;
    std::vector<float> steps;
  } cases[] = {
      {1, a._idleAnimation._animation.Get(), a._walkAnimation._animation.Get(), &spear, {0.2f, 0.7f}},
      {0, ownIdle, ownWalk, &ownSlash, {0.1f}},
      {2, b._idleAnimation._animation.Get(), ownWalk, &staff, {0.1f}},  // no walk of its own: the one registered stays
      {3, b._idleAnimation._animation.Get(), ownWalk, &staff, {0.1f}},  // beyond the list: the last
      {0, ownIdle, ownWalk, &ownSlash, {0.1f}},                          // back after a stance weapon
  };
  int stances = 0;
  c.OnSetStance.Subscribe([&] { ++stances; });
  std::vector<WeaponItem> weapons;
  // The inventory keeps the address of the equipped weapon. Without the reserve a later push_back
  // could move the earlier weapons and leave that pointer dangling.
  weapons.reserve(std::size(cases));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stance);
    weapons.push_back(Weapon(k.stance));
    c.Inventory().EquipWeapon(&weapons.back());
    EXPECT_EQ(Registered(c, "Walk"), k.walk);
    EXPECT_EQ(Registered(c, "Idle"), k.idle);
    EXPECT_EQ(c.GetMove(inputType::AttackA), k.attack);
    EXPECT_NE(c.GetClipPlayer()->GetState(k.attack->_id), nullptr) << "the stance's attack clip is registered";
    EXPECT_EQ(c.FootStepFrames(), k.steps);
  }
  // Every equip raises the event, even the step from stance 2 to 3, where both resolve to "Staff".
  EXPECT_EQ(stances, 5);
}

TEST_F(CharacterLooksTest, WeaponModelSitsOnTheHolderByItsOffsets) {
  struct Case {
    const char* holder;
    bool turned;
  } cases[] = {{"WeaponHolder", false}, {"Hand_Right_jnt", true}};
  // The bone's name decides the turn: on a hand bone the weapon gets an extra half turn about z,
  // on a "WeaponHolder" it does not.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.holder);
    Character& c = Armed(data, k.holder);
    // A scale other than 1 shows that the offset is divided by it: 50 * 0.01 / 2 = 0.25 in the
    // holder's space.
    c.WeaponHolder()->SetLocalScale(eng::Vec3(2));
    WeaponItem sword = Weapon(0, true);
    c.Inventory().EquipWeapon(&sword);
    eng::Transform* model = c.WeaponHolderItemInstance();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Parent(), c.WeaponHolder());
    EXPECT_EQ(model->Owner().Name(), "SwordModel");
    EXPECT_NEAR(model->LocalPosition().y, 50 * 0.01f / 2, 1e-5f) << "offset in hundredths over the holder's scale";
    const eng::Quat expected = eng::Math::Euler(0, 90, 0) * (k.turned ? eng::Math::Euler(0, 0, 180) : eng::Quat(1, 0, 0, 0));
    // A quaternion and its negative are the same rotation, so the dot product is compared by size:
    // 1 means equal.
    EXPECT_NEAR(std::fabs(glm::dot(model->LocalRotation(), expected)), 1, 1e-4f);
    // A new weapon replaces the model; stats follow the worn pieces.
    WeaponItem heavy = Weapon(0, true);
    heavy._statsBoost._damage = 2;
    c.Inventory().EquipWeapon(&heavy);
    // The replaced model is counted only after a frame, which gives its removal time to take
    // effect.
    Frames(1);
    EXPECT_EQ(c.WeaponHolder()->ChildCount(), 1u);
    // Boosts are added to the base: 1 + 2 = 3. The first sword had no boost, so this does not show
    // whether an old boost is taken off.
    EXPECT_FLOAT_EQ(c.OverallStats()._damage, 3);
    eng::Destroy(c.Owner());
    Frames(1);
  }
}

TEST_F(CharacterLooksTest, RespawnWearsTheDefaultSetAgain) {
  WeaponItem sword = Weapon(0);
  sword._statsBoost._damage = 1;
  ArmorItem boots;
  boots._armorType = ArmorItem::armorType::Leg;
  boots._statsBoost._forwardSpeed = 2;
  Character& c = Armed(data);
  // Set after Make, so the fighter is not wearing these yet; the Respawn below puts them on.
  c._defaultEquipment._weapon = eng::AssetRef<WeaponItem>(&sword);
  c._defaultEquipment._leg = eng::AssetRef<ArmorItem>(&boots);
  c.Respawn();
  EXPECT_EQ(c.Inventory().Weapon(), &sword);
  EXPECT_EQ(c.Inventory().Leg(), &boots);
  EXPECT_FLOAT_EQ(c.OverallStats()._damage, 2);
  // The base speed of 5 plus 2 from the boots.
  EXPECT_FLOAT_EQ(c.OverallStats()._forwardSpeed, 7);
  WeaponItem other = Weapon(0);
  // Replaces the default sword, so that finding it again after the death shows that Respawn equips
  // the set anew and does not just keep what was worn.
  c.Inventory().EquipWeapon(&other);
  c.Kill();
  c.Respawn();
  EXPECT_EQ(c.Inventory().Weapon(), &sword);
}

// Takes the place of the spawner that creates pickups and only writes down what it is asked to
// drop, so a test can check item, point and force without any object appearing.
class RecordingSpawner final : public ItemSpawner {
 public:
  void SpawnPickable(const eng::Template&, const InventoryItem& item, const eng::Vec3& point,
                     const eng::Vec3& forces) override {
    // Keeps the item's address, not a copy, so the item has to outlive the record.
    drops.push_back({&item, point, forces});
  }
  struct Drop {
    const InventoryItem* item;
    eng::Vec3 point, forces;
  };
  std::vector<Drop> drops;
};

TEST_F(CharacterLooksTest, DeathDropsLootFromTheTable) {
  content.Write("items/pickable.json", R"({"name": "Pickable"})");
  content.Write("items/key.json", R"({"type": "InventoryItem", "_name": "Key",
                                      "_pickableObject": {"_path": "items/pickable.json"}})");
  content.Write("loot/always.json", R"({"type": "RandomChanceItem", "_spawnChance": 1,
                                        "_chances": [{"_name": "key", "_chances": 1, "_item": "items/key.json"}]})");
  content.Write("loot/never.json", R"({"type": "RandomChanceItem", "_spawnChance": 0,
                                       "_chances": [{"_name": "key", "_chances": 1, "_item": "items/key.json"}]})");
  RecordingSpawner spawner;
  // The current spawner is global, so the drop made inside Damage finds this one without being
  // handed it.
  ItemSpawner::SetCurrent(&spawner);
  struct Case {
    const char* table;
    size_t drops;
  } cases[] = {{"loot/always.json", 1}, {"loot/never.json", 0}, {nullptr, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table ? k.table : "no table");
    // One spawner serves all cases, so drops from the case before are removed first.
    spawner.drops.clear();
    CharacterData kind = data;
    if (k.table) kind._loot = eng::AssetRef<Bravik::Tools::RandomChanceItem>(
                     eng::Assets::Load<Bravik::Tools::RandomChanceItem>(k.table));
    Character& c = Make({3, 0, 4}, 1, &kind, "Goblin");
    // 500 damage kills in a single hit. No frame runs before the checks, so the loot has to drop
    // within this call.
    c.Damage(nullptr, Window(0, 1, 500)._hitData, {}, 0);
    ASSERT_TRUE(c.Dead());
    ASSERT_EQ(spawner.drops.size(), k.drops);
    if (k.drops) {
      EXPECT_EQ(spawner.drops[0].item->Name(), "Key");
      EXPECT_NEAR(spawner.drops[0].point.x, 3, 0.1f) << "at the character's feet";
      // The drop's push may be at most 3 long; the small excess allows for rounding.
      EXPECT_LE(glm::length(spawner.drops[0].forces), 3.0001f);
    }
    eng::Destroy(c.Owner());
    Frames(1);
  }
  ItemSpawner::SetCurrent(nullptr);
}

TEST_F(CharacterLooksTest, SkinSwapKeepsTheWeaponOnTheSameBoneOrAHand) {
  content.Write("skins/bony.json", R"({"name": "Bony", "children": [
      {"name": "Hips", "children": [{"name": "Head"}, {"name": "Hand_L", "position": [-0.3, 1, 0]}]}]})");
  content.Write("skins/armed.json", R"({"name": "Armed", "children": [
      {"name": "Hips", "children": [{"name": "Head"}, {"name": "WeaponHolder"}]}]})");
  // The first skin has no bone with the old holder's name, so the weapon goes to its hand with a
  // half turn. The second has a "WeaponHolder" and needs no turn.
  struct Case {
    const char* skin;
    const char* holder;
    bool turned;
  } cases[] = {{"skins/bony.json", "Hand_L", true}, {"skins/armed.json", "WeaponHolder", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.skin);
    Character& c = Armed(data);
    eng::SceneObject& head = scene().CreateObject("Head", &c.GetClipPlayer()->GetTransform());
    c._bodyParts = {Character::BodyPart{"Head", &head.GetTransform()}};
    WeaponItem sword = Weapon(0, true);
    c.Inventory().EquipWeapon(&sword);
    eng::Transform* weapon = c.WeaponHolderItemInstance();
    // Saved now because the same weapon model is moved to the new bone, and its rotation may
    // change on the way.
    const eng::Quat before = weapon->LocalRotation();
    // A Ref turns false once its object is destroyed, whereas a plain pointer could not be asked
    // after the swap.
    const eng::Ref<eng::SceneObject> oldHead(&head);

    // No frame runs between this call and the checks, so the swap has to be complete when it
    // returns, including the removal of the old bones.
    c.SetSkin(*eng::Assets::LoadTemplate(k.skin));
    eng::Transform& model = c.GetClipPlayer()->GetTransform();
    ASSERT_NE(c.WeaponHolder(), nullptr);
    EXPECT_EQ(c.WeaponHolder()->Owner().Name(), k.holder);
    EXPECT_TRUE(c.WeaponHolder()->IsChildOf(model)) << "the skin's pieces joined the model";
    EXPECT_EQ(c.WeaponHolderItemInstance(), weapon) << "the same weapon model moved over";
    EXPECT_EQ(weapon->Parent(), c.WeaponHolder());
    // Multiplying on the right applies the half turn about the weapon's own z axis, after the
    // rotation it already had.
    const eng::Quat expected = before * (k.turned ? eng::Math::Euler(0, 0, 180) : eng::Quat(1, 0, 0, 0));
    EXPECT_NEAR(std::fabs(glm::dot(weapon->LocalRotation(), expected)), 1, 1e-4f);
    ASSERT_NE(c.GetBodyPart(bodyPart::Head), nullptr);
    EXPECT_FALSE(oldHead) << "the old model's bones went with it";
    EXPECT_TRUE(c.GetBodyPart(bodyPart::Head)->IsChildOf(model));
    // "Hips" is the only child left, as the skin's top object is not kept as an extra level.
    EXPECT_EQ(model.ChildCount(), 1u) << "old model gone, the emptied skin root gone";
    EXPECT_EQ(c.GetClipPlayer()->CurrentClipName(), "Idle");
    eng::Destroy(c.Owner());
    Frames(1);
  }
}

TEST_F(CharacterLooksTest, FootstepsFollowTheWalkClipOncePerFrame) {
  CharacterData walker = data;
  walker._walkAnimation._animation = eng::AssetRef<eng::AnimationClip>(Clip(1));
  walker._walkAnimation._wrapMode = eng::WrapMode::Loop;
  walker._footStepsFrames = {0.2f, 0.6f};
  Character& c = Make({0, 0, 0}, 0, &walker, "Walker");
  int steps = 0;
  // Plays the part of the game loop for one character: input, update, then the clip advanced by
  // one fixed step before the physics step that looks at the clip's time.
  auto walk = [&](int physicsSteps, eng::Vec2 input) {
    for (int i = 0; i < physicsSteps; ++i) {
      c.Move(input);
      c.ManagedUpdate();
      c.GetClipPlayer()->Advance(eng::Time::FixedDeltaTime());
      const int before = c._lastFootStep;
      Step(c);
      // A rise means a footstep was just reached. When the clip starts over the value falls back,
      // and that is not counted.
      if (c._lastFootStep > before) ++steps;
    }
  };
  // 100 steps of 0.02 s are 2 s, two passes of the 1 s clip. Each pass crosses 0.2 and 0.6, which
  // makes 4 footsteps.
  walk(100, {0, 1});
  EXPECT_EQ(c.GetClipPlayer()->CurrentClipName(), "Walk");
  EXPECT_EQ(steps, 4) << "two per pass of a looping walk";
  walk(5, {0, 0});
  EXPECT_EQ(c._lastFootStep, -1) << "standing still starts the count again";
  EXPECT_EQ(steps, 4);
}

TEST_F(CharacterLooksTest, ShakeReturnsTheModelHomeAndFreezeHoldsTheMove) {
  Character& c = Make({0, 0, 0}, 0, nullptr, "Hit");
  eng::Transform& model = c.GetClipPlayer()->GetTransform();
  c.Shake(2, 0.25f);
  EXPECT_TRUE(c.Shaking());
  bool moved = false;
  // The limit of 60 frames makes a shake that never ends fail the check below instead of hanging
  // the test.
  for (int i = 0; i < 60 && c.Shaking(); ++i) {
    Frames(1);
    // Movement has to be noted during the shake, because the model is back at zero when it ends.
    moved = moved || model.LocalPosition() != eng::Vec3(0);
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(c.Shaking());
  EXPECT_EQ(model.LocalPosition(), eng::Vec3(0));

  Move& move = NewMove("frozen", 1);
  CharacterData kind = data;
  kind._attack1 = eng::AssetRef<Move>(&move);
  Character& a = Make({3, 0, 0}, 0, &kind, "Attacker");
  a.Attack(inputType::AttackA);
  // Two steps get the move under way, so the time held below is that of a running attack.
  Step(a, 2);
  a.FreezePhysics(0.1f);
  EXPECT_EQ(a.AnimationSpeed(), 0);
  const float held = a.MoveTime();
  // A freeze of 0.1 s lasts five steps of 0.02 s. Four steps stay inside it, so the move's time
  // must not change.
  Step(a, 4);
  EXPECT_FLOAT_EQ(a.MoveTime(), held);
  // The fifth step uses up the freeze and the sixth is past it, so the move runs on and the
  // animation speed is back at 1.
  Step(a, 2);
  EXPECT_GT(a.MoveTime(), held);
  EXPECT_EQ(a.AnimationSpeed(), 1);
}

}  // namespace
}  // namespace Bravik::FightSystem::test
