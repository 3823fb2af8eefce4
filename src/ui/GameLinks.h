// Web pages the game links to, read from content/config/links.json: addresses an operator sets,
// not text of a screen.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <string>

class GameLinks final : public eng::Asset {
 public:
  std::string privacyPolicy;  // the privacy policy page (http or https)
  ENG_FIELDS(privacyPolicy)
};
