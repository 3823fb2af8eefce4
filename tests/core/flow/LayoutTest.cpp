// The shipped menus, the tutorial and the play HUD laid out on phones and screens of several
// shapes: no two visible texts or buttons cover each other, and none leaves the screen. A label
// inside its own button, or anything inside another piece, is authored to overlap and is skipped;
// so is what lies under a canvas that covers the whole screen (a panel over the menu).
#include "ShippedSceneTest.h"

#include "engine/assets/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "fight/Character.h"
#include "online/OnlinePanel.h"
#include "progression/Inventory.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace flow_test {
namespace {

struct Piece {
  std::string path;
  eng::UIRect box;  // screen pixels, y up
  const eng::Canvas* canvas;
  const eng::Transform* transform;
};

std::string PathOf(const eng::Transform& t) {
  std::string path = t.Owner().Name();
  for (const eng::Transform* p = t.Parent(); p; p = p->Parent()) path = p->Owner().Name() + "/" + path;
  return path;
}

const eng::Canvas* DrawRoot(eng::Canvas* canvas) {
  for (eng::Transform* t = &canvas->GetTransform(); t; t = t->Parent())
    if (auto* c = t->Owner().GetComponent<eng::Canvas>(); c && c->Enabled() && c->IsDrawRoot()) return c;
  return canvas;
}

// The screen box of a rect's local box (rects here are never rotated).
eng::UIRect ToScreen(eng::RectTransform& rect, const eng::UIRect& local) {
  eng::Vec3 c[4];
  rect.GetWorldCorners(c);
  const eng::UIRect whole = rect.Rect();
  const eng::Vec2 size = whole.Size();
  auto map = [&](eng::Vec2 p) {
    const eng::Vec2 f{size.x > 0 ? (p.x - whole.min.x) / size.x : 0, size.y > 0 ? (p.y - whole.min.y) / size.y : 0};
    return eng::Vec2{c[0].x + f.x * (c[2].x - c[0].x), c[0].y + f.y * (c[2].y - c[0].y)};
  };
  return {map(local.min), map(local.max)};
}

// A text's inked lines, not its whole rect: a wide label rect with a short word covers nothing.
std::optional<eng::UIRect> TextBox(eng::Text& text, eng::RectTransform& rect) {
  if (text.GetText().empty()) return std::nullopt;
  const eng::Text::Layout layout = text.LayoutText(rect.Rect());
  if (layout.lines.empty()) return std::nullopt;
  eng::UIRect local{{1e9f, 1e9f}, {-1e9f, -1e9f}};
  for (const auto& line : layout.lines) {
    local.min.x = std::min(local.min.x, line.x);
    local.max.x = std::max(local.max.x, line.x + line.width);
    local.max.y = std::max(local.max.y, line.baseline + layout.lineHeight * 0.7f);
    local.min.y = std::min(local.min.y, line.baseline - layout.lineHeight * 0.2f);
  }
  return ToScreen(rect, local);
}

bool Shown(const eng::Component& c, const eng::Graphic* graphic) {
  if (!c.IsActiveAndEnabled()) return false;
  if (eng::CanvasGroup::Of(c.GetTransform()).alpha <= 0.01f) return false;
  if (graphic && graphic->GetColor().a <= 0.01f) return false;
  eng::Canvas* canvas = graphic ? graphic->GetCanvas() : nullptr;
  return !graphic || (canvas && canvas->IsActiveAndEnabled());
}

std::vector<Piece> VisiblePieces(eng::Engine& engine) {
  std::vector<Piece> pieces;
  std::vector<eng::Text*> texts;
  engine.FindObjectsOfType(texts);
  for (eng::Text* text : texts) {
    auto* rect = text->GetComponent<eng::RectTransform>();
    if (!rect || !Shown(*text, text) || text->GetCanvas()->_renderMode == eng::Canvas::RenderMode::WorldSpace) continue;
    if (auto box = TextBox(*text, *rect)) pieces.push_back({PathOf(text->GetTransform()), *box, DrawRoot(text->GetCanvas()), &text->GetTransform()});
  }
  std::vector<eng::Button*> buttons;
  engine.FindObjectsOfType(buttons);
  for (eng::Button* button : buttons) {
    auto* rect = button->GetComponent<eng::RectTransform>();
    auto* graphic = button->GetComponent<eng::Graphic>();
    if (!rect || !graphic || !Shown(*button, graphic) ||
        graphic->GetCanvas()->_renderMode == eng::Canvas::RenderMode::WorldSpace)
      continue;
    pieces.push_back({PathOf(button->GetTransform()), ToScreen(*rect, rect->Rect()), DrawRoot(graphic->GetCanvas()),
                      &button->GetTransform()});
  }
  return pieces;
}

bool Inside(const eng::Transform* t, const eng::Transform* ancestor) {
  for (; t; t = t->Parent())
    if (t == ancestor) return true;
  return false;
}

// Draw roots that hide whatever lies under them: a shown, mostly opaque image over the whole screen.
std::vector<const eng::Canvas*> ModalCanvases(eng::Engine& engine, eng::Vec2 screen) {
  std::vector<const eng::Canvas*> modal;
  std::vector<eng::Image*> images;
  engine.FindObjectsOfType(images);
  for (eng::Image* image : images) {
    auto* rect = image->GetComponent<eng::RectTransform>();
    if (!rect || !Shown(*image, image) || image->GetColor().a < 0.5f) continue;
    const eng::UIRect box = ToScreen(*rect, rect->Rect());
    if (box.min.x <= 1 && box.min.y <= 1 && box.max.x >= screen.x - 1 && box.max.y >= screen.y - 1)
      modal.push_back(DrawRoot(image->GetCanvas()));
  }
  return modal;
}

// Problems of the screen as it stands: overlapping pairs and pieces off the screen.
std::vector<std::string> Problems(eng::Engine& engine, eng::Vec2 screen) {
  constexpr float kSlack = 2;  // pixels of touching edges that are no overlap
  std::vector<std::string> problems;
  const std::vector<Piece> pieces = VisiblePieces(engine);
  const std::vector<const eng::Canvas*> modal = ModalCanvases(engine, screen);
  // Pieces of two canvases meet only when the one drawn on top does not cover the screen.
  auto apart = [&modal](const Piece& a, const Piece& b) {
    if (a.canvas == b.canvas) return false;
    const eng::Canvas* top = a.canvas->SortingOrder() >= b.canvas->SortingOrder() ? a.canvas : b.canvas;
    return std::find(modal.begin(), modal.end(), top) != modal.end();
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& a = pieces[i];
    if (a.box.min.x < -kSlack || a.box.min.y < -kSlack || a.box.max.x > screen.x + kSlack ||
        a.box.max.y > screen.y + kSlack)
      problems.push_back(a.path + " leaves the screen (" + std::to_string(a.box.min.x) + ", " +
                         std::to_string(a.box.min.y) + " to " + std::to_string(a.box.max.x) + ", " +
                         std::to_string(a.box.max.y) + ")");
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece& b = pieces[j];
      if (apart(a, b) || Inside(a.transform, b.transform) || Inside(b.transform, a.transform)) continue;
      const float w = std::min(a.box.max.x, b.box.max.x) - std::max(a.box.min.x, b.box.min.x);
      const float h = std::min(a.box.max.y, b.box.max.y) - std::max(a.box.min.y, b.box.min.y);
      if (w > kSlack && h > kSlack) problems.push_back(a.path + " overlaps " + b.path);
    }
  }
  return problems;
}

