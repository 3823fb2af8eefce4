// A typewriter: when the scene starts it takes its text's words, empties the text and shows them
// again one character at a time, a fixed delay apart (UTF-8 characters are never split).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <cstddef>
#include <string>

namespace Bravik::UI {

class TextAnimation final : public eng::Component {
 public:
  float delayBetweenCharacters = 0.05f;  // seconds
  eng::ObjectRef<eng::Text> textComponent;
  ENG_FIELDS(delayBetweenCharacters, textComponent)

  const std::string& FullText() const { return fullText; }
  bool Done() const { return currentText == fullText; }

  void Start() override;
  void Update() override;

 private:
  std::string fullText;
  std::string currentText;
  float timeElapsed = 0;
  size_t characterIndex = 0;  // byte index of the next character
};

}  // namespace Bravik::UI
