// The conversion screen: reads the backend's rates and balances when it opens, previews a
// conversion as the player types, allows a conversion only up to the balance shown, and runs
// "conversionToKelto" / "conversionToSatoshi". A text that is not a number (or empty) disables
// the button it feeds.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/UIAnimator.h"
#include "online/ConvertUI.h"

class ConvertUIController final : public eng::Component {
 public:
  eng::ObjectRef<ConvertUI> convertUI;
  eng::ObjectRef<eng::UIAnimator> animator;
  float conversionRateKeltoToSat = 0;
  float conversionRateSatToKelto = 0;
  ENG_FIELDS(convertUI, animator, conversionRateKeltoToSat, conversionRateSatToKelto)

  void GetConversionRates();
  void ConvertSatoshiButtonState();
  void ConvertKeltoButtonState();
  void ConvertSatsToKeltoUI(bool max);
  void ConvertKeltoToSatsUI(bool max);
  void ConversionToKelto();
  void ConversionToSatoshi();
  void UpdateScoreCoin(double coin, double score);
  void RotateUI();

  // Typing previews the other amount; the buttons convert.
  void Awake() override;
  void OnEnable() override { GetConversionRates(); }
  void OnDestroy() override;

 private:
  void Convert(const char* function, const char* key, std::optional<float> amount);
  void OnSatsTyped(const std::string&) { ConvertSatsToKeltoUI(false); }
  void OnKeltoTyped(const std::string&) { ConvertKeltoToSatsUI(false); }
};
