// A scroll view: its content rectangle moves inside the viewport when dragged or scrolled with
// the wheel. Clamped keeps the content covering the viewport (a content smaller than the
// viewport stays at its start); elastic lets it pull past the edge while dragged and springs
// back; unrestricted never limits it. After a drag, inertia keeps it gliding and slowing down.
// Normalized position: 0 is the bottom (left), 1 the top (right).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace eng {



class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  ObjectRef<RectTransform> _content;
  ObjectRef<RectTransform> _viewport;  // defaults to this object's rectangle
  bool _horizontal = false;
  bool _vertical = true;
  MovementType _movementType = MovementType::Clamped;
  float _elasticity = 0.1f;        // seconds to spring back
  bool _inertia = true;
  float _decelerationRate = 0.135f;  // velocity kept per second
  float _scrollSensitivity = 30;     // canvas units per wheel step
  ENG_FIELDS(_content, _viewport, _horizontal, _vertical, _movementType, _elasticity, _inertia, _decelerationRate,
             _scrollSensitivity)

  Event<Vec2> OnValueChanged;

  Vec2 NormalizedPosition();
  void SetNormalizedPosition(const Vec2& p);
  Vec2 Velocity() const { return _velocity; }
  void StopMovement() { _velocity = Vec2{0}; }

  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  RectTransform* Viewport();
  // Content and viewport bounds in the viewport's local space.
  bool Bounds(UIRect& content, UIRect& view);
  // How far the content must move to be within bounds (0 when it is).
  Vec2 Offset(const Vec2& delta);
  void SetContentPosition(Vec2 position);

  bool _dragging = false;
  Vec2 _pointerStart{0}, _contentStart{0};
  Vec2 _velocity{0};
  Vec2 _previousPosition{0};
};

}  // namespace eng
