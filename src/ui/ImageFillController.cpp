/*
 * OnEnable notes the start time and Update derives the slider's value from the time passed since,
 * so the fill does not depend on frame rate.
 */
#include "ui/ImageFillController.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Bravik::UI {

void ImageFillController::OnEnable() {
  if (eng::Slider* slider = fillSlider.Get()) slider->SetValue(0);
  initialFillValue = 0;
  fillStartTime = eng::Time::Elapsed();
  isFilling = true;
}

void ImageFillController::Update() {
  eng::Slider* slider = fillSlider.Get();
  if (!isFilling || !slider) return;
  const auto elapsed = static_cast<float>(eng::Time::Elapsed() - fillStartTime);
  // A fillingTime of zero skips the division and finishes on the first Update. Without a slider,
  // the scene change never comes.
  if (elapsed < fillingTime) {
    slider->SetValue(eng::Math::Lerp(initialFillValue, targetFillValue, elapsed / fillingTime));
    return;
  }
  slider->SetValue(targetFillValue);
  isFilling = false;
  Owner().SetActive(false);
  eng::Engine::Instance().LoadScene(1);
}

}  // namespace Bravik::UI
