/*
 * Turns the widgets' texts into optional numbers, and passes texts and click handlers on to the
 * widgets. The four readers go through the two Read overloads, which parse the current text at
 * each call, so no number is cached that could lag behind the screen. Missing widgets are skipped.
 */
#include "online/ConvertUI.h"

#include "online/WalletUI.h"

namespace {
// A missing widget gives the same empty result as a text that is no number, so callers need one
// test for both.
std::optional<float> Read(const eng::ObjectRef<eng::Text>& t) {
  return t ? WalletUI::ParseFloat(t->GetText()) : std::nullopt;
}
std::optional<float> Read(const eng::ObjectRef<eng::InputField>& f) {
  return f ? WalletUI::ParseFloat(f->GetText()) : std::nullopt;
}
}  // namespace

std::optional<float> ConvertUI::TotalKelto() const { return Read(totalKelto); }
std::optional<float> ConvertUI::TotalSats() const { return Read(totalSats); }
std::optional<float> ConvertUI::KeltoInput() const { return Read(keltoInputField); }
std::optional<float> ConvertUI::SatsInput() const { return Read(satsInputField); }

void ConvertUI::SetInputs(const std::string& kelto, const std::string& sats) {
  if (keltoInputField) keltoInputField->SetText(kelto);
  if (satsInputField) satsInputField->SetText(sats);
}

void ConvertUI::keltoConvertOnClick(std::function<void()> onClick) {
  if (KeltoConvertButton) KeltoConvertButton->OnClick.Subscribe(std::move(onClick));
}
void ConvertUI::satoshiConvertOnClick(std::function<void()> onClick) {
  if (SatoshiConvertButton) SatoshiConvertButton->OnClick.Subscribe(std::move(onClick));
}
