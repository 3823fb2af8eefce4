/*
 * Computes icons from distance functions instead of loading pictures. A name selects a list of
 * layers, Paint blends them from back to front into an RGBA buffer, and Icon uploads the result
 * and keeps the texture under that name for the current renderer. Resolve and SkillIcon both end
 * in Icon, so they share its cache.
 */
#include "ui/IconPainter.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Bravik::UI {

// Its own namespace: the library is compiled in unity batches, where file-local names meet.
namespace iconart {

// Side in pixels. One pixel is 1/64 of the unit square, so a bar with half-width 0.025 comes out
// about 3 pixels thick.
constexpr int kSize = 64;
constexpr std::string_view kPrefix = "icon:";

struct Rgba {
  float r, g, b, a;
};

// One layer of an icon: a signed distance (negative inside) over the unit square centred at 0,
// y up, and its colour.
struct Layer {
  // Paint uses the value only within half a pixel of zero, so it must be accurate near the outline
  // and merely have the right sign elsewhere. The shapes below combine by this rule: min joins
  // two, max keeps their overlap, and subtracting a constant grows one and rounds its corners.
  std::function<float(float, float)> distance;
  Rgba color;
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// hw and hh are half sizes. The first term is the distance outside, the second the negative depth
// inside, and one of them is always zero. With half sizes 0.3 and 0.2, the point (0.4, 0) gives
// 0.1 and the centre gives -0.2.
float Box(float x, float y, float cx, float cy, float hw, float hh) {
  const float dx = std::abs(x - cx) - hw, dy = std::abs(y - cy) - hh;
  return std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f);
}
// A convex polygon given counter-clockwise.
float Polygon(float x, float y, const std::vector<eng::Vec2>& p) {
  // Takes the largest signed distance to any edge line, so a point is inside only if it lies
  // behind every edge. The start value is low enough for the first edge to replace it. Clockwise
  // points would flip each sign, and a dent would be cut wrongly because its edge lines cross the
  // shape.
  float d = -1e9f;
  for (size_t i = 0; i < p.size(); ++i) {
    const eng::Vec2 a = p[i], b = p[(i + 1) % p.size()];
    const eng::Vec2 e = glm::normalize(b - a);
    d = std::max(d, (x - a.x) * e.y - (y - a.y) * e.x);
  }
  return d;
}
// A lightning bolt: two slanted halves.
float Bolt(float x, float y) {
  return std::min(Polygon(x, y, {{0.06f, 0.32f}, {-0.18f, -0.02f}, {0.02f, -0.02f}, {0.14f, 0.32f}}),
                             Polygon(x, y, {{-0.02f, 0.04f}, {-0.1f, -0.3f}, {-0.06f, -0.32f}, {0.18f, 0.04f}}));
}
// Width is half the band's thickness: radius 0.25 with width 0.03 covers 0.22 to 0.28.
float Ring(float x, float y, float r, float width) { return std::abs(std::hypot(x, y) - r) - width; }

// Order is depth: the later disc of radius 0.38 covers the darker one of 0.46 and leaves a rim of
// about 5 pixels.
std::vector<Layer> Coin() {
  return {{[](float x, float y) { return Circle(x, y, 0, 0, 0.46f); }, {0.72f, 0.5f, 0.08f, 1}},
          {[](float x, float y) { return Circle(x, y, 0, 0, 0.38f); }, {1, 0.82f, 0.25f, 1}},
          {[](float x, float y) { return Ring(x, y, 0.25f, 0.03f); }, {0.8f, 0.58f, 0.1f, 1}},
          {[](float x, float y) { return Circle(x, y, -0.14f, 0.16f, 0.07f); }, {1, 0.96f, 0.75f, 1}}};
}
std::vector<Layer> Satoshi() {
  return {{[](float x, float y) { return Circle(x, y, 0, 0, 0.46f); }, {0.85f, 0.42f, 0.05f, 1}},
          {[](float x, float y) { return Circle(x, y, 0, 0, 0.39f); }, {0.98f, 0.6f, 0.12f, 1}},
          {Bolt, {1, 1, 1, 1}}};
}
std::vector<Layer> Nothing() {
  return {{[](float x, float y) { return Circle(x, y, 0, 0, 0.42f); }, {0.35f, 0.36f, 0.42f, 1}},
          {[](float x, float y) { return Ring(x, y, 0.26f, 0.05f); }, {0.85f, 0.85f, 0.9f, 1}},
          {[](float x, float y) {
             // Turns the axes by 45 degrees; 0.7071 is 1/√2 and keeps lengths unchanged. The bar
             // is long in v, so it runs from upper left to lower right and ends within the ring's
             // band, 0.21 to 0.31.
             const float u = (x + y) * 0.7071f, v = (x - y) * 0.7071f;
             return Box(u, v, 0, 0, 0.05f, 0.3f);
           },
           {0.85f, 0.85f, 0.9f, 1}}};
}
std::vector<Layer> Share() {
  const Rgba c{1, 1, 1, 1};
  auto link = [](float x, float y, eng::Vec2 a, eng::Vec2 b) {
    const eng::Vec2 p{x, y}, ab = b - a;
    // Clamping t keeps the nearest point on the segment, which gives the line round ends of radius
    // 0.04. The two end points must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + t * ab)) - 0.04f;
  };
  // Copies link into the layer, because the layer is called after this function has returned.
  return {{[=](float x, float y) {
             return std::min(link(x, y, {0.22f, 0.26f}, {-0.22f, 0}), link(x, y, {-0.22f, 0}, {0.22f, -0.26f}));
           },
           c},
          {[](float x, float y) {
             return std::min({Circle(x, y, 0.22f, 0.26f, 0.13f), Circle(x, y, -0.22f, 0, 0.13f),
                              Circle(x, y, 0.22f, -0.26f, 0.13f)});
           },
           c}};
}
std::vector<Layer> Trophy() {
  const Rgba gold{1, 0.8f, 0.25f, 1};
  return {{[](float x, float y) {
             // Ring is centred on the origin, so the handles are placed by shifting the point
             // instead: x + 0.3 puts one at x = -0.3.
             return std::min({Polygon(x, y, {{-0.3f, 0.34f}, {-0.14f, -0.06f}, {0.14f, -0.06f}, {0.3f, 0.34f}}),
                              Ring(x + 0.3f, y - 0.18f, 0.1f, 0.035f), Ring(x - 0.3f, y - 0.18f, 0.1f, 0.035f),
                              Box(x, y, 0, -0.16f, 0.05f, 0.12f), Box(x, y, 0, -0.33f, 0.2f, 0.06f)});
           },
           gold}};
}
std::vector<Layer> Scroll() {
  return {{[](float x, float y) { return Box(x, y, 0, 0, 0.28f, 0.36f) - 0.04f; }, {0.95f, 0.9f, 0.78f, 1}},
          {[](float x, float y) {
             // The third line is shorter but starts at the same left edge: -0.05 - 0.13 is -0.18,
             // as for the others.
             return std::min({Box(x, y, 0, 0.18f, 0.18f, 0.025f), Box(x, y, 0, 0.04f, 0.18f, 0.025f),
                              Box(x, y, -0.05f, -0.1f, 0.13f, 0.025f), Box(x, y, 0, -0.24f, 0.18f, 0.025f)});
           },
           {0.45f, 0.38f, 0.3f, 1}}};
}
std::vector<Layer> Shield() {
  return {{[](float x, float y) {
             // The box reaches down to -0.12 and the triangle starts at 0, so they overlap and no
             // seam shows.
             return std::min(Box(x, y, 0, 0.12f, 0.32f, 0.24f), Polygon(x, y, {{-0.32f, 0.0f}, {0, -0.42f}, {0.32f, 0.0f}}));
           },
           {0.35f, 0.6f, 0.95f, 1}},
          {[](float x, float y) { return std::min(Box(x, y, 0, 0.02f, 0.04f, 0.26f), Box(x, y, 0, 0.1f, 0.18f, 0.04f)); },
           {1, 1, 1, 1}}};
}
std::vector<Layer> Bell() {
  return {{[](float x, float y) {
             return std::min({Circle(x, y, 0, 0.08f, 0.24f), Box(x, y, 0, -0.08f, 0.24f, 0.16f),
                              Box(x, y, 0, -0.24f, 0.34f, 0.04f), Circle(x, y, 0, -0.34f, 0.07f)});
           },
           {1, 0.85f, 0.35f, 1}}};
}
std::vector<Layer> Heart() {
  return {{[](float x, float y) {
             return std::min({Circle(x, y, -0.15f, 0.12f, 0.18f), Circle(x, y, 0.15f, 0.12f, 0.18f),
                              Polygon(x, y, {{-0.32f, 0.06f}, {0, -0.36f}, {0.32f, 0.06f}, {0, 0.12f}})});
           },
           {0.95f, 0.3f, 0.35f, 1}}};
}

std::vector<Layer> Kelto() {
  return {{[](float x, float y) {
             return Polygon(x, y, {{-0.4f, 0.12f}, {0, -0.42f}, {0.4f, 0.12f}, {0.22f, 0.34f}, {-0.22f, 0.34f}});
           },
           {0.5f, 0.3f, 0.85f, 1}},
          {[](float x, float y) { return Polygon(x, y, {{-0.22f, 0.12f}, {0, -0.3f}, {0.22f, 0.12f}, {0.1f, 0.28f}, {-0.1f, 0.28f}}); },
           {0.72f, 0.55f, 1, 1}},
          {[](float x, float y) { return Circle(x, y, -0.08f, 0.18f, 0.04f); }, {1, 1, 1, 1}}};
}

std::vector<Layer> Lock() {
  // The max keeps only the part of the ring above y = 0.06. The body, drawn next, reaches up to
  // 0.11 and hides the cut ends.
  return {{[](float x, float y) { return std::max(Ring(x, y - 0.1f, 0.18f, 0.05f), -(y - 0.06f)); }, {0.8f, 0.8f, 0.85f, 1}},
          {[](float x, float y) { return Box(x, y, 0, -0.14f, 0.28f, 0.22f) - 0.03f; }, {0.95f, 0.75f, 0.3f, 1}},
          {[](float x, float y) { return std::min(Circle(x, y, 0, -0.1f, 0.06f), Box(x, y, 0, -0.2f, 0.025f, 0.08f)); },
           {0.35f, 0.25f, 0.1f, 1}}};
}

// A skill's emblem: a tinted badge with one of several marks, both picked from the name.
std::vector<Layer> Skill(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a: the same name gives the same emblem on every run
  // The cast makes bytes above 127 hash alike whether char is signed or not.
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  // Mixed, so that names alike in their letters still land on different choices below.
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  static constexpr std::array<Rgba, 6> kTints{{{0.85f, 0.3f, 0.3f, 1},
                                               {0.3f, 0.6f, 0.9f, 1},
                                               {0.35f, 0.75f, 0.4f, 1},
                                               {0.75f, 0.45f, 0.9f, 1},
                                               {0.95f, 0.65f, 0.2f, 1},
                                               {0.25f, 0.75f, 0.75f, 1}}};
  // The choice depends on the array's size, so adding or removing a tint can recolour existing
  // skills; the marks and badges behave likewise.
  const Rgba tint = kTints[h % kTints.size()];
  const Rgba dark{tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, 1};
  using Mark = std::function<float(float, float)>;
  const std::array<Mark, 5> marks{
      // blade
      Mark([](float x, float y) {
        const float u = (x + y) * 0.7071f, v = (x - y) * 0.7071f;
        return std::min(Polygon(u, v, {{-0.05f, -0.1f}, {0.05f, -0.1f}, {0.05f, 0.3f}, {0, 0.38f}, {-0.05f, 0.3f}}),
                        std::min(Box(u, v, 0, -0.12f, 0.14f, 0.03f), Box(u, v, 0, -0.24f, 0.03f, 0.1f)));
      }),
      Mark(Bolt),
      // star
      Mark([](float x, float y) {
        // Over a full turn 2.5 * a advances by 5π, and the absolute cosine repeats every π, which
        // makes five points between radius 0.17 and 0.32. It also matches up where atan2 jumps
        // from π to -π.
        const float a = std::atan2(y, x), r = std::hypot(x, y);
        const float spike = 0.17f + 0.15f * std::pow(std::abs(std::cos(2.5f * a + 0.314f)), 3.f);
        return r - spike;
      }),
      // cross
      Mark([](float x, float y) { return std::min(Box(x, y, 0, 0, 0.08f, 0.28f), Box(x, y, 0, 0, 0.28f, 0.08f)); }),
      // orb
      Mark([](float x, float y) { return std::min(Circle(x, y, 0, 0, 0.16f), Ring(x, y, 0.28f, 0.035f)); })};
  // Dividing first bases this choice on a different part of the hash than the tint. For h = 100
  // the tint is 100 % 6 = 4, the mark 14 % 5 = 4 and the badge 2 % 3 = 2. There are at most 90
  // combinations, so two names can still match.
  const Mark mark = marks[(h / 7) % marks.size()];
  // The badge's outline is a third choice, so that two skills rarely share an emblem.
  using Badge = float (*)(float, float, float);
  // These lambdas must stay without captures, as only such ones convert to plain function
  // pointers.
  static constexpr std::array<Badge, 3> badges{
      [](float x, float y, float r) { return Box(x, y, 0, 0, r, r) - 0.05f; },
      [](float x, float y, float r) { return Circle(x, y, 0, 0, r + 0.04f); },
      [](float x, float y, float r) { return (std::abs(x) + std::abs(y)) * 0.7071f - r * 0.95f; }};
  const Badge badge = badges[(h / 35) % badges.size()];
  // The same outline is drawn twice, at 0.42 and 0.37, leaving a dark rim about 3 pixels wide.
  return {{[badge](float x, float y) { return badge(x, y, 0.42f); }, dark},
          {[badge](float x, float y) { return badge(x, y, 0.37f); }, tint},
          {mark, {1, 1, 1, 1}}};
}

std::vector<Layer> Layers(std::string_view name) {
  // rfind from position 0 tests only the start of the name, and 6 is the length of "skill:". Any
  // text after it gives an emblem, so skill names never reach the warning below.
  if (name.rfind("skill:", 0) == 0) return Skill(name.substr(6));
  // Holds functions rather than finished layers, so only the requested icon is built.
  static const std::unordered_map<std::string_view, std::vector<Layer> (*)()> kIcons{
      {"coin", Coin},     {"satoshi", Satoshi}, {"nothing", Nothing}, {"share", Share}, {"trophy", Trophy},
      {"scroll", Scroll}, {"shield", Shield},   {"bell", Bell},       {"heart", Heart}, {"lock", Lock}, {"kelto", Kelto}};
  const auto it = kIcons.find(name);
  if (it != kIcons.end()) return it->second();
  eng::Log::Warning("No painted icon is called \"", name, "\"; it shows as \"nothing\"");
  return Nothing();
}

std::vector<uint8_t> Paint(const std::vector<Layer>& layers) {
  std::vector<uint8_t> px(size_t(kSize) * kSize * 4, 0);
  const float pixel = 1.f / kSize;
  // Samples are taken at pixel centres: column 0 gives x = -0.492 and column 63 gives 0.492.
  for (int row = 0; row < kSize; ++row)
    for (int col = 0; col < kSize; ++col) {
      // Texture rows run from the bottom, as sprite rectangles do.
      const float x = (float(col) + 0.5f) * pixel - 0.5f, y = (float(row) + 0.5f) * pixel - 0.5f;
      Rgba out{0, 0, 0, 0};
      for (const Layer& layer : layers) {
        // Turns distance into coverage for a smooth edge: half a pixel inside gives 1, on the
        // outline 0.5, half a pixel outside 0.
        const float cover = eng::Math::Clamp01(0.5f - layer.distance(x, y) / pixel) * layer.color.a;
        out.r = out.r * (1 - cover) + layer.color.r * cover;
        out.g = out.g * (1 - cover) + layer.color.g * cover;
        out.b = out.b * (1 - cover) + layer.color.b * cover;
        out.a = out.a * (1 - cover) + cover;
      }
      // Straight alpha: undo the premultiplication the blend above leaves in the colour.
      const float k = out.a > 0 ? 1 / out.a : 0;
      uint8_t* p = &px[(size_t(row) * kSize + size_t(col)) * 4];
      // White at half coverage leaves 0.5 in both colour and alpha; k = 2 restores the colour to
      // 255 beside an alpha of 128. Without this, edges would darken. An untouched pixel has k = 0
      // and stays transparent black.
      p[0] = uint8_t(std::lround(255 * eng::Math::Clamp01(out.r * k)));
      p[1] = uint8_t(std::lround(255 * eng::Math::Clamp01(out.g * k)));
      p[2] = uint8_t(std::lround(255 * eng::Math::Clamp01(out.b * k)));
      p[3] = uint8_t(std::lround(255 * out.a));
    }
  return px;
}

// Texture ids mean something only to the renderer that made them, so the map is kept together with
// that renderer's address and serial.
struct Cache {
  const eng::Renderer* renderer = nullptr;
  uint64_t serial = 0;
  std::unordered_map<std::string, eng::TextureId> textures;
};

}  // namespace iconart

