#include "online/SubmitScore.h"

#include "engine/core/SceneObject.h"
#include "engine/storage/KeyValueStore.h"
#include "online/PlayfabGameController.h"
#include "online/admanager.h"

void SubmitScore::OnEnable() {
  const bool clicked = eng::KeyValueStore::Instance().GetInt("isTournamentClicked", 0) == 1;
  for (size_t i = 0; i < gos_PopUp.size(); ++i)
    if (gos_PopUp[i]) gos_PopUp[i]->SetActive((i < 3) != clicked);
}

void SubmitScore::PostScore() {
  auto& store = eng::KeyValueStore::Instance();
  store.SetInt("isTournamentClicked", 0);
  if (PlayfabGameController* c = PlayfabGameController::Instance()) c->CheckHighScore(store.GetInt("TournamentScore", 0));
  // The popup's interstitial: the advertising manager shows it (no component answers the
  // message the popup used to send by name).
  if (admanager* ads = admanager::instance()) ads->ShowGenericVideoAd();
}
