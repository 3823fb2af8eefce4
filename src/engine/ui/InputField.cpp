/*
 * Runs editing of a line of text: while focused, Update passes typed characters to Insert and keys
 * to Erase or SetCaretPosition, and each edit ends in Changed, which redraws and notifies. Text
 * set from code goes through Filtered instead, yet both routes apply the same Accepts test. The
 * caret counts characters while the string is UTF-8, so ByteOf converts before the string is cut
 * or extended. Focus and the event system's selection drive each other, and the focus guards stop
 * that loop.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace eng {

namespace {

bool Digit(uint32_t c) { return c >= '0' && c <= '9'; }
bool AsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// From 0xC0 up to 0x1FFF everything counts as a letter except the multiplication sign 0xD7 and the
// division sign 0xF7.
bool Letter(uint32_t c) { return AsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000); }

// Byte offset of character `n` in `s`.
size_t ByteOf(const std::string& s, size_t n) {
  size_t i = 0;
  // DecodeUtf8 advances `i` past one character; a count beyond the end stops at the string's size,
  // which is a valid insertion point.
  for (size_t k = 0; k < n && i < s.size(); ++k) DecodeUtf8(s, i);
  return i;
}

}  // namespace

bool InputField::Accepts(const std::string& text, size_t position, uint32_t c) const {
  // Control characters are refused for every content type, so line breaks and tabs are dropped
  // from pasted or assigned text too.
  if (c < 32 || c == 127) return false;
  const bool atStart = position == 0;
  switch (_contentType) {
    case ContentType::IntegerNumber:
      return Digit(c) || (c == '-' && atStart && text.find('-') == std::string::npos);
    case ContentType::DecimalNumber:
      if (Digit(c)) return true;
      if (c == '-') return atStart && text.find('-') == std::string::npos;
      // Point and comma share one allowance: "1.5" takes neither a second '.' nor a ','.
      return (c == '.' || c == ',') && text.find_first_of(".,") == std::string::npos;
    case ContentType::Pin:
      return Digit(c);
    case ContentType::Alphanumeric:
      return Digit(c) || AsciiLetter(c);
    case ContentType::Name: {
      if (Letter(c) || c == '\'') return true;
      if (c != ' ' || atStart) return false;
      // A space may not touch another space. In "AnnLee" it is accepted at 3; in "Ann Lee" it is
      // refused at 3 and at 4. Comparing bytes is enough, because no byte of a multi-byte UTF-8
      // character equals a space.
      const size_t b = ByteOf(text, position);
      return text[b - 1] != ' ' && (b >= text.size() || text[b] != ' ');
    }
    case ContentType::EmailAddress: {
      static const std::string allowed = "!#$%&'*+-/=?^_`{|}~.";
      // The test below 128 comes before the cast, which would otherwise cut 0x121 down to 0x21, a
      // '!'.
      if (Digit(c) || AsciiLetter(c) || (c < 128 && allowed.find(char(c)) != std::string::npos)) return true;
      return c == '@' && text.find('@') == std::string::npos;
    }
    default:
      return true;
  }
}

// Each character is tested against the output so far, as if typed at its end, so an integer field
// turns "-1-2" into "-12". Refused characters don't use up the limit.
std::string InputField::Filtered(const std::string& text) const {
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t c = DecodeUtf8(text, i);
    if (_characterLimit > 0 && count >= size_t(_characterLimit)) break;
    if (!Accepts(out, count, c)) continue;
    AppendUtf8(out, c);
    ++count;
  }
  return out;
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  _text = Filtered(text);
  // A shorter text may leave the caret beyond its end.
  _caret = std::min(_caret, Utf8Length(_text));
  Refresh();
}

void InputField::SetText(const std::string& text) {
  const std::string before = _text;
  SetTextWithoutNotify(text);
  // The comparison uses the filtered result: setting "12a" on an integer field that holds "12"
  // fires nothing.
  if (_text != before) OnValueChanged.Invoke(_text);
}

void InputField::SetCaretPosition(size_t characters) {
  _caret = std::min(characters, Utf8Length(_text));
  // Restarting the blink phase keeps the caret visible right after it moves.
  _blink = 0;
}

void InputField::Start() {
  // Text loaded into the field has not passed the filter yet; no change event is fired for it.
  _text = Filtered(_text);
  Refresh();
}

void InputField::OnDisable() {
  if (_focused) DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::ActivateInputField() {
  if (_focused || !IsInteractable()) return;
  // Set before the selection changes, so that an OnSelect arriving from SetSelected finds the
  // field focused and returns.
  _focused = true;
  _original = _text;
  _caret = Utf8Length(_text);
  _blink = 0;
  if (InputSystem* in = InputSystem::Current()) in->SetTextInputWanted(true);
  if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelected() != &Owner()) es->SetSelected(&Owner());
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared first for the same reason: deselecting below can lead back here through OnDeselect.
  _focused = false;
  if (InputSystem* in = InputSystem::Current()) in->SetTextInputWanted(false);
  if (SceneObject* caret = _caretObject.Get()) caret->SetActive(false);
  // If the selection has already moved to another object, it is left alone.
  if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelected() == &Owner()) es->SetSelected(nullptr);
  Refresh();
  // Fired last, when focus, caret and display are already settled for the handler.
  OnEndEdit.Invoke(_text);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // This puts the caret at the end only when editing starts; the press position then refines it.
  ActivateInputField();
  // The caret goes to the character boundary nearest the press.
  Text* text = _textComponent.Get();
  RectTransform* rt = text ? text->GetRect() : nullptr;
  Vec2 local;
  if (!rt || !UISystem::ScreenToLocal(*rt, e.position, local)) return;
  const Text::Layout layout = text->LayoutText(Displayed(), rt->Rect());
  // The end of the text is the answer when there are no glyphs.
  size_t best = Utf8Length(_text);
  float bestDistance = 1e30f;
  size_t index = 0;
  for (const Text::GlyphPlace& g : layout.glyphs) {
    // Both edges of each glyph compete, by horizontal distance alone. For a glyph at 10 with
    // advance 8, a press at 13 lands before it (3 against 5) and one at 15 after it (5 against 3).
    const float dl = std::abs(local.x - g.x), dr = std::abs(local.x - (g.x + g.advance));
    if (dl < bestDistance) bestDistance = dl, best = index;
    if (dr < bestDistance) bestDistance = dr, best = index + 1;
    ++index;
  }
  SetCaretPosition(best);
}

void InputField::Insert(uint32_t c) {
  const size_t length = Utf8Length(_text);
  if (_characterLimit > 0 && length >= size_t(_characterLimit)) return;
  if (!Accepts(_text, _caret, c)) return;
  std::string encoded;
  AppendUtf8(encoded, c);
  _text.insert(ByteOf(_text, _caret), encoded);
  // Moves past the new character before Changed, so change handlers see the final caret position.
  ++_caret;
  Changed();
}

void InputField::Erase(size_t at) {
  // Delete at the end of the text does nothing and fires no event.
  if (at >= Utf8Length(_text)) return;
  const size_t b = ByteOf(_text, at), e = ByteOf(_text, at + 1);
  _text.erase(b, e - b);
  Changed();
}

void InputField::Changed() {
  _blink = 0;
  Refresh();
  OnValueChanged.Invoke(_text);
}

void InputField::Update() {
  Selectable::Update();
  if (!_focused) return;
  // Losing interactability in the middle of an edit ends it, with OnEndEdit.
  if (!IsInteractable()) return DeactivateInputField();
  if (!_readOnly) {
    const std::string& typed = Input::InputString();
    // Characters go in one at a time, so each is checked against the text including those before
    // it, and each accepted one fires OnValueChanged.
    for (size_t i = 0; i < typed.size();) Insert(DecodeUtf8(typed, i));
    if (Input::GetKeyDown(Key::Backspace) && _caret > 0) {
      // Erase removes the character at the given index, so stepping back first targets the one
      // before the caret.
      --_caret;
      Erase(_caret);
    }
    if (Input::GetKeyDown(Key::Delete)) Erase(_caret);
  }
  // The caret is unsigned: without the check, 0 - 1 would wrap and be clamped to the end of the
  // text. Moving right needs no check, as SetCaretPosition clamps it.
  if (Input::GetKeyDown(Key::LeftArrow) && _caret > 0) SetCaretPosition(_caret - 1);
  if (Input::GetKeyDown(Key::RightArrow)) SetCaretPosition(_caret + 1);
  if (Input::GetKeyDown(Key::Home)) SetCaretPosition(0);
  if (Input::GetKeyDown(Key::End)) SetCaretPosition(Utf8Length(_text));
  // Returning here skips PlaceCaret, which could show the caret again.
  if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Escape)) return DeactivateInputField();
  PlaceCaret(Time::UnscaledDeltaTime());
}

std::string InputField::Displayed() const {
  if (_contentType != ContentType::Password && _contentType != ContentType::Pin) return _text;
  // One star per character, not per byte, keeps caret positions valid in the masked text.
  return std::string(Utf8Length(_text), '*');
}

void InputField::Refresh() {
  if (Text* text = _textComponent.Get()) text->SetText(Displayed());
  if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(_text.empty());
}

UIRect InputField::CaretRect() const {
  Text* text = _textComponent.Get();
  RectTransform* rt = text ? text->GetRect() : nullptr;
  if (!rt) return {};
  const std::string shown = Displayed();
  const Text::Layout layout = text->LayoutText(shown, rt->Rect());
  // Measured in the shown string, since glyph byte offsets refer to it and a masked text differs
  // in length from the real one.
  const size_t caretByte = ByteOf(shown, _caret);
  float x = rt->Rect().min.x;
  int line = 0;
  bool placed = false;
  for (const Text::GlyphPlace& g : layout.glyphs) {
    // The caret stands at the left edge of the first glyph at or after its byte; if there is none,
    // the right edge of the last glyph remains.
    if (g.byte >= caretByte) {
      x = g.x;
      line = g.line;
      placed = true;
      break;
    }
    x = g.x + g.advance;
    line = g.line;
  }
  // Without glyphs the first line still supplies the start position, which need not be the
  // rectangle's left edge.
  if (!placed && layout.glyphs.empty() && !layout.lines.empty()) x = layout.lines.front().x;
  const Font& font = text->GetFont();
  const float size = float(text->_fontSize);
  const float baseline = layout.lines.empty() ? rt->Rect().max.y - font.Ascent(size) : layout.lines[size_t(line)].baseline;
  return {{x - _caretWidth * 0.5f, baseline + font.Descent(size)}, {x + _caretWidth * 0.5f, baseline + font.Ascent(size)}};
}

Image* InputField::Caret() const {
  SceneObject* o = _caretObject.Get();
  return o ? o->GetComponent<Image>() : nullptr;
}

void InputField::PlaceCaret(float dt) {
  Text* text = _textComponent.Get();
  if (!text || !text->GetRect()) return;
  SceneObject* caret = _caretObject.Get();
  // The caret object is created on first use and then reused.
  if (!caret) {
    caret = &Owner().GetScene()->CreateObject("Caret", &text->GetTransform());
    auto& rt = caret->AddComponent<RectTransform>();
    // With anchors and pivot at the lower-left corner, the anchored position is an offset from the
    // text rectangle's corner, as computed at the end.
    rt._anchorMin = rt._anchorMax = rt._pivot = Vec2{0};
    auto& image = caret->AddComponent<Image>();
    // Keeps the caret image from catching presses meant for the field.
    image._raycastTarget = false;
    _caretObject = caret;
  }
  _blink += dt;
  // Visible for the first half of each period: at 0.85 blinks per second, about 0.59 of every 1.18
  // seconds.
  const bool on = _caretBlinkRate <= 0 || std::fmod(_blink * _caretBlinkRate, 1.f) < 0.5f;
  caret->SetActive(on);
  if (!on) return;
  caret->GetComponent<Image>()->_color = _caretColor;
  const UIRect textRect = text->GetRect()->Rect();
  const UIRect r = CaretRect();
  auto* rt = caret->GetComponent<RectTransform>();
  rt->SetSizeDelta(r.Size());
  rt->SetAnchoredPosition(r.min - textRect.min);
}

}  // namespace eng
