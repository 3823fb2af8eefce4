// A small state machine for UI motion. Each state names the trigger that enters it and the
// values it tweens to over its duration: the alpha of the object's canvas group, the scale of its
// transform, the anchored position of its rectangle (each only when the state sets it). A state
// with a `_next` moves on to that state when its tween ends. Leaving a state raises OnStateExit
// with its name (popups finish hiding on the exit of their "hide" state). A trigger set while the
// object is inactive is kept and taken when it becomes active. Runs on unscaled time by default,
// so menus animate while the game is paused.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct UIAnimatorState {
  enum class Ease : int32_t { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };
  std::string _name;
  std::string _trigger;     // the trigger that enters this state; empty: only by _next or Play
  float _duration = 0.25f;  // seconds
  Ease _ease = Ease::EaseInOut;
  bool _setAlpha = false;
  float _alpha = 1;
  bool _setScale = false;
  Vec3 _scale{1};
  bool _setPosition = false;
  Vec2 _position{0};
  std::string _next;
  ENG_FIELDS(_name, _trigger, _duration, _ease, _setAlpha, _alpha, _setScale, _scale, _setPosition, _position, _next)
};

class UIAnimator final : public Component {
 public:
  std::vector<UIAnimatorState> _states;
  std::string _defaultState;  // entered at once (no tween) when enabled
  bool _unscaledTime = true;
  ENG_FIELDS(_states, _defaultState, _unscaledTime)

  Event<const std::string&> OnStateEnter;
  Event<const std::string&> OnStateExit;

  // Enters the state that the trigger names; unknown triggers are ignored.
  void SetTrigger(std::string_view trigger);
  void ResetTrigger() { _pending.clear(); }
  // Enters a state by name, tweening (or at once).
  bool Play(std::string_view state, bool instant = false);
  const std::string& CurrentState() const { return _current; }
  // 0 at the start of the current state's tween, 1 at its end.
  float NormalizedTime() const;
  bool IsTweening() const { return _tweening; }
  const UIAnimatorState* FindState(std::string_view name) const;

  void OnEnable() override;
  void Update() override;

 private:
  void Enter(const UIAnimatorState& state, bool instant);
  void Apply(float t);

  std::string _current;
  std::string _pending;
  bool _tweening = false;
  float _elapsed = 0;
  float _fromAlpha = 1;
  Vec3 _fromScale{1};
  Vec2 _fromPosition{0};
};

}  // namespace eng
