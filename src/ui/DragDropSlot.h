// A UI slot that can be dragged onto another: a drag copies the slot's picture (which follows the
// pointer), locks the slot (no input, no raycast, so the drop lands on what is under it) and
// reports each step through OnDragState: the drag's start and moves, a drop on this slot, a drag
// that ended anywhere else, and a plain click.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

#include <cstdint>

namespace Bravik::UI {

class DragDropSlot final : public eng::Component,
                           public eng::IBeginDragHandler,
                           public eng::IDragHandler,
                           public eng::IEndDragHandler,
                           public eng::IDropHandler,
                           public eng::IPointerClickHandler {
 public:
  enum class dragState : int32_t { StartDrag = 0, Dragging = 1, FailDrop = 2, SuccesDrop = 3, Click = 4 };

  eng::ObjectRef<eng::Image> _dragVisual;  // the picture copied while dragging
  eng::ObjectRef<eng::CanvasGroup> _canvas;
  ENG_FIELDS(_dragVisual, _canvas)

  eng::Event<dragState> OnDragState;

  void Lock(bool locked);
  bool Locked() const { return _locked; }
  // The picture following the pointer, shared by all slots (one drag at a time); null when none.
  static eng::SceneObject* DraggedInstance() { return _draggedInstance.Get(); }

  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;
  void OnDrop(eng::PointerEventData& e) override;
  void OnPointerClick(eng::PointerEventData& e) override;

 private:
  static void DestroyDragCopy();
  bool _locked = false;
  bool _dragging = false;
  static inline eng::Ref<eng::SceneObject> _draggedInstance;
};

}  // namespace Bravik::UI
