/*
 * Keeps the list of enabled canvases and answers what scale, sort order and render mode apply to a
 * canvas. Nested canvases defer to the outermost enabled canvas above them, found by walking up
 * the parents on each call. DriveRoot uses the resulting scale to fit a root overlay canvas to the
 * screen.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
std::vector<Canvas*> g_canvases;
float g_userScale = 1;
}  // namespace

void Canvas::SetUserScale(float scale) { g_userScale = scale > 0 ? scale : 1; }
float Canvas::UserScale() { return g_userScale; }

const std::vector<Canvas*>& Canvas::All() { return g_canvases; }

void Canvas::OnEnable() {
  if (std::find(g_canvases.begin(), g_canvases.end(), this) == g_canvases.end()) g_canvases.push_back(this);
}

void Canvas::OnDisable() { std::erase(g_canvases, this); }

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = Owner().GetTransform().Parent(); t; t = t->Parent())
    if (const Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  // The walk does not stop at the first match: the last enabled canvas found, the topmost, wins,
  // and disabled ones between are skipped.
  for (const Transform* t = Owner().GetTransform().Parent(); t; t = t->Parent())
    if (Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) root = c;
  return root;
}

int32_t Canvas::SortingOrder() const {
  if (IsRootCanvas() || _overrideSorting) return _sortingOrder;
  return const_cast<Canvas*>(this)->RootCanvas()->_sortingOrder;
}

bool Canvas::WorldSpace() const { return const_cast<Canvas*>(this)->RootCanvas()->_renderMode == RenderMode::WorldSpace; }

float Canvas::ScaleFactor() const {
  const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
  if (root != this) return root->ScaleFactor();
  if (_renderMode == RenderMode::WorldSpace) return 1;
  if (_scaleMode == ScaleMode::ConstantPixelSize) return _scaleFactor > 0 ? _scaleFactor : 1;
  const Vec2 screen = UIScreen::Size();
  if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0) return 1;
  // Blending logarithms makes doubling and halving cancel out. A 1600x600 screen against 800x600
  // gives w = 1 and h = 0; a match of 0.5 then yields 2^0.5, about 1.41, before the user scale.
  const float w = std::log2(screen.x / _referenceResolution.x);
  const float h = std::log2(screen.y / _referenceResolution.y);
  return g_userScale * std::exp2(Math::LerpUnclamped(w, h, Math::Clamp01(_matchWidthOrHeight)));
}

void Canvas::DriveRoot(RectTransform& rect) {
  if (!IsRootCanvas() || _renderMode == RenderMode::WorldSpace) return;
  const Vec2 screen = UIScreen::Size();
  const float s = ScaleFactor();
  rect._anchorMin = rect._anchorMax = Vec2{0};
  rect._pivot = Vec2{0.5f};
  rect._sizeDelta = screen / s;
  // A canvas nested under one that is switched off is a root too, but that parent is still placed
  // and scaled: the screen is matched in world space, through the parent.
  Transform& t = GetTransform();
  Vec2 place = screen * 0.5f;
  Vec3 scale{s, s, 1};
  Vec2 reference{0};  // where zero anchors sit in the parent's rect
  if (const Transform* parent = t.Parent()) {
    place = Vec2(parent->InverseTransformPoint({place.x, place.y, 0}));
    const Vec3 parentScale = parent->LossyScale();
    // Dividing by the parent's scale leaves a world scale of s: with s = 3 under a parent scaled
    // by 2, the local scale is 1.5.
    scale = {s / parentScale.x, s / parentScale.y, 1};
    if (RectTransform* parentRect = rect.ParentRect()) reference = parentRect->Rect().min;
  }
  // Both anchors are zero, so the anchored position counts from the parent rect's minimum corner,
  // while place counts from the parent's origin.
  rect._anchoredPosition = place - reference;
  const Vec3 local = t.LocalPosition();
  if (Vec2(local) != place) t.SetLocalPosition({place.x, place.y, local.z});
  if (t.LocalScale() != scale) t.SetLocalScale(scale);
}

}  // namespace eng
