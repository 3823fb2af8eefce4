// The Kelto wallet screen's widgets, read and written through small properties.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <functional>
#include <optional>
#include <string>

class WalletWithdraw;

class WalletUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _balance;
  eng::ObjectRef<eng::InputField> _walletAddress;
  eng::ObjectRef<eng::InputField> _keltoAmount;
  eng::ObjectRef<eng::Button> _withdrawButton;
  ENG_FIELDS(_balance, _walletAddress, _keltoAmount, _withdrawButton)

  // Shown with two decimals; read back from the text (0 when it is not a number).
  float balance() const;
  void balance(float value);
  void _walletPlaceHolder(const std::string& text);
  std::string walletAddress() const;
  float coinAmount() const;
  void coinAmount(float value);
  void withdrawOnClick(std::function<void()> onClick);

  // Text as a float: the whole text must be a number.
  static std::optional<float> ParseFloat(const std::string& text);
  static std::string TwoDecimals(double value);
  // Satoshi are whole: the backend never pays a fraction, so none is shown.
  static std::string WholeSatoshi(double sats);

  // The wallet screen refreshes the balance when it opens.
  void OnEnable() override;
};
