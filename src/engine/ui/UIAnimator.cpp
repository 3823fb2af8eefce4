/*
 * Runs one tween at a time towards the values of the current state. Enter raises the exit and
 * enter events and records the starting values, Update advances the elapsed time, and Apply writes
 * the blended values and follows `_next` at the end. The current state is kept by name and looked
 * up again on each use, so a state removed from `_states` during a tween just stops it.
 */
#include "engine/ui/UIAnimator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
// Each curve keeps 0 at 0 and 1 at 1; halfway, EaseIn gives 0.25, EaseOut 0.75 and EaseInOut 0.5.
float Eased(UIAnimatorState::Ease ease, float t) {
  switch (ease) {
    case UIAnimatorState::Ease::EaseIn: return t * t;
    case UIAnimatorState::Ease::EaseOut: return 1 - (1 - t) * (1 - t);
    case UIAnimatorState::Ease::EaseInOut: return t * t * (3 - 2 * t);
    default: return t;
  }
}
}  // namespace

const UIAnimatorState* UIAnimator::FindState(std::string_view name) const {
  for (const auto& s : _states)
    if (s._name == name) return &s;
  return nullptr;
}

void UIAnimator::OnEnable() {
  if (!_pending.empty()) {
    const std::string trigger = std::move(_pending);
    _pending.clear();
    // The default state is entered first only when there is no current state, so the kept trigger
    // has a defined pose to tween from.
    if (const UIAnimatorState* d = FindState(_defaultState); d && _current.empty()) Enter(*d, true);
    return SetTrigger(trigger);
  }
  if (const UIAnimatorState* d = FindState(_defaultState)) Enter(*d, true);
}

void UIAnimator::SetTrigger(std::string_view trigger) {
  if (!IsActiveAndEnabled()) {
    _pending = std::string(trigger);
    return;
  }
  // The first state with a matching trigger wins when several share it.
  for (const auto& s : _states)
    if (s._trigger == trigger) return Enter(s, false);
}

bool UIAnimator::Play(std::string_view state, bool instant) {
  const UIAnimatorState* s = FindState(state);
  if (!s) return false;
  Enter(*s, instant);
  return true;
}

void UIAnimator::Enter(const UIAnimatorState& state, bool instant) {
  // Copy what is needed before handlers run: they may change _states.
  const std::string name = state._name;
  if (!_current.empty()) {
    const std::string old = _current;
    _current.clear();
    OnStateExit.Invoke(old);
  }
  _current = name;
  CanvasGroup* group = GetComponent<CanvasGroup>();
  if (state._setAlpha && !group) group = &Owner().AddComponent<CanvasGroup>();
  // Starts from what is shown now, so interrupting a tween halfway continues from that point
  // without a jump.
  _fromAlpha = group ? group->_alpha : 1.f;
  _fromScale = GetTransform().LocalScale();
  RectTransform* rect = GetComponent<RectTransform>();
  _fromPosition = rect ? rect->AnchoredPosition() : Vec2(GetTransform().LocalPosition());
  _elapsed = 0;
  _tweening = true;
  OnStateEnter.Invoke(name);
  if (_current != name) return;  // a handler moved on already
  if (instant || state._duration <= 0) Apply(1);
}

float UIAnimator::NormalizedTime() const {
  const UIAnimatorState* s = FindState(_current);
  if (!s || s->_duration <= 0) return 1;
  return Math::Clamp01(_elapsed / s->_duration);
}

void UIAnimator::Apply(float t) {
  const UIAnimatorState* s = FindState(_current);
  if (!s) {
    _tweening = false;
    return;
  }
  const float e = Eased(s->_ease, Math::Clamp01(t));
  if (s->_setAlpha)
    if (CanvasGroup* g = GetComponent<CanvasGroup>()) g->SetAlpha(Math::LerpUnclamped(_fromAlpha, s->_alpha, e));
  if (s->_setScale) GetTransform().SetLocalScale(_fromScale + (s->_scale - _fromScale) * e);
  if (s->_setPosition) {
    const Vec2 p = _fromPosition + (s->_position - _fromPosition) * e;
    if (RectTransform* rect = GetComponent<RectTransform>())
      rect->SetAnchoredPosition(p);
    else
      GetTransform().SetLocalPosition({p.x, p.y, GetTransform().LocalPosition().z});
  }
  // Tests the unclamped progress: 0.3 s into a 0.25 s state gives 1.2, which lands exactly on the
  // target above and ends the tween here. The flag is cleared before Enter, which sets it again
  // for the next state.
  if (t < 1) return;
  _tweening = false;
  if (!s->_next.empty())
    if (const UIAnimatorState* next = FindState(s->_next)) Enter(*next, false);
}

void UIAnimator::Update() {
  if (!_tweening) return;
  const UIAnimatorState* s = FindState(_current);
  if (!s) {
    _tweening = false;
    return;
  }
  _elapsed += _unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  Apply(s->_duration > 0 ? _elapsed / s->_duration : 1.f);
}

}  // namespace eng
