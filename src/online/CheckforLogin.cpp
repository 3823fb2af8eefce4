/*
 * Tests the stored sign-in flag on every enabling, so reactivating the object checks again.
 */
#include "online/CheckforLogin.h"

#include "engine/core/SceneObject.h"
#include "engine/storage/KeyValueStore.h"

void CheckforLogin::OnEnable() {
  if (eng::KeyValueStore::Instance().GetInt("signin", 0) != 0) return;
  Owner().SetActive(false);
  if (LoginUI) LoginUI->SetActive(true);
}
