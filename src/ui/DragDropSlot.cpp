/*
 * Runs one drag from start to end and reports it to listeners. The dragged slot handles the begin,
 * the moves and the end, while the slot under the pointer handles the drop; the static picture
 * copy lets either of them remove it.
 */
#include "ui/DragDropSlot.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Bravik::UI {

void DragDropSlot::Lock(bool locked) {
  _locked = locked;
  if (eng::CanvasGroup* group = _canvas.Get()) {
    group->_interactable = !locked;
    group->_blocksRaycasts = !locked;
  }
}

void DragDropSlot::DestroyDragCopy() {
  if (eng::SceneObject* copy = _draggedInstance.Get()) eng::Engine::Instance().Destroy(*copy);
  _draggedInstance = nullptr;
}

void DragDropSlot::OnBeginDrag(eng::PointerEventData& e) {
  if (_locked) return;
  DestroyDragCopy();
  if (eng::Image* visual = _dragVisual.Get(); visual && visual->Owner().GetScene()) {
    eng::SceneObject& source = visual->Owner();
    eng::SceneObject& copy = source.GetScene()->CreateObject(source.Name() + " (drag)", source.GetTransform().Parent(), false);
    auto& rect = copy.AddComponent<eng::RectTransform>();
    if (auto* from = source.GetComponent<eng::RectTransform>()) {
      // Takes the source's computed size, and the centred pivot puts the picture's middle on the
      // pointer.
      rect._sizeDelta = from->Rect().Size();
      rect._pivot = eng::Vec2{0.5f};
    }
    auto& image = copy.AddComponent<eng::Image>();
    image.SetSprite(visual->GetSprite());
    image.SetColor(visual->GetColor());
    image._raycastTarget = false;  // the drop goes to what lies under the picture
    // Made live only after its rectangle and image are filled in.
    source.GetScene()->MakeLive(copy);
    copy.GetTransform().SetPosition({e.position.x, e.position.y, 0});
    _draggedInstance = &copy;
  }
  _dragging = true;
  Lock(true);
  OnDragState.Invoke(dragState::StartDrag);
}

void DragDropSlot::OnDrag(eng::PointerEventData& e) {
  // A locked slot never started its drag, so its moves are ignored here and its end in OnEndDrag.
  if (!_dragging) return;
  if (eng::SceneObject* copy = _draggedInstance.Get()) copy->GetTransform().SetPosition({e.position.x, e.position.y, 0});
  OnDragState.Invoke(dragState::Dragging);
}

void DragDropSlot::OnDrop(eng::PointerEventData&) {
  DestroyDragCopy();
  Lock(false);
  OnDragState.Invoke(dragState::SuccesDrop);
}

// OnDrop on another slot does not clear this slot's _dragging, so FailDrop is raised here even
// when that slot took the drop. Listeners have to finish their work in SuccesDrop.
void DragDropSlot::OnEndDrag(eng::PointerEventData&) {
  if (!_dragging) return;
  _dragging = false;
  DestroyDragCopy();
  Lock(false);
  OnDragState.Invoke(dragState::FailDrop);
}

void DragDropSlot::OnPointerClick(eng::PointerEventData&) {
  if (!_locked) OnDragState.Invoke(dragState::Click);
}

}  // namespace Bravik::UI
