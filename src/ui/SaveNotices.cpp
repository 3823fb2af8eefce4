/*
 * Polls for a save notice every frame and acknowledges it only once a messages manager is there to
 * show it.
 */
#include "ui/SaveNotices.h"

#include "progression/SaveManager.h"
#include "ui/MessagesManager.h"

#include <string>

namespace Bravik::UI {

void SaveNotices::Update() {
  SaveManager* save = SaveManager::Instance();
  MessagesManager* messages = MessagesManager::Instance();
  if (!save || !messages || save->DataNotice().empty()) return;
  // Copied first, so the message does not depend on what acknowledging does to the stored notice.
  const std::string notice = save->DataNotice();
  save->AcknowledgeDataNotice();
  if (_asPopup)
    messages->DisplayPopup(notice);
  else
    messages->DisplayNotification(notice);
}

}  // namespace Bravik::UI
