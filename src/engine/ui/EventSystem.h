// Routes pointers (the mouse and every finger) to UI objects: raycasts each pointer against the
// canvases, then sends enter/exit, down, up, click, drag and drop, and scroll events (see
// PointerEvents.h), and keeps the selected object (the focused input field, the last pressed
// selectable). Owned and run by the UISystem in FrameStart, after the input system latched.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <map>
#include <vector>

namespace eng {

class SceneObject;
class UISystem;

class EventSystem {
 public:
  static EventSystem* Current();

  SceneObject* CurrentSelected() const { return _selected.Get(); }
  // Deselects the old object (IDeselectHandler) and selects the new one (ISelectHandler).
  void SetSelected(SceneObject* object);
  // Whether the pointer (mouse -1, or a finger id) was over a raycast target this frame.
  bool IsPointerOverUI(int pointerId = -1) const;
  // The pointer's state this frame, or null when it is not down (fingers) or absent.
  const PointerEventData* Pointer(int pointerId) const;

  float _dragThreshold = 10;  // screen pixels a press must travel before it becomes a drag

  // One frame of pointer routing (the UISystem calls it).
  void Process(UISystem& ui);
  void Reset();

  // The nearest object at or above `start` with an active component implementing I.
  template <class I> static SceneObject* GetEventHandler(SceneObject* start);
  // Calls `f` on every active component of `object` implementing I; false when there was none.
  template <class I, class F> static bool Execute(SceneObject* object, F&& f);
  // Execute on the nearest handler at or above `start`; returns the object that handled it.
  template <class I, class F> static SceneObject* ExecuteHierarchy(SceneObject* start, F&& f);

 private:
  friend class UISystem;
  EventSystem();
  ~EventSystem();
  struct PointerInput {
    int id;
    Vec2 position;
    bool pressed, released, touch;
    Vec2 scroll;
  };
  void ProcessPointer(UISystem& ui, const PointerInput& in);
  void Press(PointerEventData& d, SceneObject* hit);
  void Release(PointerEventData& d, SceneObject* hit);
  void Drag(PointerEventData& d);
  void EnterExit(PointerEventData& d, SceneObject* target);

  std::map<int, PointerEventData> _pointers;
  std::map<int, bool> _over;
  Ref<SceneObject> _selected;
  bool _selecting = false;
};

}  // namespace eng

#include "engine/core/SceneObject.h"

namespace eng {

template <class I>
SceneObject* EventSystem::GetEventHandler(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr)
    for (const auto& c : o->Components())
      if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return o;
  return nullptr;
}

template <class I, class F>
bool EventSystem::Execute(SceneObject* object, F&& f) {
  if (!object) return false;
  // Handlers may add components or destroy things: collect first, then call through safe refs.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object->Components())
    if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
  for (const auto& r : targets)
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) f(*dynamic_cast<I*>(c));
  return !targets.empty();
}

template <class I, class F>
SceneObject* EventSystem::ExecuteHierarchy(SceneObject* start, F&& f) {
  SceneObject* target = GetEventHandler<I>(start);
  if (target) Execute<I>(target, std::forward<F>(f));
  return target;
}

}  // namespace eng
