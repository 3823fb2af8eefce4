/*
 * Plays a text back character by character: Start stores the words and blanks the text, then
 * Update appends to currentText until it equals fullText.
 */
#include "ui/TextAnimation.h"

#include "engine/core/Time.h"

namespace Bravik::UI {

void TextAnimation::Start() {
  eng::Text* text = textComponent.Get();
  if (!text) return;
  fullText = text->GetText();
  currentText.clear();
  characterIndex = 0;
  text->SetText(currentText);
}

void TextAnimation::Update() {
  eng::Text* text = textComponent.Get();
  if (!text || currentText == fullText) return;
  timeElapsed += eng::Time::DeltaTime();
  if (timeElapsed <= delayBetweenCharacters) return;
  // The excess over the delay is dropped, so a long frame still adds just one character.
  timeElapsed = 0;
  // One whole character: its lead byte and the continuation bytes after it.
  size_t end = characterIndex + 1;
  while (end < fullText.size() && (static_cast<unsigned char>(fullText[end]) & 0xC0) == 0x80) ++end;
  currentText.append(fullText, characterIndex, end - characterIndex);
  characterIndex = end;
  text->SetText(currentText);
}

}  // namespace Bravik::UI
