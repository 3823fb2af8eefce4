// The conversion screen's widgets: the two balances, the two amount inputs and the two convert
// buttons (KeltoConvertButton turns satoshi into Kelto, SatoshiConvertButton Kelto into satoshi).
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

class ConvertUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> totalKelto;
  eng::ObjectRef<eng::Text> totalSats;
  eng::ObjectRef<eng::InputField> keltoInputField;
  eng::ObjectRef<eng::InputField> satsInputField;
  eng::ObjectRef<eng::Button> KeltoConvertButton;
  eng::ObjectRef<eng::Button> SatoshiConvertButton;
  ENG_FIELDS(totalKelto, totalSats, keltoInputField, satsInputField, KeltoConvertButton, SatoshiConvertButton)

  // Texts read as numbers: none when the text is not one.
  std::optional<float> TotalKelto() const;
  std::optional<float> TotalSats() const;
  std::optional<float> KeltoInput() const;
  std::optional<float> SatsInput() const;
  void SetInputs(const std::string& kelto, const std::string& sats);
  void keltoConvertOnClick(std::function<void()> onClick);
  void satoshiConvertOnClick(std::function<void()> onClick);
};
