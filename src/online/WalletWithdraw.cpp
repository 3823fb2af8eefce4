/*
 * Moves Kelto between the backend and the wallet screen through cloud script calls. GetKelto is
 * the one place that refreshes the balance, on screen and in the key-value store; AddKelto and a
 * withdrawal call it once their reply arrives, instead of computing a new balance here.
 * WithdrawEligible checks a withdrawal against that stored value before anything is sent. Replies
 * come later, so callbacks hold a Ref to this component and look the controller up again.
 */
#include "online/WalletWithdraw.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "online/PlayfabGameController.h"

#include <chrono>
#include <cmath>

namespace {
using eng::backend::BackendError;
using eng::backend::ExecuteCloudScriptResult;

int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

PlayfabGameController* Controller(const char* call) {
  PlayfabGameController* c = PlayfabGameController::Instance();
  if (!c) eng::Log::Error("No backend controller; ", call, " was not sent");
  return c;
}
}  // namespace

void WalletWithdraw::Awake() {
  if (_instance && _instance != this) {
    // A second instance removes itself and leaves the first one registered; OnDestroy's test keeps
    // its removal from clearing the pointer.
    eng::Destroy(*this);
    return;
  }
  _instance = this;
}

void WalletWithdraw::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

float WalletWithdraw::StoredKelto() { return eng::KeyValueStore::Instance().GetFloat("kelto", 0); }

void WalletWithdraw::StoreKelto(double kelto) {
  // Negative amounts and those below a millionth are stored as exactly 0, so 0.0000005 leaves no
  // remainder.
  eng::KeyValueStore::Instance().SetFloat("kelto", kelto < 0.000001 ? 0.0f : static_cast<float>(kelto));
}

void WalletWithdraw::GetKelto() {
  PlayfabGameController* c = Controller("getKelto");
  if (!c) return;
  // Every way out of the two callbacks must clear the busy state again, including the early
  // returns for empty or unreadable replies.
  c->SetBusy(true);
  eng::Ref<WalletWithdraw> self(this);
  c->RunCloudScript(
      "getKelto", {}, false,
      [self](const ExecuteCloudScriptResult& result) {
        PlayfabGameController* c = PlayfabGameController::Instance();
        if (!result.FunctionResult) {
          eng::Log::Info("getKelto answered nothing");
          if (c) c->SetBusy(false);
          return;
        }
        std::string why;
        const auto reply = ResponseData::FromResult(result, why);
        // An unreadable reply and one whose data is no number both end up empty here; the log line
        // below tells them apart.
        const std::optional<double> balance = reply ? reply->DataAsNumber() : std::nullopt;
        if (!balance) {
          eng::Log::Error("Cannot read the reply of \"getKelto\": ", reply ? "its data is not a number" : why);
          if (c) c->SetBusy(false);
          return;
        }
        const double kelto = *balance;
        if (self && self->walletUI) self->walletUI->balance(static_cast<float>(kelto));
        // Needs no live component, so the balance is stored even when the wallet object is gone by
        // the time of the reply.
        StoreKelto(kelto);
        if (c) {
          c->GetPoint();
          c->SetBusy(false);
        }
      },
      [](const BackendError&) {
        if (PlayfabGameController* c = PlayfabGameController::Instance()) c->SetBusy(false);
      });
}

// Does not touch the stored balance itself: success triggers a fresh read, while an error is only
// logged and leaves the old value.
void WalletWithdraw::AddKelto(int32_t score, const std::string& type, bool isTrounament) {
  PlayfabGameController* c = Controller("addKelto");
  if (!c) return;
  eng::Ref<WalletWithdraw> self(this);
  c->RunCloudScript(
      "addKelto",
      CloudScriptParameters().Set("score", score).Set("type", type).Set("timestamp", UnixSeconds()).Set("isTournamentFee", isTrounament),
      false,
      [self](const ExecuteCloudScriptResult&) {
        if (self) self->GetKelto();
      },
      [](const BackendError& error) { eng::Log::Info("Error calling cloud script: ", error.ErrorMessage); });
}

// Returns true only when walletUI is set, because a missing one yields amount 0 and is refused.
// WithdrawAmountInKelto relies on this when it reads the amount without a test of its own.
bool WalletWithdraw::WithdrawEligible() {
  const float amount = walletUI ? walletUI->coinAmount() : 0;
  const float stored = StoredKelto();
  const char* message = nullptr;
  // Both limits are inclusive: with 5 Kelto stored, 1 and 5 pass, 0.5 and 6 do not.
  if (amount < 1 || amount > stored) message = "Minimum Amount Should be 1 kelto!";
  else if (walletUI && !walletUI->walletAddress().empty()) return true;
  else message = "Fix Withdraw Address";
  if (PlayfabGameController* c = PlayfabGameController::Instance()) {
    c->ShowNotice(message);
    c->SetBusy(false);
  }
  return false;
}

// The unnamed float is ignored; the amount comes from the screen. Rounding to six decimals removes
// float noise: a typed 1.1 widens to about 1.10000002 and is sent as 1.1.
void WalletWithdraw::WithdrawAmountInKelto(const std::string& address, float) {
  if (!WithdrawEligible()) return;
  PlayfabGameController* c = Controller("withdrawKelto");
  if (!c) return;
  c->SetBusy(true);
  // The amount checked above, as the player typed it on the wallet screen (to the micro-Kelto).
  const double amount = std::round(static_cast<double>(walletUI->coinAmount()) * 1e6) / 1e6;
  eng::Ref<WalletWithdraw> self(this);
  c->RunCloudScriptForResponse(
      "withdrawKelto",
      CloudScriptParameters()
          .Set("address", address)
          .Set("symbol", "KELTO")
          .Set("market", "ethereum")
          .Set("timestamp", UnixSeconds())
          .Set("amount", amount),
      false,
      [self](const ResponseData& reply) {
        // The balance is read again after a refusal too, so screen and store follow the backend.
        if (self) self->GetKelto();
        PlayfabGameController* c = PlayfabGameController::Instance();
        if (!c) return;
        c->SetBusy(false);
        // The reply names the destination address: never logged in full.
        eng::Log::Info("withdrawKelto ", reply.success ? "done" : "refused");
        // A refusal is not a success, whatever the call's transport said.
        c->ShowNotice(reply.success ? "Withdraw Success" : "Withdraw Failed");
      },
      [](const BackendError& error) {
        // Handles a failed call rather than a refused one; no balance is read again here.
        if (PlayfabGameController* c = PlayfabGameController::Instance()) {
          c->SetBusy(false);
          c->ShowNotice("Withdraw Failed");
        }
        eng::Log::Info("Error calling cloud script: ", error.ErrorMessage);
      });
}

void WalletWithdraw::MaxKelto() {
  // Only fills in the field; the amount still has to pass WithdrawEligible.
  if (walletUI) walletUI->coinAmount(walletUI->balance());
}
