/*
 * Turns each frame's mouse and touch input into calls on the handler interfaces of UI objects.
 * Process gathers one record per pointer; ProcessPointer raycasts it, updates the state stored
 * under its id, and handles a press before a drag and a drag before a release. That state carries
 * the hovered, pressed and dragged objects from frame to frame. The selection is separate and
 * shared by all pointers.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <glm/gtx/norm.hpp>

namespace eng {

namespace {
EventSystem* g_current = nullptr;
constexpr double kDoubleClickSeconds = 0.3;
}  // namespace

EventSystem::EventSystem() { g_current = this; }
EventSystem::~EventSystem() {
  if (g_current == this) g_current = nullptr;
}

EventSystem* EventSystem::Current() { return g_current; }

void EventSystem::Reset() {
  _pointers.clear();
  _over.clear();
  _selected.Reset();
}

void EventSystem::SetSelected(SceneObject* object) {
  if (_selecting || object == _selected.Get()) return;
  _selecting = true;  // deselect handlers may try to select something else; the first request wins
  SceneObject* old = _selected.Get();
  // The new object is stored before the handlers run, so CurrentSelected called from OnDeselect
  // already gives the new selection.
  _selected = object;
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
  _selecting = false;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  auto it = _over.find(pointerId);
  return it != _over.end() && it->second;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::Process(UISystem& ui) {
  _over.clear();
  const InputSystem* in = InputSystem::Current();
  if (!in) return;
  std::vector<PointerInput> inputs;
  if (in->MousePresent())
    inputs.push_back({-1, in->MousePosition(), in->MouseButtonDown(0), in->MouseButtonUp(0), false, in->ScrollDelta()});
  for (const Touch& t : in->Touches()) {
    const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    inputs.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began, ended, true, Vec2{0}});
  }
  for (const PointerInput& p : inputs) ProcessPointer(ui, p);
  // Fingers that are gone leave no state behind.
  std::erase_if(_pointers, [&](const auto& kv) {
    // The mouse entry stays even while no mouse is present. A finger that ended this frame is
    // still in inputs, so its state can be read until the next Process.
    if (kv.first < 0) return false;
    return std::none_of(inputs.begin(), inputs.end(), [&](const PointerInput& p) { return p.id == kv.first; });
  });
}

void EventSystem::ProcessPointer(UISystem& ui, const PointerInput& in) {
  auto [it, fresh] = _pointers.try_emplace(in.id);
  PointerEventData& d = it->second;
  d.pointerId = in.id;
  // Must come before position is overwritten. A new pointer has no earlier position, so its first
  // delta is zero rather than a jump from the default one.
  d.delta = fresh ? Vec2{0} : in.position - d.position;
  d.position = in.position;
  d.scrollDelta = in.scroll;

  std::vector<RaycastResult> hits;
  ui.RaycastAll(in.position, hits);
  SceneObject* hit = hits.empty() ? nullptr : &hits.front().graphic->Owner();
  _over[in.id] = hit != nullptr;

  if (in.pressed) {
    // A finger does not hover beforehand, so enter is sent here to make it come before down.
    if (in.touch) EnterExit(d, hit);
    Press(d, hit);
  }
  // The mouse hovers all the time, a finger only while it is down. Press and release are checked
  // separately, so a mouse button that goes down and up within one frame gets both events.
  if (!in.touch || d.pressed) EnterExit(d, hit);
  if (d.delta != Vec2{0}) Drag(d);
  if (in.released && d.pressed) {
    Release(d, hit);
    if (in.touch) EnterExit(d, nullptr);
  }
  if (d.scrollDelta != Vec2{0} && hit)
    ExecuteHierarchy<IScrollHandler>(hit, [&d](IScrollHandler& h) { h.OnScroll(d); });
}

void EventSystem::Press(PointerEventData& d, SceneObject* hit) {
  d.pressed = true;
  d.eligibleForClick = true;
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.used = false;
  // Pressing somewhere else takes the selection away (ends typing in an input field).
  if (GetEventHandler<ISelectHandler>(hit) != _selected.Get()) SetSelected(nullptr);
  SceneObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&d](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // An object with a click handler but no down handler must still count as pressed, or Release
  // would find no match for its click.
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
  const double now = Time::UnscaledElapsed();
  if (pressed && pressed == d.pointerPress.Get() && now - d.clickTime < kDoubleClickSeconds)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.rawPointerPress = hit;
  d.pointerDrag = GetEventHandler<IDragHandler>(hit);
  if (d.pointerDrag)
    Execute<IInitializePotentialDragHandler>(d.pointerDrag.Get(), [&d](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Drag(PointerEventData& d) {
  if (!d.pressed || !d.pointerDrag) return;
  if (!d.dragging) {
    const float threshold = d.useDragThreshold ? _dragThreshold : 0.f;
    // Distance is measured from the press, so slow movement adds up over frames. With the
    // threshold at 10, an offset of (6, 8) gives 36 + 64 = 100, which is not below 100, and the
    // drag begins.
    if (glm::length2(d.position - d.pressPosition) < threshold * threshold) return;
    Execute<IBeginDragHandler>(d.pointerDrag.Get(), [&d](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
  }
  // When another object takes the drag, such as a panel around a button, the pressed one gets its
  // up now and loses the click. If both are the same object, it keeps the press and may still be
  // clicked on release.
  if (d.pointerPress && d.pointerPress.Get() != d.pointerDrag.Get()) {
    Execute<IPointerUpHandler>(d.pointerPress.Get(), [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
  }
  Execute<IDragHandler>(d.pointerDrag.Get(), [&d](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerEventData& d, SceneObject* hit) {
  SceneObject* pressed = d.pointerPress.Get();
  Execute<IPointerUpHandler>(pressed, [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
  SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  // A click needs the press and the release to lead to the same object. A drop is considered just
  // when no click was sent, and it comes before the end of the drag, while dragging is still true.
  if (pressed && pressed == clickHandler && d.eligibleForClick)
    Execute<IPointerClickHandler>(pressed, [&d](IPointerClickHandler& h) { h.OnPointerClick(d); });
  else if (d.pointerDrag && d.dragging)
    ExecuteHierarchy<IDropHandler>(hit, [&d](IDropHandler& h) { h.OnDrop(d); });
  if (d.pointerDrag && d.dragging)
    Execute<IEndDragHandler>(d.pointerDrag.Get(), [&d](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress.Reset();
  d.rawPointerPress.Reset();
  d.pointerDrag.Reset();
}

void EventSystem::EnterExit(PointerEventData& d, SceneObject* target) {
  SceneObject* old = d.pointerEnter.Get();
  if (old == target) return;
  auto parentOf = [](SceneObject* o) -> SceneObject* {
    Transform* p = o->GetTransform().Parent();
    return p ? &p->Owner() : nullptr;
  };
  // Objects under both keep the pointer; only the parts of the two chains below the common
  // ancestor hear exit and enter.
  std::vector<SceneObject*> newChain;
  for (SceneObject* o = target; o; o = parentOf(o)) newChain.push_back(o);
  SceneObject* common = nullptr;
  for (SceneObject* o = old; o && !common; o = parentOf(o))
    if (std::find(newChain.begin(), newChain.end(), o) != newChain.end()) common = o;
  // Moving from A/B/C to A/D makes A the common ancestor, so C and B exit, then D enters. With a
  // null target nothing is common and the whole old chain exits.
  for (SceneObject* o = old; o && o != common; o = parentOf(o))
    Execute<IPointerExitHandler>(o, [&d](IPointerExitHandler& h) { h.OnPointerExit(d); });
  d.pointerEnter = target;
  for (SceneObject* o : newChain) {
    if (o == common) break;
    Execute<IPointerEnterHandler>(o, [&d](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
  }
}

}  // namespace eng
