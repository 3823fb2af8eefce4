/*
 * Warns of attackers outside the view. An attack event adds or renews a timed entry in _threats,
 * and LateUpdate turns the entries that are still live and out of sight into edge markers drawn
 * from a fixed pool. The images are made once in Awake and afterwards only moved, shown and
 * hidden.
 */
#include "ui/ThreatMarkers.h"

#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "fight/Character.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Bravik::UI {

using FightSystem::Character;

void ThreatMarkers::Awake() {
  for (int32_t i = 0; i < _poolSize; ++i) {
    eng::SceneObject& o = Owner().GetScene()->CreateObject("Threat " + std::to_string(i), &GetTransform());
    o.AddComponent<eng::RectTransform>().SetSizeDelta({_size, _size * 0.55f});  // long along its pointing axis
    eng::Image& image = o.AddComponent<eng::Image>();
    image._sprite._texture = "builtin:diamond";
    image._raycastTarget = false;
    image.SetColor(_color);
    image.SetEnabled(false);
    _markers.emplace_back(&image);
  }
}

void ThreatMarkers::OnEnable() {
  // A lambda can't be named again for removal, so the token is kept for OnDisable.
  _token = Character::OnAnyAttack.Subscribe([this](Character& who, const FightSystem::Move* move) { Warn(who, move); });
}

void ThreatMarkers::OnDisable() {
  Character::OnAnyAttack.Unsubscribe(_token);
  _threats.clear();
  for (auto& m : _markers)
    if (eng::Image* image = m.Get()) image->SetEnabled(false);
}

int ThreatMarkers::ShownCount() const {
  return int(std::count_if(_markers.begin(), _markers.end(), [](const eng::Ref<eng::Image>& m) { return m && m->Enabled(); }));
}

void ThreatMarkers::Warn(Character& attacker, const FightSystem::Move*) {
  const GameManager* game = GameManager::Instance();
  const Character* hero = game ? game->Player() : nullptr;
  if (!hero || &attacker == hero || attacker.Team() == hero->Team()) return;
  if (glm::length(attacker.GetTransform().Position() - hero->GetTransform().Position()) > _range) return;
  // A foe that attacks again renews its entry, so it never takes up two markers.
  for (Threat& t : _threats)
    if (t.attacker.Get() == &attacker) {
      t.left = _showTime;
      return;
    }
  _threats.push_back({&attacker, _showTime});
}

void ThreatMarkers::LateUpdate() {
  // Unscaled time lets a warning run out at the same pace while the game is slowed.
  const float dt = eng::Time::UnscaledDeltaTime();
  for (Threat& t : _threats) t.left -= dt;
  // Lost and dead attackers go first; the loop below uses the reference without checking it.
  std::erase_if(_threats, [](const Threat& t) { return t.left <= 0 || !t.attacker || t.attacker->Dead(); });
  GameManager* game = GameManager::Instance();
  eng::Camera* camera = game ? game->RenderCamera() : nullptr;
  if (!camera) camera = eng::Camera::Main();
  const eng::Vec2 screen = eng::UIScreen::Size();
  const float scale = GetTransform().LossyScale().y;
  size_t shown = 0;
  for (const Threat& t : _threats) {
    // When there are more threats than markers, those earliest in the list are served.
    if (!camera || shown >= _markers.size()) break;
    eng::Vec3 v = camera->WorldToViewportPoint(t.attacker->GetTransform().Position());
    const bool behind = v.z < 0;
    if (!behind && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) continue;  // in sight: no marker
    eng::Vec2 dir{v.x - 0.5f, v.y - 0.5f};
    // Projection mirrors points behind the camera, so the direction is turned round to point to
    // the foe's real side.
    if (behind) dir = -dir;
    // Only a foe straight behind gets here, as one straight ahead is in sight; it has no
    // direction, so a fixed one is used.
    if (glm::length(dir) < 1e-5f) dir = {0, -1};
    // Out along the direction until the inset edge of the screen.
    const eng::Vec2 half = screen * 0.5f - eng::Vec2(_margin * scale);
    const eng::Vec2 px{dir.x * screen.x, dir.y * screen.y};
    // The nearer edge limits the reach. On a 1920x1080 screen with margin 36 and scale 1, a foe at
    // viewport (1.5, 0.5) gives px (1920, 0) and reach 924/1920, so the marker sits at (1884,
    // 540). The 1e9 stands for an axis that is never reached and avoids dividing by zero.
    const float reach = std::min(std::abs(px.x) > 1e-5f ? half.x / std::abs(px.x) : 1e9f,
                                 std::abs(px.y) > 1e-5f ? half.y / std::abs(px.y) : 1e9f);
    const eng::Vec2 at = screen * 0.5f + px * reach;
    eng::Image* marker = _markers[shown++].Get();
    if (!marker) continue;
    marker->GetTransform().SetPosition({at.x, at.y, 0});
    marker->GetTransform().SetRotation(eng::Math::Euler(0, 0, glm::degrees(std::atan2(px.y, px.x))));
    marker->SetEnabled(true);
  }
  // Markers left over from an earlier frame are switched off here.
  for (size_t i = shown; i < _markers.size(); ++i)
    if (eng::Image* marker = _markers[i].Get()) marker->SetEnabled(false);
}

}  // namespace Bravik::UI
