// Confirm/cancel message popups and short notifications. A popup opens its panel on the stack and
// keeps up to three pending actions (each may be absent); pressing a button runs its action and
// closes the popup. A notification shows a line for the timer's duration (3 seconds of real
// time, so it also fades in paused menus); a newer one replaces it and restarts the timer.
#pragma once

#include "core/tools/Timer.h"
#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"

#include <functional>
#include <string>

namespace Bravik::UI {

class UIPanel;

class MessagesManager final : public eng::Component {
 public:
  using Action = std::function<void()>;

  static MessagesManager* Instance() { return _instance; }

  eng::ObjectRef<UIPanel> _messagesPanel;
  eng::ObjectRef<eng::Text> _messageText;
  eng::ObjectRef<eng::Button> _alternateButton;
  eng::ObjectRef<eng::Image> _alternateButtonIcon;
  eng::ActionList _onMessageOpen;
  eng::ActionList _onClose;
  eng::ActionList _onNotificationOpen;
  eng::ObjectRef<eng::SceneObject> _notificationsContainer;
  eng::ObjectRef<eng::Text> _notificationText;
  eng::ObjectRef<eng::UIAnimator> _notificationAnimator;
  Bravik::Tools::Timer _notificationTime{3};
  ENG_FIELDS(_messagesPanel, _messageText, _alternateButton, _alternateButtonIcon, _onMessageOpen, _onClose,
             _onNotificationOpen, _notificationsContainer, _notificationText, _notificationAnimator, _notificationTime)

  void DisplayPopup(const std::string& message) { DisplayPopup(message, nullptr, nullptr); }
  void DisplayPopup(const std::string& message, Action confirmation, Action cancellation);
  // `alternateIcon` may be null (the button keeps its picture).
  void DisplayPopup(const std::string& message, Action confirmation, Action cancellation, Action alternate,
                    const eng::Sprite* alternateIcon);
  void Confirm();
  void Cancel();
  void Alternate();
  void Close();
  void DisplayNotification(const std::string& message);

  bool NotificationShowing() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Run(Action& action);

  static inline MessagesManager* _instance = nullptr;
  Action _confirmation;
  Action _cancellation;
  Action _alternate;
  uint64_t _popupSerial = 0;  // bumped by every DisplayPopup
};

}  // namespace Bravik::UI
