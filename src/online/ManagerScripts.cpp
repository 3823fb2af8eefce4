/*
 * Keeps one menu holder across scene loads and puts a coin check before the first opening of the
 * leaderboard. Awake() decides which copy is _instance, and the other lifecycle methods ignore any
 * other copy.
 */
#include "online/ManagerScripts.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/KeyValueStore.h"

void ManagerScripts::Awake() {
  if (_instance && _instance != this) {
    eng::Destroy(Owner());
    return;
  }
  _instance = this;
  // Applied to a root object; a parented holder is left to its parent's lifetime.
  if (!GetTransform().Parent()) eng::DontDestroyOnLoad(Owner());
}

void ManagerScripts::Start() {
  if (_instance != this) return;
  auto& store = eng::KeyValueStore::Instance();
  Coins = store.GetInt("Coins", 0);
  if (Coinstextmain) Coinstextmain->SetText(std::to_string(Coins));
  TotalScore = store.GetInt("Score", 0);
}

void ManagerScripts::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
}

void ManagerScripts::LeaderBoardFun() {
  auto& store = eng::KeyValueStore::Instance();
  // Until "FirstTime" is set, 10 coins are needed to see the entry panel. Afterwards the
  // leaderboard opens whatever the balance.
  if (store.GetInt("FirstTime", 0) != 0) {
    if (Leaderboard) Leaderboard->SetActive(true);
  } else if (Coins <= 9) {
    if (LowBaclane) LowBaclane->SetActive(true);
  } else {
    if (EntryPanel) EntryPanel->SetActive(true);
    store.SetInt("FirstTime", 1);
  }
}

void ManagerScripts::CovertCurrency() {
  Coins -= 10;
  eng::KeyValueStore::Instance().SetInt("Coins", Coins);
  if (Coinstextmain) Coinstextmain->SetText(std::to_string(Coins));
}

void ManagerScripts::PlayerDisable() {
  if (Playercontroller) Playercontroller->SetLocalScale({0, 0, 0});
}
void ManagerScripts::PlayerEnable() {
  if (Playercontroller) Playercontroller->SetLocalScale({1, 1, 1});
}
