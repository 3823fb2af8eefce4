// Small shared helpers. GetObjectName caches a template's name on first request, so that the
// pool name of a spawn never builds a string; a name changed later keeps its first value.
#pragma once

#include <string>

namespace eng {
class Template;
}

class Utilitites {
 public:
  static const std::string& GetObjectName(const eng::Template* object);
  // Names cached so far (tests check the cache is filled once per template).
  static size_t CachedNameCount();
};
