// The parsed JSON behind a Template (internal to the assets layer).
#pragma once

#include "engine/assets/Binder.h"

#include <unordered_map>

namespace eng {

struct Template::Data {
  Json root;
};

std::unordered_map<std::string, std::unique_ptr<Template>>& TemplateCache();

}  // namespace eng
