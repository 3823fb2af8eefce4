/*
 * Keeps a text in step with a slider: the caption is built at start and rebuilt on each change
 * from the slider's present state, so the number carried by the event is ignored.
 */
#include "ui/SliderText.h"

#include <cmath>
#include <cstdio>

namespace Bravik::UI {

namespace {

// Whole numbers without a fraction, others with two decimals.
std::string Number(float value) {
  if (value == std::trunc(value)) return std::to_string(static_cast<int64_t>(value));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

}  // namespace

void SliderText::Start() {
  if (eng::Slider* slider = _slider.Get()) {
    slider->OnValueChanged.Subscribe(this, &SliderText::Refresh);
    _subscribed = slider;
  }
  Refresh(0);
}

void SliderText::OnDestroy() {
  if (eng::Slider* slider = _subscribed.Get()) slider->OnValueChanged.Unsubscribe(this, &SliderText::Refresh);
}

void SliderText::Refresh(float) {
  const eng::Slider* slider = _slider.Get();
  eng::Text* text = _text.Get();
  if (!slider || !text) return;
  std::string caption;
  // With an offset of 1 and both flags on, a slider at 0 of 4 reads "1/5"; with both flags off the
  // text is emptied.
  if (_currentValue) caption = Number(slider->Value() + _limitsOffset) + (_maxValue ? "/" : "");
  if (_maxValue) caption += Number(slider->MaxValue() + _limitsOffset);
  text->SetText(caption);
}

}  // namespace Bravik::UI
