/*
 * Keeps the choice in the key-value store alone, so the panel, the icon and the setters share one
 * integer; a missing key counts as off.
 */
#include "online/NotificationsOFF.h"

#include "engine/core/SceneObject.h"
#include "engine/storage/KeyValueStore.h"

namespace {
constexpr const char* kKey = "firebase";
}

bool NotificationsOFF::On() { return eng::KeyValueStore::Instance().GetInt(kKey, 0) != 0; }

void NotificationsOFF::ShowPanel() {
  // The panel offers the opposite state: on opens offPanel.
  eng::ObjectRef<eng::SceneObject>& panel = On() ? offPanel : onPanel;
  if (panel) panel->SetActive(true);
}

void NotificationsOFF::NotificationsTurnedOff() { eng::KeyValueStore::Instance().SetInt(kKey, 0); }
void NotificationsOFF::NotificationsTurnedON() { eng::KeyValueStore::Instance().SetInt(kKey, 1); }

void NotificationsOFF::Update() {
  if (!iconImage) return;
  const eng::Sprite& sprite = On() ? onSprite : offSprite;
  // Runs every frame, so an unchanged sprite is not set again.
  if (!(iconImage->GetSprite() == sprite)) iconImage->SetSprite(sprite);
}
