#include "ui/screens/PickableUI.h"

#include "core/GameManager.h"
#include "dungeon/props/PickableItem.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace Bravik::UI {

namespace {

// Spherical interpolation of two points seen from the world origin: the direction turns at an
// even rate and the length goes linearly, as a vector slerp does.
eng::Vec3 SlerpPoints(const eng::Vec3& a, const eng::Vec3& b, float t) {
  const float la = glm::length(a), lb = glm::length(b);
  // A point at the origin has no direction to divide out, so plain linear interpolation takes
  // over.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const eng::Vec3 da = a / la, db = b / lb;
  // Rounding can push the dot product slightly past 1, where acos would return NaN.
  const float cosine = std::clamp(glm::dot(da, db), -1.f, 1.f);
  const float angle = std::acos(cosine);
  eng::Vec3 direction;
  // For nearly equal directions sin(angle) is close to zero and dividing by it would lose
  // precision, so the directions are blended linearly and normalized.
  if (angle < 1e-4f) {
    direction = glm::normalize(da + (db - da) * t);
  } else {
    const float s = std::sin(angle);
    direction = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
  }
  // Length is blended apart from direction: lengths 1 and 3 at t = 0.5 give 2.
  return direction * (la + (lb - la) * t);
}

}  // namespace

eng::Vec3 PickableUI::FloatPoint() const {
  const PickableItem* pickable = Pickable();
  if (!pickable) return eng::Vec3(0);
  const GameManager* game = GameManager::Instance();
  const GameSetup::PickableSettings settings = game && game->Setup() ? game->Setup()->PickableSetting() : GameSetup::PickableSettings{};
  // Ping-pong over 0..1.
  const float phase = std::fmod(static_cast<float>(eng::Time::Elapsed()) * settings._floatSpeed, 2.f);
  // The phase runs over 0..2 and folds back at 1: a phase of 0.5 gives 0.5 going up, and 1.5 gives
  // 0.5 coming down.
  const float t = phase <= 1 ? phase : 2 - phase;
  const eng::Vec3 base = pickable->Base();
  const eng::Vec3 bottom = base + eng::Vec3(0, settings._floatBottom, 0);
  const eng::Vec3 top = base + eng::Vec3(0, settings._floatTop, 0);
  return SlerpPoints(bottom, top, t) + eng::Vec3(0, 1, 0);
}

void PickableUI::AddUpdateable() {
  if (_registered) return;
  if (GameManager* game = GameManager::Instance()) {
    game->AddUpdateable(this);
    // Set only once a manager took the card; without one, the next enable tries again.
    _registered = true;
  }
}

void PickableUI::RemoveUpdateable() {
  if (!_registered) return;
  _registered = false;
  if (GameManager* game = GameManager::Instance()) game->RemoveUpdateable(this);
}

void PickableUI::ManagedUpdate() {
  if (!Pickable()) return;
  eng::RectTransform* rect = Rect();
  if (!rect) return;
  UIManager::WorldToUI(*rect, FloatPoint());
  ClearTheHero(*rect);
}

// The hero stands by what it may pick up: a card over the item would hide the hero, so one that
// meets the hero's figure on the screen moves up until it sits above the hero's head.
void PickableUI::ClearTheHero(eng::RectTransform& rect) {
  GameManager* game = GameManager::Instance();
  const eng::Transform* hero = game ? game->PlayerTransform() : nullptr;
  eng::Camera* camera = game ? game->RenderCamera() : nullptr;
  if (!hero || !camera) return;
  const eng::Vec3 feet = camera->WorldToScreenPoint(hero->Position());
  const eng::Vec3 head = camera->WorldToScreenPoint(hero->Position() + eng::Vec3(0, kHeroHeight, 0));
  if (feet.z <= 0) return;
  const float halfWidth = (head.y - feet.y) * 0.4f;
  eng::Vec3 c[4];
  rect.GetWorldCorners(c);
  const bool meets = c[0].x < feet.x + halfWidth && c[2].x > feet.x - halfWidth && c[0].y < head.y && c[2].y > feet.y;
  if (!meets) return;
  eng::Vec3 p = rect.GetTransform().Position();
  p.y += head.y + kHeroMargin - c[0].y;
  rect.GetTransform().SetPosition(p);
}

}  // namespace Bravik::UI
