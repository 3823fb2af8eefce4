/*
 * Binds a bar to one character through its damage and death events and a place in the manager's
 * update list. A hit refreshes the fills, restarts the display time and shows the bar;
 * ManagedUpdate keeps it over the character and hides it once that time reaches the delay. Release
 * undoes both bindings, and both DestroyBar and OnDestroy pass through it.
 */
#include "ui/FloatingHealthbar.h"

#include "core/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "fight/HitFrameData.h"

namespace Bravik::UI {

void FloatingHealthbar::Setup(Character& character) {
  // Lets a bar already following a character be given another without keeping the old
  // subscriptions.
  Release();
  _character = &character;
  _damageToken = character.OnDamage.Subscribe([this](Character* origin, const HitData& hit) { OnDamage(origin, hit); });
  // A death without a hit (a kill by the run timer, a fall) must not leave a full bar behind.
  _dieToken = character.OnDie.Subscribe([this](Character*) { DestroyBar(); });
  AddUpdateable();
  // Read before Refresh, which may widen the rect.
  if (auto* rect = GetComponent<eng::RectTransform>()) _originalSize = rect->SizeDelta().x;
  Refresh();
  // Refresh has just shown the bar; hidden again, it waits for the first hit.
  Show(false);
}

void FloatingHealthbar::Refresh() {
  Character* character = _character.Get();
  if (!character) return;
  // Computed from the original width so that repeated hits do not add up: width 100, health 500
  // and multiplier 0.1 give 150 each time.
  if (_relativeSize) {
    if (auto* rect = GetComponent<eng::RectTransform>())
      rect->SetSizeDelta({_originalSize + character->OverallStats()._health * _relativeSizeMultiplier,
                          rect->SizeDelta().y});
  }
  FightSystem::Health& health = character->GetHealth();
  if (_fillbar) _fillbar->SetFillAmount(health.PercentHealth());
  if (_shieldFillbar) _shieldFillbar->SetFillAmount(health.PercentShield());
  _displayTime = 0;
  Show(true);
}

void FloatingHealthbar::OnDamage(Character*, const HitData&) {
  Refresh();
  Character* character = _character.Get();
  if (character && character->GetHealth().PercentHealth() <= 0) DestroyBar();
}

eng::Vec3 FloatingHealthbar::AnchorPoint() const {
  Character* character = _character.Get();
  if (!character) return _offset;
  eng::Vec3 top = character->GetTransform().Position();
  // Without a collider the character's position itself is the base.
  if (eng::CapsuleCollider* capsule = character->CharacterCollider()) top.y = capsule->WorldBounds().max.y;
  return top + _offset;
}

void FloatingHealthbar::AddUpdateable() {
  if (_registered) return;
  if (GameManager* manager = GameManager::Instance()) {
    manager->AddUpdateable(this);
    _registered = true;
  }
}

void FloatingHealthbar::RemoveUpdateable() {
  if (!_registered) return;
  _registered = false;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void FloatingHealthbar::ManagedUpdate() {
  if (_destroying) return;
  // Covers a character that vanished without firing OnDie.
  if (!_character) {
    DestroyBar();
    return;
  }
  Place();
  _displayTime += eng::Time::DeltaTime();
  const GameManager* manager = GameManager::Instance();
  const GameSetup::UISettings* settings = manager ? manager->UISettings() : nullptr;
  // Without settings, a default-built UISettings supplies the delay.
  const float fadeDelay = settings ? settings->_healthbarFadeDelay : GameSetup::UISettings{}._healthbarFadeDelay;
  if (_shown && _displayTime >= fadeDelay) Show(false);
}

void FloatingHealthbar::Place() {
  eng::Camera* camera = nullptr;
  if (GameManager* manager = GameManager::Instance()) camera = manager->RenderCamera();
  if (!camera) camera = eng::Camera::Main();
  // With no camera the bar stays where it was.
  if (!camera) return;
  const eng::Vec3 screen = camera->WorldToScreenPoint(AnchorPoint());
  GetTransform().SetPosition({screen.x, screen.y, 0});
}

void FloatingHealthbar::Show(bool show) {
  _shown = show;
  if (_group) _group->SetAlpha(show ? 1.0f : 0.0f);
}

void FloatingHealthbar::Release() {
  RemoveUpdateable();
  if (Character* character = _character.Get()) {
    character->OnDamage.Unsubscribe(_damageToken);
    character->OnDie.Unsubscribe(_dieToken);
  }
  _damageToken = 0;
  _dieToken = 0;
  _character = nullptr;
}

void FloatingHealthbar::DestroyBar() {
  // A killing hit may lead here from both OnDamage and OnDie; the flag lets one call through.
  if (_destroying) return;
  _destroying = true;
  Release();
  Show(false);
  eng::Engine::Instance().Destroy(Owner());
}

// After DestroyBar this finds nothing left to undo; it matters when the object is destroyed from
// elsewhere.
void FloatingHealthbar::OnDestroy() { Release(); }

}  // namespace Bravik::UI
