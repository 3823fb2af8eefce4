/*
 * Computes a bobbing world point for the item card and projects it to the screen on each managed
 * update. Enabling the card registers it with the GameManager and disabling removes it, so a
 * hidden card costs no updates. The bob comes from elapsed time alone, so no animation state is
 * kept.
 */
#include "ui/screens/PickableUI.h"

#include "core/GameManager.h"
#include "dungeon/props/PickableItem.h"
#include "engine/core/Time.h"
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
  if (eng::RectTransform* rect = Rect()) UIManager::WorldToUI(*rect, FloatPoint());
}

}  // namespace Bravik::UI
