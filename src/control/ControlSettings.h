// The player's control settings, applied to the touch controls this component sits on (beside
// their input rig): the stick's mode and dead zone (the gamepad stick's too), the left-handed
// mirror of the stick and the action buttons, the buttons' size and the controls' opacity, and
// the key and gamepad bindings of Fire1..Fire6. Applied at the start and on every save request,
// so a change on the controls screen shows at once. Also the stored form of the bindings, which
// the controls screen edits where no rig exists (the home menu).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/TouchInputRig.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchStick.h"

#include <string>
#include <vector>

class ControlSettings final : public eng::Component {
 public:
  using FireKeys = eng::TouchInputRig::FireKeys;
  using FirePad = eng::TouchInputRig::FirePad;

  // Stored bindings: names spaced in Fire order; a missing or unknown name takes its default.
  static FireKeys ParseKeys(const std::string& stored);
  static FirePad ParsePad(const std::string& stored);
  static std::string Format(const FireKeys& keys);
  static std::string Format(const FirePad& pad);
  // Binds the control to Fire<index+1>; the name that had it takes that name's old control, so
  // one press never fires two moves.
  static void Rebind(FireKeys& keys, int index, eng::Key key);
  static void Rebind(FirePad& pad, int index, eng::GamepadButton button);

  void Apply();

  void Start() override;
  void OnDestroy() override;

  eng::ObjectRef<eng::TouchStick> _stick;
  eng::ObjectRef<eng::RectTransform> _buttons;      // its children are the action buttons
  std::vector<eng::ObjectRef<eng::CanvasGroup>> _faded;  // take the opacity setting
  ENG_FIELDS(_stick, _buttons, _faded)

 private:
  struct Authored {
    eng::Ref<eng::RectTransform> rect;
    eng::Vec2 anchorMin, anchorMax, pivot, position;
  };
  void Remember();
  void Mirror(bool left);

  std::vector<Authored> _authored;
  std::vector<float> _authoredAlpha;
  bool _listening = false;
};
