/*
 * Checks that widget and input component types can be found by name and filled from JSON the way
 * content files do it. The single test registers the types, looks every name up in the shared
 * registry, then runs the Image entry's create and read functions by hand and inspects the
 * resulting fields.
 */
#include "engine/assets/TypeRegistry.h"
#include "engine/input/InputTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(UiTypes, WidgetsAreRegisteredAndReadFromContentJson) {
  RegisterUiTypes();
  RegisterInputTypes();
  auto& registry = TypeRegistry::Instance();
  for (const char* name : {"RectTransform", "Canvas", "CanvasGroup", "GraphicRaycaster", "Image", "Text", "Button", "Toggle",
                           "ToggleGroup", "Slider", "InputField", "Dropdown", "ScrollRect", "UIAnimator", "SafeArea",
                           "TouchStick", "TouchButton", "RectMask2D", "TouchInputRig"})
    EXPECT_NE(registry.FindComponent(name), nullptr) << name;

  const ComponentType* type = registry.FindComponent("Image");
  ASSERT_NE(type, nullptr);
  auto component = type->create();
  BindContext ctx;
  ctx.file = "templates/hud.json";
  type->read(*component,
             Json::parse(R"({"type": "Image", "_color": [1, 0, 0, 1], "_type": 3, "_fillMethod": 0,
                             "_fillAmount": 0.5, "_sprite": {"_texture": "builtin:circle"}})"),
             ctx);
  EXPECT_EQ(ctx.errors, 0);
  const auto& image = static_cast<const Image&>(*component);
  // The 3 in the JSON is read as this enumerator's number, so reordering Image::Type would change
  // what stored content means.
  EXPECT_EQ(image._type, Image::Type::Filled);
  EXPECT_EQ(image._fillAmount, 0.5f);
  EXPECT_EQ(image._sprite._texture, "builtin:circle");
  EXPECT_EQ(image._color, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace eng
