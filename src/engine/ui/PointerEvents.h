// Pointer events and the handler interfaces components implement to receive them. A pointer is
// the mouse (id -1) or a finger (its touch id). The event system sends each event to the
// nearest object at or above the hit graphic that has an active component implementing the
// handler, and to every such component on that object.
//
//   down: a press over the object        up: the press ends (sent to the pressed object)
//   click: press and release on the same object without a drag in between
//   begin drag / drag / end drag: the pointer moved past the drag threshold while pressed
//   drop: a drag ended over the object   enter / exit: the pointer came over it or left it
//   scroll: the mouse wheel over it      select / deselect: the event system's selection changed
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class SceneObject;

struct PointerEventData {
  int pointerId = -1;
  Vec2 position{0};       // screen pixels, origin bottom-left
  Vec2 delta{0};          // since the last frame
  Vec2 pressPosition{0};
  Vec2 scrollDelta{0};
  Ref<SceneObject> pointerEnter;    // what the pointer is over
  Ref<SceneObject> pointerPress;    // the object that received down
  Ref<SceneObject> rawPointerPress; // the object hit at press time
  Ref<SceneObject> pointerDrag;     // the object receiving drag events
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;     // a potential-drag handler may clear it (sliders, sticks)
  int clickCount = 0;
  double clickTime = 0;             // unscaled seconds of the last click
  bool used = false;                // a handler may mark the event consumed
};

#define ENG_POINTER_HANDLER(Interface, Method)              \
  class Interface {                                         \
   public:                                                  \
    virtual void Method(PointerEventData& eventData) = 0;   \
                                                            \
   protected:                                               \
    ~Interface() = default;                                 \
  };

ENG_POINTER_HANDLER(IPointerEnterHandler, OnPointerEnter)
ENG_POINTER_HANDLER(IPointerExitHandler, OnPointerExit)
ENG_POINTER_HANDLER(IPointerDownHandler, OnPointerDown)
ENG_POINTER_HANDLER(IPointerUpHandler, OnPointerUp)
ENG_POINTER_HANDLER(IPointerClickHandler, OnPointerClick)
ENG_POINTER_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag)
ENG_POINTER_HANDLER(IBeginDragHandler, OnBeginDrag)
ENG_POINTER_HANDLER(IDragHandler, OnDrag)
ENG_POINTER_HANDLER(IEndDragHandler, OnEndDrag)
ENG_POINTER_HANDLER(IDropHandler, OnDrop)
ENG_POINTER_HANDLER(IScrollHandler, OnScroll)

#undef ENG_POINTER_HANDLER

class ISelectHandler {
 public:
  virtual void OnSelect() = 0;

 protected:
  ~ISelectHandler() = default;
};

class IDeselectHandler {
 public:
  virtual void OnDeselect() = 0;

 protected:
  ~IDeselectHandler() = default;
};

}  // namespace eng
