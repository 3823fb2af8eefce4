/*
 * Shows the chosen option in a caption and, on a click, builds a list of toggles from the options;
 * hiding destroys it again. Picking an item goes through SetValue, which clamps the value,
 * refreshes the caption and notifies listeners, and then through Hide. The list and a transparent
 * blocker sit directly under the root canvas, each with its own sorting canvas, and the dropdown
 * keeps a handle to both so that it can remove them.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace eng {

namespace {
// The blocker uses one less than this, so it lies under the list but above canvases with lower
// orders.
constexpr int32_t kListSortingOrder = 30000;

SceneObject& MakeUiObject(Scene& scene, const char* name, Transform& parent) {
  SceneObject& o = scene.CreateObject(name, &parent);
  o.SetLayer(parent.Owner().Layer());
  o.AddComponent<RectTransform>();
  return o;
}
}  // namespace

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
  // The list is a child of the root canvas, not of this object, so it has to be removed
  // explicitly.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Set(int32_t v, bool notify) {
  // With three options a value of 7 becomes 2; with none it becomes 0. The change test below
  // compares the clamped value, so asking for 7 while 2 is chosen notifies nobody.
  if (_options.empty()) v = 0;
  else v = std::clamp<int32_t>(v, 0, int32_t(_options.size()) - 1);
  const bool changed = v != _value;
  _value = v;
  RefreshShownValue();
  if (changed && notify) OnValueChanged.Invoke(_value);
}

void Dropdown::SetValue(int32_t v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int32_t v) { Set(v, false); }

void Dropdown::AddOptions(const std::vector<std::string>& labels) {
  for (const std::string& l : labels) _options.push_back({l, {}});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  _options.clear();
  // Goes back to 0 without invoking OnValueChanged, even if another option was chosen.
  _value = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = _captionText.Get();
  if (!caption) return;
  // An out-of-range value, or an empty option list, blanks the caption instead of indexing past
  // the end.
  const bool valid = _value >= 0 && size_t(_value) < _options.size();
  caption->SetText(valid ? _options[size_t(_value)]._text : std::string());
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

std::vector<Toggle*> Dropdown::ListToggles() const {
  std::vector<Toggle*> out;
  if (SceneObject* list = _list.Get()) list->GetComponentsInChildren(out, true);
  return out;
}

void Dropdown::Show() {
  if (IsExpanded() || !IsActiveAndEnabled()) return;
  Canvas* canvas = GetComponentInParent<Canvas>();
  RectTransform* own = GetComponent<RectTransform>();
  if (!canvas || !own) return;
  // The topmost canvas is the parent for both objects, so the corner positions below are converted
  // into its space.
  canvas = canvas->RootCanvas();
  Transform& root = canvas->GetTransform();
  Scene& scene = *Owner().GetScene();

  // 1. The blocker: everything behind the list stops taking presses; pressing it closes the list.
  SceneObject& blocker = MakeUiObject(scene, "Blocker", root);
  blocker.GetComponent<RectTransform>()->Stretch();
  auto& blockerCanvas = blocker.AddComponent<Canvas>();
  blockerCanvas._overrideSorting = true;
  blockerCanvas._sortingOrder = kListSortingOrder - 1;
  blocker.AddComponent<GraphicRaycaster>();
  // Alpha 0 keeps the blocker invisible while the image still gives the raycaster something to
  // hit.
  blocker.AddComponent<Image>()._color = {0, 0, 0, 0};
  blocker.AddComponent<Button>().OnClick.Subscribe([this] { Hide(); });
  _blocker = &blocker;

  // 2. The list, just under the dropdown, as wide as it.
  Vec3 corners[4];
  own->GetWorldCorners(corners);
  // Corner 0 is the bottom left and corner 3 the bottom right. Converting both to the root's local
  // space gives a width in canvas units, whatever the screen scale.
  const Vec2 below = Vec2(root.InverseTransformPoint(corners[0]));
  const Vec2 bottomRight = Vec2(root.InverseTransformPoint(corners[3]));
  const float width = bottomRight.x - below.x;
  const float height = _itemHeight * float(_options.size());
  SceneObject& list = MakeUiObject(scene, "Dropdown List", root);
  auto* listRect = list.GetComponent<RectTransform>();
  // With the pivot at the top left, the list grows down from the dropdown's lower edge: five
  // options of height 30 make it 150 tall.
  listRect->_pivot = {0, 1};
  listRect->_sizeDelta = {width, height};
  listRect->_anchoredPosition = below;
  auto& listCanvas = list.AddComponent<Canvas>();
  listCanvas._overrideSorting = true;
  listCanvas._sortingOrder = kListSortingOrder;
  list.AddComponent<GraphicRaycaster>();
  list.AddComponent<Image>()._color = _listColor;
  _list = &list;

  SceneObject& content = MakeUiObject(scene, "Content", list.GetTransform());
  content.GetComponent<RectTransform>()->Stretch();

  // A positive authored size wins, then the caption's size, then 20.
  const int32_t fontSize = _fontSize > 0 ? _fontSize : (_captionText ? _captionText->_fontSize : 20);
  auto makeItem = [&](const std::string& name, const std::string& label, int index) -> SceneObject& {
    SceneObject& item = MakeUiObject(scene, name.c_str(), content.GetTransform());
    auto* rt = item.GetComponent<RectTransform>();
    rt->_anchorMin = {0, 1};
    rt->_anchorMax = {1, 1};
    rt->_pivot = {0.5f, 1};
    rt->_sizeDelta = {0, _itemHeight};
    // Rows are anchored to the top edge and stack downwards: with height 30, index 2 sits at -60.
    rt->_anchoredPosition = {0, -_itemHeight * float(index)};
    item.AddComponent<CanvasGroup>();
    auto& background = item.AddComponent<Image>();
    background._color = _itemColor;
    SceneObject& labelObject = MakeUiObject(scene, "Item Label", item.GetTransform());
    auto* labelRect = labelObject.GetComponent<RectTransform>();
    labelRect->Stretch();
    labelRect->SetOffsetMin({10, 0});
    labelRect->SetOffsetMax({-10, 0});
    auto& text = labelObject.AddComponent<Text>();
    text._text = label;
    text._fontSize = fontSize;
    text._color = _itemTextColor;
    text._alignment = Text::Anchor::MiddleLeft;
    // Leaves the press to the item's background rather than the label.
    text._raycastTarget = false;
    auto& toggle = item.AddComponent<Toggle>();
    toggle._targetGraphic = &background;
    return item;
  };
  makeItem("Item", "", 0).SetActive(false);
  for (size_t i = 0; i < _options.size(); ++i) {
    SceneObject& item = makeItem("Item " + std::to_string(i) + ": " + _options[i]._text, _options[i]._text, int(i));
    auto* toggle = item.GetComponent<Toggle>();
    // Set before subscribing and without notifying, so marking the current option does not count
    // as a pick and close the new list.
    toggle->SetIsOnWithoutNotify(int32_t(i) == _value);
    const int32_t index = int32_t(i);
    // The new state is ignored, so pressing the option already chosen, which switches its toggle
    // off, still closes the list; Set then sees no change and does not notify.
    toggle->OnValueChanged.Subscribe([this, index](bool) {
      SetValue(index);
      Hide();
    });
  }
  OnShow.Invoke();
}

void Dropdown::Hide() {
  // Either handle may be empty, so calling Hide with no list open does nothing. Resetting them
  // keeps a second call from destroying the same objects again.
  if (SceneObject* list = _list.Get()) Destroy(*list);
  if (SceneObject* blocker = _blocker.Get()) Destroy(*blocker);
  _list.Reset();
  _blocker.Reset();
}

}  // namespace eng
