/*
 * Ties each UI component class to the string name under which the shared type registry knows it.
 * It holds no state of its own; everything goes into the registry instance.
 */
#include "engine/ui/UiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/TouchStick.h"
#include "engine/ui/UIAnimator.h"

namespace eng {

// Templates and scenes refer to widgets by these names, so changing a string breaks data that uses
// the old one, even if the class keeps its name. A new widget needs its header included above and
// a line here. Call this before loading anything that contains UI components.
void RegisterUiTypes() {
  auto& r = TypeRegistry::Instance();
  r.RegisterComponent<RectTransform>("RectTransform");
  r.RegisterComponent<Canvas>("Canvas");
  r.RegisterComponent<CanvasGroup>("CanvasGroup");
  r.RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
  r.RegisterComponent<RectMask2D>("RectMask2D");
  r.RegisterComponent<Image>("Image");
  r.RegisterComponent<Text>("Text");
  r.RegisterComponent<Button>("Button");
  r.RegisterComponent<Toggle>("Toggle");
  r.RegisterComponent<ToggleGroup>("ToggleGroup");
  r.RegisterComponent<Slider>("Slider");
  r.RegisterComponent<InputField>("InputField");
  r.RegisterComponent<Dropdown>("Dropdown");
  r.RegisterComponent<ScrollRect>("ScrollRect");
  r.RegisterComponent<UIAnimator>("UIAnimator");
  r.RegisterComponent<SafeArea>("SafeArea");
  r.RegisterComponent<TouchStick>("TouchStick");
  r.RegisterComponent<TouchButton>("TouchButton");
}

}  // namespace eng
