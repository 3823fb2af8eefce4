/*
 * Treats the wallet widgets as the storage: amounts are written as text and parsed back on demand,
 * with no copy kept here. Unset widgets read as 0 or an empty string, and writes to them do
 * nothing. Opening the screen asks WalletWithdraw for the balance, which arrives later through the
 * balance setter.
 */
#include "online/WalletUI.h"

#include "online/WalletWithdraw.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

std::optional<float> WalletUI::ParseFloat(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12.5x" parses 12.5 but fails the
  // end test.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string WalletUI::TwoDecimals(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string WalletUI::WholeSatoshi(double sats) {
  // Negative amounts are raised to 0 before rounding down: 12.9 gives "12" and -3 gives "0".
  return std::to_string(static_cast<int64_t>(std::floor(std::max(sats, 0.0))));
}

float WalletUI::balance() const { return _balance ? ParseFloat(_balance->GetText()).value_or(0) : 0; }
void WalletUI::balance(float value) {
  if (_balance) _balance->SetText(TwoDecimals(value));
}

void WalletUI::_walletPlaceHolder(const std::string& text) {
  if (!_walletAddress) return;
  // A placeholder that is not a Text is left unchanged.
  if (auto* placeholder = dynamic_cast<eng::Text*>(_walletAddress->_placeholder.Get())) placeholder->SetText(text);
}

std::string WalletUI::walletAddress() const { return _walletAddress ? _walletAddress->GetText() : std::string(); }
float WalletUI::coinAmount() const { return _keltoAmount ? ParseFloat(_keltoAmount->GetText()).value_or(0) : 0; }
void WalletUI::coinAmount(float value) {
  if (_keltoAmount) _keltoAmount->SetText(TwoDecimals(value));
}

void WalletUI::withdrawOnClick(std::function<void()> onClick) {
  if (_withdrawButton) _withdrawButton->OnClick.Subscribe(std::move(onClick));
}

void WalletUI::OnEnable() {
  if (WalletWithdraw* wallet = WalletWithdraw::Instance()) wallet->GetKelto();
}
