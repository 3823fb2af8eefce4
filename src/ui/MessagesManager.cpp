/*
 * Shows one popup and one notification line, reached through a single static instance.
 * DisplayPopup stores the actions, the button methods pass theirs to Run, and Run closes the popup
 * afterwards. Update times the notifications, which are independent of the popup except that a new
 * popup removes them.
 */
#include "ui/MessagesManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "ui/UIPanel.h"

namespace Bravik::UI {

void MessagesManager::Awake() { _instance = this; }

void MessagesManager::OnDestroy() {
  // A newer instance may have taken the slot in Awake; that one must stay.
  if (_instance == this) _instance = nullptr;
}

void MessagesManager::DisplayPopup(const std::string& message, Action confirmation, Action cancellation) {
  ++_popupSerial;
  if (_messagesPanel) _messagesPanel->TryOpen();
  // The popup takes the place of a notification on screen.
  _notificationTime.Clear();
  if (_notificationsContainer) _notificationsContainer->SetActive(false);
  if (_messageText) _messageText->SetText(message);
  _confirmation = std::move(confirmation);
  _cancellation = std::move(cancellation);
  // Drops an action left from an earlier popup.
  _alternate = nullptr;
  _onMessageOpen.Invoke();
  if (_alternateButton) _alternateButton->Owner().SetActive(false);
}

void MessagesManager::DisplayPopup(const std::string& message, Action confirmation, Action cancellation,
                                   Action alternate, const eng::Sprite* alternateIcon) {
  // Goes first, since it clears the alternate action and hides its button, which the lines below
  // then set.
  DisplayPopup(message, std::move(confirmation), std::move(cancellation));
  _alternate = std::move(alternate);
  if (_alternateButton) _alternateButton->Owner().SetActive(static_cast<bool>(_alternate));
  if (alternateIcon && _alternateButtonIcon) _alternateButtonIcon->SetSprite(*alternateIcon);
}

void MessagesManager::Run(Action& action) {
  // If the serial is 4 and the action displays a popup, it becomes 5 and Close is skipped, which
  // would otherwise shut the new popup and drop its actions.
  const uint64_t serial = _popupSerial;
  // Moved out first: the action may display the next popup, which sets new actions.
  Action taken = std::move(action);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  action = nullptr;
  if (taken) taken();
  // A popup the action opened stays open.
  if (serial == _popupSerial) Close();
}

void MessagesManager::Confirm() { Run(_confirmation); }
void MessagesManager::Cancel() { Run(_cancellation); }
void MessagesManager::Alternate() { Run(_alternate); }

void MessagesManager::Close() {
  _confirmation = nullptr;
  _cancellation = nullptr;
  if (_messagesPanel) _messagesPanel->TryClose();
  _onClose.Invoke();
}

void MessagesManager::DisplayNotification(const std::string& message) {
  if (_notificationText) _notificationText->SetText(message);
  if (_notificationAnimator) _notificationAnimator->SetTrigger("Show");
  if (_notificationsContainer) _notificationsContainer->SetActive(true);
  _notificationTime.Reset();
  _onNotificationOpen.Invoke();
}

bool MessagesManager::NotificationShowing() const {
  return _notificationsContainer && _notificationsContainer->ActiveSelf();
}

void MessagesManager::Update() {
  if (!_notificationTime.Running()) return;
  if (_notificationTime.Tick(eng::Time::UnscaledDeltaTime()) && _notificationsContainer)
    _notificationsContainer->SetActive(false);
}

}  // namespace Bravik::UI
