// The base of widgets the player presses: interactable or not (a canvas group above can also
// make it not interactable), and a colour tint on its target graphic for the normal,
// highlighted (hovered), pressed, selected and disabled states, faded over a short time.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace eng {



struct ColorBlock {
  Color _normalColor{1, 1, 1, 1};
  Color _highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color _selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float _colorMultiplier = 1;
  float _fadeDuration = 0.1f;  // seconds, unscaled
  ENG_FIELDS(_normalColor, _highlightedColor, _pressedColor, _selectedColor, _disabledColor, _colorMultiplier, _fadeDuration)
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition : int32_t { None = 0, ColorTint = 1 };

  bool _interactable = true;
  Transition _transition = Transition::ColorTint;
  ColorBlock _colors;
  ObjectRef<Graphic> _targetGraphic;  // defaults to the graphic on this object
  ENG_FIELDS(_interactable, _transition, _colors, _targetGraphic)

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  // Interactable here and in every canvas group above, and active.
  bool IsInteractable() const;
  Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
  bool IsPressed() const { return _pressed; }
  bool IsHovered() const { return _hovered; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  Color StateColor() const;
  void ApplyTint(bool instant);

  bool _pressed = false;
  bool _hovered = false;
  bool _selected = false;
  Color _shownTint{1, 1, 1, 1};
};

}  // namespace eng
