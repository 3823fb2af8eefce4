/*
 * Lays out the canvases, finds the graphics under a screen point and turns graphics into screen
 * quads. Layout walks each drawn canvas top-down and records one Item per enabled graphic, in draw
 * order, with the alpha, clip and raycaster it inherited. RaycastAll reads that list backwards for
 * hits, and Emit reads it forwards for quads. Frame stamps let a raycast reuse the frame's layout
 * and keep the draw list from being built twice in a frame. The items hold raw pointers, so the
 * list must not outlive the objects it names.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SmallSort.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

UISystem* g_current = nullptr;

// Rectangles that do not meet give a min above the max, and Contains is then false for every
// point.
UIRect Intersect(const UIRect& a, const UIRect& b) {
  return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

bool Near(float a, float b) { return std::abs(a - b) < 0.01f; }

// Point in a convex quad given in either winding.
bool InsideConvex(const Vec2* p, int n, const Vec2& q) {
  // The cross product's sign tells on which side of an edge the point lies. Inside, the signs
  // agree whatever the winding; a point on an edge gives about 0, sets neither flag and counts as
  // inside.
  bool pos = false, neg = false;
  for (int i = 0; i < n; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % n];
    const float c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    pos = pos || c > 1e-4f;
    neg = neg || c < -1e-4f;
  }
  return !(pos && neg);
}

void PushQuad(DrawList2D& out, float x0, float y0, float x1, float y1, Vec4 uv, Color32 c, TextureId tex,
              const UIRect* clip) {
  Quad2D q;
  q.x0 = x0;
  q.y0 = y0;
  q.x1 = x1;
  q.y1 = y1;
  q.u0 = uv.x;
  q.v0 = uv.y;
  q.u1 = uv.z;
  q.v1 = uv.w;
  q.r = c.r;
  q.g = c.g;
  q.b = c.b;
  q.a = c.a;
  q.texture = tex;
  // A quad wholly outside the clip is dropped here; one partly inside keeps its full size and
  // carries the clip rectangle along.
  if (clip) {
    if (x1 <= clip->min.x || x0 >= clip->max.x || y1 <= clip->min.y || y0 >= clip->max.y) return;
    q.clipX0 = clip->min.x;
    q.clipY0 = clip->min.y;
    q.clipX1 = clip->max.x;
    q.clipY1 = clip->max.y;
  }
  out.quads.push_back(q);
}

// A convex polygon on screen as a fan of four-corner quads around its first point: (0, 1, 2, 3),
// (0, 3, 4, 5), ...; an odd one out repeats its last point (a triangle).
void PushPolygon(const std::vector<Vec2>& s, const std::vector<Vec2>& uv, Color32 c, TextureId tex,
                 const UIRect* clip, DrawList2D& out) {
  const size_t n = s.size();
  if (n < 3) return;
  // Five points give (0, 1, 2, 3) and (0, 3, 4, 4); three give (0, 1, 2, 2).
  for (size_t k = 1; k + 1 < n; k += 2) {
    const size_t i[4] = {0, k, k + 1, std::min(k + 2, n - 1)};
    Quad2D q;
    float x[4], y[4], u[4], v[4];
    for (int m = 0; m < 4; ++m) {
      x[m] = s[i[m]].x;
      y[m] = s[i[m]].y;
      u[m] = uv[i[m]].x;
      v[m] = uv[i[m]].y;
    }
    q.SetCorners(x, y, u, v);
    // Nothing to draw when the points lie on one line.
    const float twiceArea = std::abs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) +
                            std::abs((x[2] - x[0]) * (y[3] - y[0]) - (x[3] - x[0]) * (y[2] - y[0]));
    if (twiceArea < 1e-4f) continue;
    q.r = c.r;
    q.g = c.g;
    q.b = c.b;
    q.a = c.a;
    q.texture = tex;
    if (clip) {
      if (q.x1 <= clip->min.x || q.x0 >= clip->max.x || q.y1 <= clip->min.y || q.y0 >= clip->max.y) continue;
      q.clipX0 = clip->min.x;
      q.clipY0 = clip->min.y;
      q.clipX1 = clip->max.x;
      q.clipY1 = clip->max.y;
    }
    out.quads.push_back(q);
  }
}

}  // namespace

UISystem::UISystem() { g_current = this; }

UISystem::~UISystem() {
  if (g_current == this) g_current = nullptr;
  // The serial is compared as well as the address, since a new renderer may sit where the old one
  // was, and the token means nothing to it.
  if (_renderer && Renderer::Current() == _renderer && _renderer->Serial() == _rendererSerial)
    _renderer->OnBuildOverlay.Unsubscribe(_overlayToken);
}

UISystem* UISystem::Current() { return g_current; }

// The items point at graphics and transforms of the scene. _laidOutFrame stays as it is, so if
// this frame was already laid out, a later raycast in it finds nothing until the next Layout.
void UISystem::SceneUnloading(Scene&) { _items.clear(); }

bool UISystem::WorldToScreen(const Vec3& world, bool worldSpaceCanvas, Vec2& screen) {
  // Canvases that are not in world space use pixels as their world units, so dropping z is the
  // whole mapping.
  if (!worldSpaceCanvas) {
    screen = Vec2(world);
    return true;
  }
  const Camera* cam = Camera::Main();
  if (!cam) return false;
  const Vec3 p = cam->WorldToScreenPoint(world);
  if (p.z <= 0) return false;
  screen = Vec2(p);
  return true;
}

bool UISystem::ScreenToLocal(RectTransform& rect, const Vec2& screen, Vec2& local) {
  // The transform must be current before the point is mapped through it.
  rect.Sync();
  const Transform& t = rect.GetTransform();
  const Canvas* canvas = nullptr;
  for (const Transform* p = &t; p && !canvas; p = p->Parent())
    if (const Canvas* c = p->Owner().GetComponent<Canvas>(); c && c->Enabled()) canvas = c;
  // A rectangle under no enabled canvas is treated as screen space too.
  if (!canvas || !canvas->WorldSpace()) {
    local = Vec2(t.InverseTransformPoint({screen.x, screen.y, 0}));
    return true;
  }
  const Camera* cam = Camera::Main();
  if (!cam) return false;
  const Ray ray = cam->ScreenPointToRay(screen);
  const Vec3 normal = t.Forward();
  const float denom = glm::dot(normal, ray.direction);
  if (std::abs(denom) < 1e-6f) return false;
  // Distance along the ray to the rectangle's plane. A plane 10 units straight ahead gives 10; a
  // negative result lies behind the ray's origin and is refused below.
  const float dist = glm::dot(t.Position() - ray.origin, normal) / denom;
  if (dist < 0) return false;
  local = Vec2(t.InverseTransformPoint(ray.GetPoint(dist)));
  return true;
}

// `state` is passed by value: what a node changes reaches its descendants but not its siblings.
void UISystem::Walk(Transform& t, WalkState state, int sortingOrder, bool worldSpace, bool isRoot,
                    const UIRect* parentRect) {
  SceneObject& o = t.Owner();
  if (!o.ActiveInHierarchy()) return;
  if (!isRoot) {
    if (const Canvas* c = o.GetComponent<Canvas>()) {
      if (!c->Enabled()) return;
      if (c->IsDrawRoot()) return;  // drawn in its own slot
    }
  }
  // The nearest raycaster wins even when it is disabled. RaycastAll then skips these graphics
  // instead of falling back to one further up.
  if (const GraphicRaycaster* r = o.GetComponent<GraphicRaycaster>()) state.raycaster = r;
  // _groups and _graphics are shared by all levels of the recursion, so each node must be done
  // with them before it walks its children.
  _groups.clear();
  o.GetComponents(_groups);
  for (const CanvasGroup* g : _groups) {
    if (!g->Enabled()) continue;
    // Under a parent at alpha 0.5, a group of 0.8 gives 0.4; ignoring its parents it gives 0.8.
    // The clip is not reset, so masks above still apply.
    if (g->_ignoreParentGroups) {
      state.alpha = 1;
      state.blocks = true;
    }
    state.alpha *= g->_alpha;
    state.blocks = state.blocks && g->_blocksRaycasts;
  }
  RectTransform* rt = o.GetComponent<RectTransform>();
  UIRect rect;
  if (rt) {
    // A draw root has no parent rectangle in this walk and syncs itself; the others are placed
    // from the rectangle just computed for their parent.
    rect = isRoot ? (rt->Sync(), rt->Rect()) : rt->Place(parentRect);
    const Vec3 local[4] = {{rect.min.x, rect.min.y, 0}, {rect.min.x, rect.max.y, 0}, {rect.max.x, rect.max.y, 0},
                           {rect.max.x, rect.min.y, 0}};
    Vec2 screen[4];
    bool visible = true;
    // If one corner cannot be mapped, for instance behind the camera, the node records no
    // graphics, but its children are still walked.
    for (int i = 0; i < 4; ++i) visible = visible && WorldToScreen(t.TransformPoint(local[i]), worldSpace, screen[i]);
    if (visible) {
      _graphics.clear();
      o.GetComponents(_graphics);
      for (Graphic* g : _graphics) {
        if (!g->Enabled()) continue;
        Item item{g, &t, worldSpace, {screen[0], screen[1], screen[2], screen[3]}, rect, state.clip,
                  state.clipped, state.alpha, state.blocks, sortingOrder, state.raycaster};
        _items.push_back(item);
      }
      // The mask comes after the node's own graphics were recorded, so it clips the descendants
      // and not the graphics beside it.
      if (const RectMask2D* mask = o.GetComponent<RectMask2D>(); mask && mask->Enabled()) {
        // The clip is the bounding box on screen, so a rotated mask clips to the upright box
        // around it.
        UIRect box{glm::min(glm::min(screen[0], screen[1]), glm::min(screen[2], screen[3])),
                   glm::max(glm::max(screen[0], screen[1]), glm::max(screen[2], screen[3]))};
        state.clip = state.clipped ? Intersect(state.clip, box) : box;
        state.clipped = true;
      }
    }
  }
  // Children may be reparented by handlers later in the frame, never during this walk.
  const UIRect* childParent = rt ? &rect : nullptr;
  for (Transform* child : t.Children()) Walk(*child, state, sortingOrder, worldSpace, false, childParent);
}

void UISystem::Layout() {
  _laidOutFrame = Time::FrameCount();
  _items.clear();
  _roots.clear();
  for (Canvas* c : Canvas::All())
    if (c->IsActiveAndEnabled() && c->IsDrawRoot()) _roots.push_back(c);
  // The sort is stable: canvases of equal order keep their order in Canvas::All().
  SmallStableSort(_roots.begin(), _roots.end(),
                  [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  for (Canvas* c : _roots) {
    WalkState state{1, true, {}, false, nullptr};
    const Transform* parent = c->GetTransform().Parent();
    if (!c->IsRootCanvas()) {
      // A nested canvas drawn in its own slot still takes its ancestors' groups and masks.
      if (parent) {
        const CanvasGroup::State g = CanvasGroup::Of(*parent);
        state.alpha = g.alpha;
        state.blocks = g.blocksRaycasts;
      }
    }
    // Starts above the canvas; Walk replaces the result if the canvas's own object has a
    // raycaster.
    for (const Transform* p = parent; p && !state.raycaster; p = p->Parent())
      state.raycaster = p->Owner().GetComponent<GraphicRaycaster>();
    Walk(c->GetTransform(), state, c->SortingOrder(), c->WorldSpace(), true, nullptr);
  }
}

void UISystem::RaycastAll(const Vec2& screen, std::vector<RaycastResult>& out, const GraphicRaycaster* only) {
  out.clear();
  if (_laidOutFrame != Time::FrameCount()) Layout();
  // Later items are drawn over earlier ones, so going backwards gives the front one first.
  for (int i = int(_items.size()) - 1; i >= 0; --i) {
    const Item& it = _items[size_t(i)];
    if (!it.graphic->_raycastTarget || !it.blocks || !it.raycaster || !it.raycaster->IsActiveAndEnabled()) continue;
    if (only && it.raycaster != only) continue;
    if (!it.graphic->IsActiveAndEnabled()) continue;
    if (it.clipped && !it.clip.Contains(screen)) continue;
    if (!InsideConvex(it.corners, 4, screen)) continue;
    if (it.worldSpace && it.raycaster->_ignoreReversedGraphics) {
      // Seen from the front, up is (0, 1) and right (1, 0), which gives -1. Seen from behind,
      // right becomes (-1, 0) and the result is +1.
      const Vec2 e1 = it.corners[1] - it.corners[0], e2 = it.corners[3] - it.corners[0];
      if (e1.x * e2.y - e1.y * e2.x > 0) continue;  // lower-left, upper-left, lower-right turn the wrong way
    }
    Vec2 local{0};
    // HitTest can only reject. Without a rectangle or a local point, the hit on the quad stands.
    if (RectTransform* rt = it.graphic->GetRect(); rt && ScreenToLocal(*rt, screen, local) && !it.graphic->HitTest(local))
      continue;
    out.push_back({it.graphic, i, it.sortingOrder});
  }
}

void GraphicRaycaster::Raycast(const Vec2& screen, std::vector<RaycastResult>& out) const {
  // Cleared here too, so that a caller gets no old results when there is no UISystem.
  out.clear();
  if (UISystem* ui = UISystem::Current()) ui->RaycastAll(screen, out, this);
}

void UISystem::Emit(const Item& item, UIMesh& mesh, DrawList2D& out) {
  mesh.Clear();
  const UIRect& r = item.localRect;
  UIDrawContext ctx;
  ctx.alpha = item.alpha;
  const float localWidth = r.Size().x, localHeight = r.Size().y;
  const float screenWidth = glm::length(item.corners[3] - item.corners[0]);
  const float screenHeight = glm::length(item.corners[1] - item.corners[0]);
  // A rectangle 200 units wide that covers 400 pixels gives 2. Height stands in when the width is
  // 0, and a rectangle collapsed on screen falls back to 1 below.
  ctx.pixelsPerUnit = localWidth > 0 ? screenWidth / localWidth : (localHeight > 0 ? screenHeight / localHeight : 1.f);
  if (ctx.pixelsPerUnit <= 0) ctx.pixelsPerUnit = 1;
  item.graphic->Populate(mesh, r, ctx);
  const UIRect* clip = item.clipped ? &item.clip : nullptr;
  std::vector<Vec2>& s = _screenPoints;
  std::vector<Vec2>& uv = _uvs;
  for (const UIPrimitive& p : mesh.primitives) {
    s.clear();
    uv.clear();
    bool ok = true;
    for (uint32_t k = 0; k < p.count; ++k) {
      const UIVertex& v = mesh.vertices[p.first + k];
      Vec2 screen;
      ok = ok && WorldToScreen(item.transform->TransformPoint({v.position.x, v.position.y, 0}), item.worldSpace, screen);
      s.push_back(screen);
      uv.push_back(v.uv);
    }
    // One vertex that cannot be mapped drops the whole polygon; it is not cut at the camera.
    if (!ok) continue;
    // An axis-aligned rectangle whose texture runs along the screen axes is one quad.
    if (p.count == 4) {
      const Vec2 lo = glm::min(glm::min(s[0], s[1]), glm::min(s[2], s[3]));
      const Vec2 hi = glm::max(glm::max(s[0], s[1]), glm::max(s[2], s[3]));
      bool aligned = true;
      Vec4 q{0};
      // A real rectangle: each of the four corners taken by exactly one vertex.
      unsigned corners = 0;
      for (int k = 0; k < 4 && aligned; ++k) {
        const bool atLeft = Near(s[size_t(k)].x, lo.x), atRight = Near(s[size_t(k)].x, hi.x);
        const bool atBottom = Near(s[size_t(k)].y, lo.y), atTop = Near(s[size_t(k)].y, hi.y);
        aligned = (atLeft || atRight) && (atBottom || atTop);
        // Lower-left is bit 1, lower-right 2, upper-left 4 and upper-right 8, together 0xF. A
        // rectangle without width has each vertex at both sides, repeats a bit and goes to
        // PushPolygon, which drops it for having no area.
        const unsigned bit = 1u << ((atRight ? 1 : 0) + (atTop ? 2 : 0));
        aligned = aligned && !(corners & bit);
        corners |= bit;
      }
      aligned = aligned && corners == 0xFu;
      if (aligned) {
        // u must depend on x only and v on y only.
        for (int k = 0; k < 4 && aligned; ++k)
          for (int m = k + 1; m < 4 && aligned; ++m) {
            // A texture turned by a quarter has different u at the same x, which a quad with one u
            // per side cannot express, so it is drawn as a polygon.
            if (Near(s[size_t(k)].x, s[size_t(m)].x) && !Near(uv[size_t(k)].x, uv[size_t(m)].x)) aligned = false;
            if (Near(s[size_t(k)].y, s[size_t(m)].y) && !Near(uv[size_t(k)].y, uv[size_t(m)].y)) aligned = false;
          }
      }
      if (aligned) {
        for (int k = 0; k < 4; ++k) {
          // The coordinates are taken by screen side, so a mirrored image keeps its flip as u0
          // above u1.
          if (Near(s[size_t(k)].x, lo.x)) q.x = uv[size_t(k)].x; else q.z = uv[size_t(k)].x;
          if (Near(s[size_t(k)].y, lo.y)) q.y = uv[size_t(k)].y; else q.w = uv[size_t(k)].y;
        }
        PushQuad(out, lo.x, lo.y, hi.x, hi.y, q, p.color, p.texture, clip);
        continue;
      }
    }
    PushPolygon(s, uv, p.color, p.texture, clip, out);
  }
}

void UISystem::BuildDrawList(DrawList2D& out) {
  // Emit calls each graphic's Populate between the two font calls; uploading before the loop would
  // come ahead of this frame's texts. Quads are appended to `out`, so clearing it is up to the
  // caller.
  Font::BeginFrameAll();
  Layout();
  for (const Item& item : _items) Emit(item, _mesh, out);
  Font::UploadAll();
}

void UISystem::BuildFrame() {
  const int64_t frame = Time::FrameCount();
  // Draw and the overlay callback both come here; whichever is first in a frame builds the list
  // and the other reuses it.
  if (_builtFrame == frame) return;
  _builtFrame = frame;
  _drawList.Clear();
  BuildDrawList(_drawList);
}

void UISystem::FrameStart() {
  ConnectRenderer();
  // Pointer routing lays out on its first raycast; a frame without pointers lays out once, in Draw.
  _events.Process(*this);
}

void UISystem::Draw() {
  ConnectRenderer();
  BuildFrame();
}

void UISystem::ConnectRenderer() {
  Renderer* r = Renderer::Current();
  // Nothing to do while the renderer is the same one by address and serial, or there is still
  // none. Subscribing again would add the quads twice.
  if (r == _renderer && (!r || r->Serial() == _rendererSerial)) return;
  // The old renderer may be gone already; it dropped its subscribers with it.
  _renderer = r;
  _rendererSerial = r ? r->Serial() : 0;
  _overlayToken = r ? r->OnBuildOverlay.Subscribe([this](DrawList2D& overlay) { OnBuildOverlay(overlay); }) : 0;
}

void UISystem::OnBuildOverlay(DrawList2D& overlay) {
  BuildFrame();
  // Copied, not moved: DrawList() must still return this frame's quads afterwards.
  overlay.quads.insert(overlay.quads.end(), _drawList.quads.begin(), _drawList.quads.end());
}

}  // namespace eng