class LayoutTest : public ShippedSceneTest {
 protected:
  void Expect(const char* screenName, eng::Vec2 size) {
    ui.Layout();
    const std::vector<std::string> problems = Problems(engine(), size);
    std::ostringstream text;
    for (const std::string& p : problems) text << "\n  " << p;
    EXPECT_TRUE(problems.empty()) << screenName << " at " << size.x << "x" << size.y << ":" << text.str();
  }
};

const eng::Vec2 kScreens[] = {{540, 960}, {1080, 2340}, {1536, 2048}, {1920, 1080}};

TEST_F(LayoutTest, TheHomeMenuAndItsScreensFitEveryScreen) {
  for (const eng::Vec2 size : kScreens) {
    eng::UIScreen::SetSize(size);
    LoadHome();
    Frames(2);
    Expect("home menu", size);
    eng::SceneObject& nameScreen = Find("OnlineMenu/NameForm");
    nameScreen.SetActive(true);
    Expect("name screen", size);
    nameScreen.SetActive(false);

    for (const char* panel : {"Upgrades", "Hordes"}) {
      Find(panel).GetComponent<OnlinePanel>()->Show();
      Frames(30);
      Expect(panel, size);
      Find(panel).GetComponent<OnlinePanel>()->Hide();
      Frames(30);
    }
    auto* settings = Find("Settings").GetComponent<Bravik::UI::UIPanel>();
    settings->TryOpen();
    Frames(30);
    Expect("settings", size);
    auto* controls = Find("Settings/Controls").GetComponent<Bravik::UI::UIPanel>();
    controls->TryOpen();
    Frames(30);
    Expect("controls", size);
    controls->TryClose();
    Frames(30);
    settings->TryClose();
    Frames(30);
  }
}

TEST_F(LayoutTest, TheTutorialsFirstStepFitsEveryScreen) {
  scenes.built.push_back("tutorial");
  for (const eng::Vec2 size : kScreens) {
    eng::UIScreen::SetSize(size);
    ASSERT_TRUE(engine().LoadSceneNow("tutorial"));
    ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
    Frames(60);
    Expect("tutorial", size);
  }
}

TEST_F(LayoutTest, ThePlayHudAndItsPauseMenuFitEveryScreen) {
  for (const eng::Vec2 size : kScreens) {
    eng::UIScreen::SetSize(size);
    LoadHome();
    for (const char* name : {"Menu", "Character Selection"}) Find(name).SetActive(false);
    const eng::Template* hud = eng::Assets::LoadTemplate("templates/ui/hud.json");
    ASSERT_NE(hud, nullptr);
    eng::SceneObject& hudObject = eng::Instantiate(*hud);
    Frames(30);
    auto* manager = hudObject.GetComponent<Bravik::UI::UIManager>();
    ASSERT_TRUE(manager && manager->_keysIndicator);
    // A key in hand, so the keys indicator is on the screen with the rest.
    if (Bravik::FightSystem::Character* hero = GameManager::Instance() ? GameManager::Instance()->Player() : nullptr)
      hero->Inventory().AddItem(manager->_keysIndicator->_item.Get());
    ASSERT_TRUE(manager->_keysIndicator->Owner().ActiveInHierarchy());
    Expect("play HUD", size);

    manager->_menuPanel->TryOpen();
    Frames(30);
    Expect("pause menu", size);
    manager->_menuPanel->TryClose();  // unpaused, or the next screen's panels would not move
    Frames(30);
  }
}

}  // namespace
}  // namespace flow_test
