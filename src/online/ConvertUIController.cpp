/*
 * Ties the conversion widgets to the cloud functions. Awake routes typing to a preview in the
 * opposite field and clicks to Convert, while enabling the object loads balances and rates through
 * GetConversionRates. Previews multiply by the rates stored from that reply. An answered
 * conversion, accepted or refused, calls GetConversionRates again, so the totals come from the
 * backend and are not worked out here. Each request raises the game controller's busy state, and
 * both of its callbacks lower it.
 */
#include "online/ConvertUIController.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "online/PlayfabGameController.h"
#include "online/WalletUI.h"
#include "online/WalletWithdraw.h"

#include <cmath>

namespace {
using eng::backend::BackendError;
using eng::backend::ExecuteCloudScriptResult;

void SetClickable(const eng::ObjectRef<eng::Button>& button, bool on) {
  if (button) button->SetInteractable(on);
}
}  // namespace

void ConvertUIController::Awake() {
  if (!convertUI) return;
  if (convertUI->satsInputField) convertUI->satsInputField->OnValueChanged.Subscribe(this, &ConvertUIController::OnSatsTyped);
  if (convertUI->keltoInputField) convertUI->keltoInputField->OnValueChanged.Subscribe(this, &ConvertUIController::OnKeltoTyped);
  if (convertUI->KeltoConvertButton) convertUI->KeltoConvertButton->OnClick.Subscribe(this, &ConvertUIController::ConversionToKelto);
  if (convertUI->SatoshiConvertButton) convertUI->SatoshiConvertButton->OnClick.Subscribe(this, &ConvertUIController::ConversionToSatoshi);
}

// Mirrors Awake, so the widgets keep no handler bound to a destroyed object.
void ConvertUIController::OnDestroy() {
  if (!convertUI) return;
  if (convertUI->satsInputField) convertUI->satsInputField->OnValueChanged.UnsubscribeAll(this);
  if (convertUI->keltoInputField) convertUI->keltoInputField->OnValueChanged.UnsubscribeAll(this);
  if (convertUI->KeltoConvertButton) convertUI->KeltoConvertButton->OnClick.UnsubscribeAll(this);
  if (convertUI->SatoshiConvertButton) convertUI->SatoshiConvertButton->OnClick.UnsubscribeAll(this);
}

void ConvertUIController::GetConversionRates() {
  PlayfabGameController* c = PlayfabGameController::Instance();
  if (!convertUI || !c) return;
  c->SetBusy(true);
  convertUI->SetInputs("0", "0");
  // The reply may come after this object is gone, so the callback holds a Ref and tests it before
  // touching a member.
  eng::Ref<ConvertUIController> self(this);
  c->RunCloudScript(
      "conversionRates", {}, false,
      [self](const ExecuteCloudScriptResult& result) {
        PlayfabGameController* c = PlayfabGameController::Instance();
        // Busy is lowered before any early return; otherwise a vanished screen or a bad reply
        // would leave it raised.
        if (c) c->SetBusy(false);
        if (!self || !self->convertUI) return;
        std::string why;
        const auto reply = ResponseData::FromResult(result, why);
        // An unreadable result and a refusal both stop here, leaving the old totals and rates in
        // place.
        if (!reply || !reply->success) {
          eng::Log::Info("Error: ", reply ? reply->data : why);
          return;
        }
        if (!reply->DataIsObject()) return;
        const double kelto = reply->DataNumber("kelto").value_or(0.0);
        const double sats = reply->DataNumber("satoshi").value_or(0.0);
        if (self->convertUI->totalKelto) self->convertUI->totalKelto->SetText(WalletUI::TwoDecimals(kelto));
        if (self->convertUI->totalSats) self->convertUI->totalSats->SetText(WalletUI::WholeSatoshi(sats));
        WalletWithdraw::StoreKelto(kelto);
        // A missing rate becomes 0, and so do the previews that use it.
        const auto rate = [&reply](const char* key) { return static_cast<float>(reply->DataNumber(key).value_or(0.0)); };
        self->conversionRateKeltoToSat = rate("conversionRateKeltoToSatoshi");
        self->conversionRateSatToKelto = rate("conversionRateSatoshiToKelto");
        if (WalletWithdraw* wallet = WalletWithdraw::Instance()) wallet->GetKelto();
        if (c) c->GetPoint();
      },
      [](const BackendError& error) {
        if (PlayfabGameController* c = PlayfabGameController::Instance()) c->SetBusy(false);
        eng::Log::Info("Error calling cloud script: ", error.ErrorMessage);
      });
  // Does not wait for the reply: the reset inputs are judged against the totals currently on
  // screen.
  ConvertSatoshiButtonState();
  ConvertKeltoButtonState();
}

// The satoshi input gates KeltoConvertButton because that button spends satoshi. With a total of
// 400, typing 400 enables it and 500 disables it; a text that gives no number on either side
// disables it too.
void ConvertUIController::ConvertSatoshiButtonState() {
  if (!convertUI) return;
  const auto input = convertUI->SatsInput();
  const auto total = convertUI->TotalSats();
  SetClickable(convertUI->KeltoConvertButton, input && total && *input <= *total);
}

