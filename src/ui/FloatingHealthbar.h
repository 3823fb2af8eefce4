// The small health and shield bar over an enemy. Follows its character on the screen, shows up
// on every hit and fades out after the UI settings' delay; goes away with the character or on
// the hit that empties its health (or any other death). Created under the world canvas and given its character by
// Setup; runs in the managed loop.
#pragma once

#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "fight/Character.h"
#include "fight/HitFrameData.h"


namespace Bravik::UI {

using FightSystem::Character;
using FightSystem::HitData;

class FloatingHealthbar final : public eng::Component, public IUpdateable {
 public:
  eng::ObjectRef<eng::Image> _fillbar;        // fill image: health percent
  eng::ObjectRef<eng::Image> _shieldFillbar;  // fill image: shield percent
  eng::ObjectRef<eng::CanvasGroup> _group;    // shown and hidden through its alpha
  eng::Vec3 _offset{0, 0.5f, 0};              // added to the character's top point
  bool _relativeSize = false;                 // wider bars for tougher characters
  float _relativeSizeMultiplier = 0.1f;       // extra width per point of overall health
  ENG_FIELDS(_fillbar, _shieldFillbar, _group, _offset, _relativeSize, _relativeSizeMultiplier)

  void Setup(Character& character);
  void Refresh();
  void OnDamage(Character* origin, const HitData& hit);

  Character* GetCharacter() const { return _character.Get(); }
  bool Shown() const { return _shown; }
  float DisplayTime() const { return _displayTime; }
  float OriginalSize() const { return _originalSize; }
  // The world point the bar sits over: the top of the character's collider plus the offset.
  eng::Vec3 AnchorPoint() const;

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override;
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override {}

  void OnDestroy() override;

 private:
  void Show(bool show);
  void Release();
  void DestroyBar();
  void Place();

  eng::Ref<Character> _character;
  eng::Event<Character*, const HitData&>::Token _damageToken = 0;
  eng::Event<Character*>::Token _dieToken = 0;
  bool _registered = false;
  bool _shown = false;
  bool _destroying = false;
  float _displayTime = 0;
  float _originalSize = 0;
};

}  // namespace Bravik::UI
