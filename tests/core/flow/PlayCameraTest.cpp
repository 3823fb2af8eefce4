// The play scene as a player sees it on an upright phone: the hero stands at about 8 % of the
// screen's height, a wall between the camera and the hero turns see-through while it is in the
// way, damage shows as numbers, and a foe attacking from off the screen gets a marker at its edge.
#include "ShippedSceneTest.h"

#include "control/OccluderFader.h"
#include "control/TopDownCamera.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "fight/Character.h"
#include "dungeon/props/PickableItem.h"
#include "progression/WeaponItem.h"
#include "ui/DamageNumbers.h"
#include "ui/screens/PickablePopupUI.h"
#include "ui/screens/PickableUI.h"
#include "ui/ThreatMarkers.h"

namespace flow_test {
namespace {

// Shares one loaded "game" scene setup between the tests, which then act on it directly: they move
// bodies, deal damage or raise events by hand, step a few frames and read the result. The screen
// numbers in them presume a 540 by 960 screen.
class PlayCameraTest : public ShippedSceneTest {
 protected:
  void SetUp() override {
    ShippedSceneTest::SetUp();
    scenes.built.push_back("game");
    ASSERT_TRUE(engine().LoadSceneNow("game"));
    ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
    // Seconds(2) steps 120 frames; positions measured sooner could still change with the camera.
    Seconds(2);  // the camera settles on the hero
    top = FindComponent<TopDownCamera>();
    // The order of the && chain matters: each pointer is tested before it is followed. A failed
    // ASSERT in SetUp keeps the test body from running, so the tests use top, its fader and hero
    // without checking again.
    ASSERT_TRUE(top && top->fader && GameManager::Instance() && GameManager::Instance()->PlayerTransform());
    hero = GameManager::Instance()->PlayerTransform();
  }
  TopDownCamera* top = nullptr;
  eng::Transform* hero = nullptr;
};

TEST_F(PlayCameraTest, TheHeroStandsAtSevenToNinePerCentOfTheScreensHeight) {
  const auto* body = hero->Owner().GetComponent<eng::CapsuleCollider>();
  ASSERT_NE(body, nullptr);
  const eng::Camera* camera = top->GetComponent<eng::Camera>();
  const eng::Vec3 feet = camera->WorldToScreenPoint(hero->Position());
  const eng::Vec3 head = camera->WorldToScreenPoint(hero->Position() + eng::Vec3(0, body->Height(), 0));
  // The feet and the collider's top are projected separately, and their distance is divided by the
  // screen height. The accepted 0.07 to 0.09 is about 67 to 86 pixels of 960.
  const float share = (head.y - feet.y) / 960;
  EXPECT_GE(share, 0.07f);
  EXPECT_LE(share, 0.09f);
  EXPECT_NEAR(feet.x, 270, 30) << "and in the middle";
}

TEST_F(PlayCameraTest, AWallBetweenTheCameraAndTheHeroFadesWhileItIsInTheWay) {
  const eng::Vec3 camera = top->GetTransform().Position();
  // Halfway along the line from the camera to the hero's position, so the box is sure to cut that
  // line.
  const eng::Vec3 middle = (camera + hero->Position()) * 0.5f;
  eng::SceneObject& wall = scene().CreateObject("Test Wall");
  auto& renderer = wall.AddComponent<eng::MeshRenderer>();
  renderer._mesh = eng::MeshRenderer::Box;
  renderer._size = {4, 1, 0.5f};
  wall.GetTransform().SetPosition(middle);
  // Copied before the first frame with the wall in place, because the fader swaps the materials
  // once it runs; the last check compares against this copy.
  const auto solid = renderer.SharedMaterials();
  Frames(1);
  EXPECT_TRUE(top->fader->Faded(&renderer));
  ASSERT_FALSE(renderer.SharedMaterials().empty());
  EXPECT_TRUE(renderer.SharedMaterials()[0]->_transparent);
  EXPECT_LT(renderer.SharedMaterials()[0]->_color.a, 0.5f);
  EXPECT_FALSE(top->fader->Faded(hero->Owner().GetComponentInChildren<eng::MeshRenderer>())) << "never the hero";

  // Thirty units sideways clears the line of sight, and a single frame must be enough to restore
  // the materials.
  wall.GetTransform().SetPosition(middle + eng::Vec3(30, 0, 0));
  Frames(1);
  EXPECT_FALSE(top->fader->Faded(&renderer));
  EXPECT_EQ(renderer.SharedMaterials(), solid) << "its own materials are back";
}

TEST_F(PlayCameraTest, DamageShowsAsANumberAboveTheCharacterThatRisesAndFades) {
  auto* numbers = FindComponent<Bravik::UI::DamageNumbers>();
  ASSERT_NE(numbers, nullptr);
  Bravik::FightSystem::Character* character = GameManager::Instance()->Player();
  Bravik::FightSystem::HitData hit;
  hit._damage = 12.4f;
  hit._hitType = Bravik::FightSystem::hitType::Knockback;
  // No frame runs between this hit and the count below, so the number has to appear without
  // waiting for an update.
  character->Damage(nullptr, hit, {}, 0);
  // Paused, so that no foe adds its own; the numbers count real time and go on.
  GameManager::Instance()->Pause(true);
  ASSERT_EQ(numbers->ShownCount(), 1);
  eng::Text* text = nullptr;
  // With exactly one number shown, the enabled text found here is the one for this hit.
  for (const auto& t : numbers->Texts())
    if (t->Enabled()) text = t.Get();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "12");
  EXPECT_EQ(text->_fontSize, numbers->_heavyFontSize) << "a heavy hit's number is larger";
  EXPECT_EQ(text->GetColor().r, numbers->_heroColor.r) << "the hero's own loss is red";
  const float startY = text->GetTransform().Position().y;
  // Twenty frames are a third of a second: the number must have moved and begun to fade. With the
  // further second below, it has to be gone within 80 frames.
  Frames(20);
  EXPECT_GT(text->GetTransform().Position().y, startY);
  EXPECT_LT(text->GetColor().a, 1);
  Seconds(1);
  EXPECT_EQ(numbers->ShownCount(), 0);
}

TEST_F(PlayCameraTest, AFoeAttackingFromOffTheScreenIsMarkedAtTheEdgeTowardsIt) {
  auto* markers = FindComponent<Bravik::UI::ThreatMarkers>();
  ASSERT_NE(markers, nullptr);
  Bravik::FightSystem::Character* foe = nullptr;
  std::vector<Bravik::FightSystem::Character*> all;
  engine().FindObjectsOfType(all, false);
  // Keeps the last character found that is on another team than the hero; which foe it is does not
  // matter.
  for (auto* c : all)
    if (c != GameManager::Instance()->Player() && c->Team() != GameManager::Instance()->Player()->Team()) foe = c;
  ASSERT_NE(foe, nullptr) << "the first room has foes";
  // Placed off the screen to the hero's right, it starts a move.
  foe->TeleportBody(hero->Position() + eng::Vec3(9, 0, 0));
  Frames(1);
  // Raised by hand, so the test does not depend on when the foe would choose to attack.
  Bravik::FightSystem::Character::OnAnyAttack.Invoke(*foe, nullptr);
  Frames(1);
  ASSERT_EQ(markers->ShownCount(), 1);
  const eng::Vec3 at = markers->Markers()[0]->GetTransform().Position();
  // The marker's position is read as screen pixels: within 100 of the right edge at 540, and
  // within 280 of the middle height, 480.
  EXPECT_GT(at.x, 440) << "at the right edge";
  EXPECT_GT(at.y, 200);
  EXPECT_LT(at.y, 760);
  // In sight, no marker; and the warning ends.
  foe->TeleportBody(hero->Position() + eng::Vec3(1, 0, 0));
  Frames(1);
  EXPECT_EQ(markers->ShownCount(), 0);
  foe->TeleportBody(hero->Position() + eng::Vec3(9, 0, 0));
  // The foe is off the screen again but no new attack is raised, so the earlier warning must have
  // run out by now.
  Seconds(2);
  EXPECT_EQ(markers->ShownCount(), 0);
}

TEST_F(PlayCameraTest, TheCardOfAnItemAtTheHerosFeetSitsAboveTheHeroNotOverIt) {
  auto* popup = FindComponent<Bravik::UI::PickablePopupUI>();
  ASSERT_TRUE(popup && popup->PopupCard());
  WeaponItem sword;
  sword._name = "Long sword";
  // Created not yet live, so the component and the position are in place before MakeLive brings
  // the object into the scene.
  eng::SceneObject& o = scene().CreateObject("Sword On The Floor", nullptr, false);
  auto& pickable = o.AddComponent<PickableItem>();
  o.GetTransform().SetPosition(hero->Position());
  scene().MakeLive(o);
  pickable.SetItem(&sword);
  // Opens the card directly, without relying on the hero to come across the item.
  PickableItem::OnPickablePopup.Invoke(nullptr, &pickable);
  Frames(1);
  // Laid out once more so that the corners read below are current; corner 0 is the bottom left.
  ui.Layout();
  eng::Vec3 c[4];
  popup->PopupCard()->GetComponent<eng::RectTransform>()->GetWorldCorners(c);
  const eng::Camera* camera = top->GetComponent<eng::Camera>();
  const eng::Vec3 head = camera->WorldToScreenPoint(hero->Position() + eng::Vec3(0, 1.85f, 0));
  EXPECT_GT(c[0].y, head.y) << "the card's bottom is above the hero's head";
}

}  // namespace
}  // namespace flow_test