void ConvertUIController::ConvertKeltoButtonState() {
  if (!convertUI) return;
  const auto input = convertUI->KeltoInput();
  const auto total = convertUI->TotalKelto();
  SetClickable(convertUI->SatoshiConvertButton, input && total && *input <= *total);
}

void ConvertUIController::ConvertSatsToKeltoUI(bool max) {
  if (!convertUI) return;
  const auto v = max ? convertUI->TotalSats() : convertUI->SatsInput();
  if (v) {
    // SetTextWithoutNotify keeps the previews from triggering each other: a notification from the
    // Kelto field would run OnKeltoTyped, which would overwrite the satoshi being typed. Typed
    // text is written back unchanged; only `max` replaces it, with the whole balance.
    if (convertUI->satsInputField) convertUI->satsInputField->SetTextWithoutNotify(max ? WalletUI::WholeSatoshi(*v) : convertUI->satsInputField->GetText());
    if (convertUI->keltoInputField) convertUI->keltoInputField->SetTextWithoutNotify(WalletUI::TwoDecimals(*v * conversionRateSatToKelto));
  }
  // Stands outside the condition so that text which is not a number still disables the button,
  // although the other field keeps its last preview.
  ConvertSatoshiButtonState();
}

void ConvertUIController::ConvertKeltoToSatsUI(bool max) {
  if (!convertUI) return;
  const auto v = max ? convertUI->TotalKelto() : convertUI->KeltoInput();
  if (v) {
    if (convertUI->keltoInputField) convertUI->keltoInputField->SetTextWithoutNotify(max ? WalletUI::TwoDecimals(*v) : convertUI->keltoInputField->GetText());
    // What the backend pays: the amount in millionths of a Kelto, times the rate, rounded down.
    const double micro = std::round(static_cast<double>(*v) * 1e6);
    // Rounding to millionths first removes float error. A typed 0.29 is held as about 0.28999999;
    // at a rate of 100 that would give 28.999999 and round down to 28, while 290000 * 100 / 1e6
    // gives exactly 29.
    if (convertUI->satsInputField)
      convertUI->satsInputField->SetTextWithoutNotify(WalletUI::WholeSatoshi(micro * conversionRateKeltoToSat / 1e6));
  }
  ConvertKeltoButtonState();
}

// Serves both directions: `key` names the currency being spent, and `amount` is empty when its
// input did not read as a number, which ends the call before any request.
void ConvertUIController::Convert(const char* function, const char* key, std::optional<float> amount) {
  PlayfabGameController* c = PlayfabGameController::Instance();
  if (!c) return;
  if (!amount) {
    c->ShowNotice("Invalid input. Please enter Number.");
    return;
  }
  c->SetBusy(true);
  eng::Ref<ConvertUIController> self(this);
  c->RunCloudScriptForResponse(
      function, CloudScriptParameters().Set(key, *amount), false,
      [self](const ResponseData& reply) {
        PlayfabGameController* c = PlayfabGameController::Instance();
        if (c) {
          c->SetBusy(false);
          // A refused conversion moved nothing: say so, with the backend's reason.
          c->ShowNotice(reply.success ? std::string("Conversion Success") : "Conversion Error: " + reply.data);
        }
        eng::Log::Info(reply.type, " ", reply.success ? "true" : "false", " ", reply.data);
        // Runs after a refusal too. It raises busy again, so it has to come after the
        // SetBusy(false) above, and it resets both inputs.
        if (self) self->GetConversionRates();
      },
      [](const BackendError& error) {
        if (PlayfabGameController* c = PlayfabGameController::Instance()) {
          c->SetBusy(false);
          c->ShowNotice("Conversion Error");
        }
        eng::Log::Info("Error calling cloud script: ", error.ErrorMessage);
      });
}

void ConvertUIController::ConversionToKelto() {
  if (convertUI) Convert("conversionToKelto", "satoshi", convertUI->SatsInput());
}

void ConvertUIController::ConversionToSatoshi() {
  if (convertUI) Convert("conversionToSatoshi", "kelto", convertUI->KeltoInput());
}

void ConvertUIController::UpdateScoreCoin(double coin, double score) {
  if (!convertUI) return;
  if (convertUI->totalKelto) convertUI->totalKelto->SetText(WalletUI::TwoDecimals(coin));
  if (convertUI->totalSats) convertUI->totalSats->SetText(WalletUI::WholeSatoshi(score));
  convertUI->SetInputs("0", "0");
  auto& store = eng::KeyValueStore::Instance();
  // The casts drop the fraction: 12.75 coins are stored as 12, while the label is given the full
  // value.
  store.SetInt("coins", static_cast<int32_t>(coin));
  store.SetInt("score", static_cast<int32_t>(score));
  // With the inputs reset there is nothing to convert, so both buttons stay off until a later
  // state check enables them.
  SetClickable(convertUI->KeltoConvertButton, false);
  SetClickable(convertUI->SatoshiConvertButton, false);
}

void ConvertUIController::RotateUI() {
  if (convertUI) convertUI->SetInputs("", "");
  if (animator) animator->SetTrigger("shift");
}
