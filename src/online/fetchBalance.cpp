/*
 * Polls the shared backend controller to run the pulse animator only while Totalsats is above
 * zero, and forwards button presses to that controller's panels, doing nothing when none exists.
 */
#include "online/fetchBalance.h"

#include "engine/platform/Browser.h"
#include "online/PlayfabGameController.h"

void fetchBalance::Update() {
  const PlayfabGameController* c = PlayfabGameController::Instance();
  const bool on = c && c->Totalsats > 0;
  // SetEnabled is called only when the state changes, not on every frame.
  if (animator && animator->Enabled() != on) animator->SetEnabled(on);
}

void fetchBalance::RedeemPanel() {
  if (PlayfabGameController* c = PlayfabGameController::Instance()) c->OpenWithdrawPanel();
}
void fetchBalance::WalletPanel() {
  if (PlayfabGameController* c = PlayfabGameController::Instance()) c->OpenWalletPanel();
}
void fetchBalance::LuckyPanel() {
  if (PlayfabGameController* c = PlayfabGameController::Instance()) c->OpenLuckyWheelPanel();
}
void fetchBalance::SharePanel() {
  if (PlayfabGameController* c = PlayfabGameController::Instance()) c->OpenSharePanel();
}
void fetchBalance::OpenLink(const std::string& url) { eng::Browser::Open(url); }
