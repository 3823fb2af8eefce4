// The player's local name: read from the stored "name" at start, replaced by the typed text on OK.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <string>


class NameManager final : public eng::Component {
 public:
  std::string Name;
  eng::ObjectRef<eng::Text> NameText;
  ENG_FIELDS(Name, NameText)

  void Start() override;
  void OK();
};
