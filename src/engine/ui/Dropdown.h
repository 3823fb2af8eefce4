// A choice among options: the caption shows the chosen option; clicking opens a list under it
// (drawn above everything, with a full-screen blocker behind it that closes the list when
// pressed). The list's content holds a hidden item template first and then one item per option,
// each a Toggle with a CanvasGroup and a label, so callers can disable or hide single items.
// Choosing an item sets the value, fires OnValueChanged and closes the list.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace eng {

class Toggle;

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string _text;
    Sprite _image;
    ENG_FIELDS(_text, _image)
  };

  ObjectRef<Text> _captionText;
  std::vector<OptionData> _options;
  int32_t _value = 0;
  float _itemHeight = 40;  // canvas units
  int32_t _fontSize = 0;   // 0: the caption's size
  Color _listColor{1, 1, 1, 1};
  Color _itemColor{0.95f, 0.95f, 0.95f, 1};
  Color _itemTextColor{0.1f, 0.1f, 0.1f, 1};
  ENG_FIELDS_BASE(Selectable, _captionText, _options, _value, _itemHeight, _fontSize, _listColor, _itemColor, _itemTextColor)

  Event<int32_t> OnValueChanged;
  // Raised after the list opened (its items exist).
  Event<> OnShow;

  int32_t Value() const { return _value; }
  void SetValue(int32_t v);
  void SetValueWithoutNotify(int32_t v);
  const std::vector<OptionData>& Options() const { return _options; }
  void AddOptions(const std::vector<std::string>& labels);
  void ClearOptions();
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(_list); }
  // The open list's root, or null.
  SceneObject* List() const { return _list.Get(); }
  // The toggles of the open list, the hidden template first.
  std::vector<Toggle*> ListToggles() const;

  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(int32_t v, bool notify);
  Ref<SceneObject> _list;
  Ref<SceneObject> _blocker;
};

}  // namespace eng
