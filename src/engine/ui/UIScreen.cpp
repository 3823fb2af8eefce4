/*
 * Answers size and safe-area queries from file-wide overrides, falling back to the current
 * renderer and then to a fixed size.
 */
#include "engine/ui/UIScreen.h"

#include "engine/render/Renderer.h"

namespace eng {

namespace {
Vec2 g_size{0};
bool g_hasSafeArea = false;
UIRect g_safeArea;
}  // namespace

Vec2 UIScreen::Size() {
  // Both sides must be positive, so an override of {800, 0} is ignored.
  if (g_size.x > 0 && g_size.y > 0) return g_size;
  if (const Renderer* r = Renderer::Current(); r && r->Width() > 0 && r->Height() > 0)
    return {float(r->Width()), float(r->Height())};
  return {1280, 720};
}

void UIScreen::SetSize(const Vec2& pixels) { g_size = pixels; }

UIRect UIScreen::SafeArea() {
  if (g_hasSafeArea) return g_safeArea;
  // Computed per call, so it follows size changes.
  return {Vec2{0}, Size()};
}

void UIScreen::SetSafeArea(const UIRect& pixels) {
  g_safeArea = pixels;
  g_hasSafeArea = true;
}

void UIScreen::ClearSafeArea() { g_hasSafeArea = false; }

}  // namespace eng
