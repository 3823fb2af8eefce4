/*
 * Loads the stored name at start; OK stores the typed text, even an empty one, and saves at once.
 */
#include "online/NameManager.h"

#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"

void NameManager::Start() { Name = eng::KeyValueStore::Instance().GetString("name"); }

void NameManager::OK() {
  if (!NameText) return;
  Name = NameText->GetText();
  auto& store = eng::KeyValueStore::Instance();
  store.SetString("name", Name);
  store.Save();
}
