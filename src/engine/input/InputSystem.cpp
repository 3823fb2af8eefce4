/*
 * Merges the sources' reports into one sample per frame and keeps the sample before it, so press
 * and release edges come from comparing the two. Latch runs the steps in order: shift the samples,
 * poll the sources, notify OnSampled, derive touch phases, then advance the active rig. Draw
 * closes that rig's frame.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"
#include "engine/input/TouchInputRig.h"

#include <algorithm>

namespace eng {

namespace {
InputSystem* g_current = nullptr;
}

InputSystem::InputSystem() {
  _sources.push_back(&_sdl);
  g_current = this;
}

InputSystem::~InputSystem() {
  // Destroying an older system must not clear the pointer to a newer one.
  if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::Current() { return g_current; }

void InputSystem::AddSource(InputSource* source) {
  if (source && std::find(_sources.begin(), _sources.end(), source) == _sources.end()) {
    _sources.push_back(source);
    // A source added while an input field has focus must be told here, since SetTextInputWanted
    // passes on changes only.
    source->SetTextInputWanted(_textWanted);
  }
}

void InputSystem::RemoveSource(InputSource* source) {
  if (source != &_sdl) std::erase(_sources, source);
}

void InputSystem::SetTextInputWanted(bool wanted) {
  if (wanted == _textWanted) return;
  _textWanted = wanted;
  for (InputSource* s : _sources) s->SetTextInputWanted(wanted);
}

void InputSystem::Latch() {
  _before = std::move(_now);
  // Sources add to the sample, so it must start empty.
  _now = RawInput{};
  for (InputSource* s : _sources) s->Sample(_now);
  // Listeners see the new sample while Touches() still holds the last frame's touches.
  OnSampled.Invoke(_now);
  UpdateTouches();
  if (TouchInputRig* rig = TouchInputRig::Active()) rig->AfterLatch(Time::UnscaledDeltaTime());
}

void InputSystem::Draw() {
  if (TouchInputRig* rig = TouchInputRig::Active()) rig->EndFrame();
}

void InputSystem::UpdateTouches() {
  std::vector<Touch> next;
  next.reserve(_now.fingers.size());
  for (const RawInput::Finger& f : _now.fingers) {
    auto old = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) {
      // Skipping finished touches makes a reused finger id start again as Began.
      return t.fingerId == f.fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
    Touch t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    if (old == _touches.end()) {
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = f.position - old->position;
      t.phase = t.deltaPosition == Vec2{0} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    next.push_back(t);
  }
  // A finger that is gone ends now; one that was reported lifted this sample ends next frame.
  for (const Touch& old : _touches) {
    // Its end was already reported last frame; dropping it keeps that phase to one frame.
    if (old.phase == TouchPhase::Ended || old.phase == TouchPhase::Canceled) continue;
    const bool present = std::any_of(_now.fingers.begin(), _now.fingers.end(),
                                     [&](const RawInput::Finger& f) { return f.fingerId == old.fingerId; });
    if (present) continue;
    // The copy keeps the last known position for the final report.
    Touch t = old;
    t.deltaPosition = Vec2{0};
    const bool canceled = std::find(_now.canceledFingers.begin(), _now.canceledFingers.end(), old.fingerId) !=
                          _now.canceledFingers.end();
    t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    next.push_back(t);
  }
  // Replaced only now, because both loops read the old list.
  _touches = std::move(next);
}

}  // namespace eng
