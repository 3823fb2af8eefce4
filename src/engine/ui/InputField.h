// A one-line text entry. Pressing it selects it (the event system's selection) and starts
// editing: typed text from the input layer is inserted at the caret, Backspace and Delete
// remove, Left, Right, Home and End move the caret, Return or Escape (or pressing elsewhere)
// ends editing and fires OnEndEdit. The content type filters what may be typed (integers,
// decimals, letters and digits, names, e-mail addresses, PINs; passwords show '*'), the
// character limit (0 = none) counts characters, not bytes. The placeholder shows while the text
// is empty. The caret is a thin image under the text object, blinking while editing.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace eng {

class Image;

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType : int32_t {
    Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5,
    EmailAddress = 6, Password = 7, Pin = 8
  };

  ObjectRef<Text> _textComponent;
  ObjectRef<Graphic> _placeholder;
  std::string _text;
  int32_t _characterLimit = 0;
  ContentType _contentType = ContentType::Standard;
  bool _readOnly = false;
  Color _caretColor{0.2f, 0.2f, 0.2f, 1};
  float _caretWidth = 2;
  float _caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it on
  ENG_FIELDS_BASE(Selectable, _textComponent, _placeholder, _text, _characterLimit, _contentType, _readOnly, _caretColor,
                  _caretWidth, _caretBlinkRate)

  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  const std::string& GetText() const { return _text; }
  // Sets the text through the content filter and the limit.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  bool IsFocused() const { return _focused; }
  void ActivateInputField();
  void DeactivateInputField();
  // Caret position in characters from the start.
  size_t CaretPosition() const { return _caret; }
  void SetCaretPosition(size_t characters);
  // Whether `c` may be inserted at character `position` of `text` under the content type.
  bool Accepts(const std::string& text, size_t position, uint32_t c) const;
  // The caret's rectangle in the text object's local units (valid after a layout).
  UIRect CaretRect() const;
  Image* Caret() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData&) override {}
  void OnSelect() override;
  void OnDeselect() override;

 private:
  std::string Filtered(const std::string& text) const;
  void Insert(uint32_t c);
  void Erase(size_t at);
  void Changed();
  void Refresh();
  std::string Displayed() const;
  void PlaceCaret(float dt);

  bool _focused = false;
  size_t _caret = 0;
  float _blink = 0;
  std::string _original;
  Ref<SceneObject> _caretObject;
};

}  // namespace eng