using namespace iconart;

eng::Sprite IconPainter::Icon(std::string_view name) {
  static Cache cache;
  eng::Renderer* r = eng::Renderer::Current();
  eng::Sprite sprite;
  // Nothing is cached here, so the same name can still be painted once a renderer exists.
  if (!r) return sprite;
  // A new renderer (even at a freed one's address) has none of the old textures.
  if (r != cache.renderer || r->Serial() != cache.serial) cache = {r, r->Serial(), {}};
  // Only a name's first request inserts an entry, and the 0 is replaced at once. An unknown name
  // is stored under its own key too, so its warning appears once per renderer.
  auto [it, fresh] = cache.textures.try_emplace(std::string(name), 0);
  if (fresh) it->second = r->CreateTexture(kSize, kSize, Paint(Layers(name)).data(), true);
  sprite.texture = it->second;
  return sprite;
}

void IconPainter::Resolve(eng::Sprite& sprite) {
  if (sprite._texture.rfind(kPrefix, 0) != 0) return;
  const std::string name = sprite._texture.substr(kPrefix.size());
  // Replaces the whole sprite, so its other fields return to their defaults. "icon:coin" asks for
  // "coin", and "icon:skill:NAME" shares its entry with SkillIcon.
  sprite = Icon(name);
}

eng::Sprite IconPainter::SkillIcon(std::string_view skillName) { return Icon("skill:" + std::string(skillName)); }

}  // namespace Bravik::UI
