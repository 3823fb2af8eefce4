/*
 * Shows damage amounts as short-lived texts taken from a fixed pool. Awake builds the pool, the
 * damage event leads to Show, which claims a text and fills its slot, and Update moves and fades
 * it until its lifetime is over. A text's enabled flag is the sole mark of being in use, and
 * _texts and _slots share their indices, so they must grow together.
 */
#include "ui/DamageNumbers.h"

#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "fight/Character.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Bravik::UI {

using FightSystem::Character;
using FightSystem::hitType;

void DamageNumbers::Awake() {
  for (int32_t i = 0; i < _poolSize; ++i) {
    eng::SceneObject& o = Owner().GetScene()->CreateObject("Damage " + std::to_string(i), &GetTransform());
    o.AddComponent<eng::RectTransform>().SetSizeDelta({160, 50});
    eng::Text& text = o.AddComponent<eng::Text>();
    text._alignment = eng::Text::Anchor::MiddleCenter;
    text._raycastTarget = false;
    text.SetEnabled(false);
    _texts.emplace_back(&text);
    _slots.push_back(Slot{});
  }
}

void DamageNumbers::OnEnable() {
  _token = Character::OnAnyDamage.Subscribe([this](Character& who, float amount, hitType kind) { Show(who, amount, kind); });
}

void DamageNumbers::OnDisable() {
  Character::OnAnyDamage.Unsubscribe(_token);
  // Hides what is showing, since Update would not be there to finish it.
  for (auto& text : _texts)
    if (eng::Text* t = text.Get()) t->SetEnabled(false);
}

int DamageNumbers::ShownCount() const {
  return int(std::count_if(_texts.begin(), _texts.end(), [](const eng::Ref<eng::Text>& t) { return t && t->Enabled(); }));
}

void DamageNumbers::Show(Character& who, float amount, hitType kind) {
  if (_texts.empty()) return;
  GameManager* game = GameManager::Instance();
  eng::Camera* camera = game ? game->RenderCamera() : nullptr;
  if (!camera) camera = eng::Camera::Main();
  if (!camera) return;
  const eng::Vec3 screen = camera->WorldToScreenPoint(who.GetTransform().Position() + eng::Vec3(0, _height, 0));
  if (screen.z <= 0) return;  // behind the camera
  // A free text, else the one that has shown longest.
  size_t pick = 0;
  for (size_t i = 0; i < _texts.size(); ++i) {
    const eng::Text* t = _texts[i].Get();
    if (t && !t->Enabled()) {
      pick = i;
      break;
    }
    // With no free text the greatest age wins: ages 0.2, 0.6 and 0.4 pick index 1.
    if (_slots[i].age > _slots[pick].age) pick = i;
  }
  eng::Text* text = _texts[pick].Get();
  if (!text) return;
  const bool heavy = kind != hitType::Hit;
  // The screen point is taken once, so the number does not follow a character that moves on.
  _slots[pick] = Slot{{screen.x, screen.y, 0}, 0, who.IsPlayer ? _heroColor : _foeColor};
  // Small losses still show as 1: 0.3 rounds to 0 and is raised.
  text->SetText(std::to_string(std::max(1L, std::lround(amount))));
  text->SetFontSize(heavy ? _heavyFontSize : _fontSize);
  text->SetColor(_slots[pick].color);
  text->GetTransform().SetPosition(_slots[pick].start);
  text->SetEnabled(true);
}

void DamageNumbers::Update() {
  const float dt = eng::Time::UnscaledDeltaTime();
  for (size_t i = 0; i < _texts.size(); ++i) {
    eng::Text* text = _texts[i].Get();
    if (!text || !text->Enabled()) continue;
    Slot& slot = _slots[i];
    slot.age += dt;
    // A lifetime of zero or less counts as over, which avoids the division.
    const float t = _lifetime > 0 ? slot.age / _lifetime : 1;
    if (t >= 1) {
      text->SetEnabled(false);
      continue;
    }
    // Turns the rise from canvas units into the units of the position.
    const float scale = GetTransform().LossyScale().y;
    text->GetTransform().SetPosition(slot.start + eng::Vec3(0, _rise * t * scale, 0));
    eng::Color c = slot.color;
    // Fades slowly at first: at half the lifetime 0.75 of the alpha is left. It starts from the
    // slot's colour each frame, so the fade does not compound.
    c.a *= 1 - t * t;
    text->SetColor(c);
  }
}

}  // namespace Bravik::UI
