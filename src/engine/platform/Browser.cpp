/*
 * Checks an address by its prefix and its bytes, then hands it to the replacement opener when one
 * is set, otherwise to the system.
 */
#include "engine/platform/Browser.h"

#include "engine/core/Log.h"

#include <utility>

namespace eng {

bool Browser::IsOpenable(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0 && url.size() > 7;
  const bool https = url.rfind("https://", 0) == 0 && url.size() > 8;
  if (!http && !https) return false;
  // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from passing as
  // control characters.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

bool Browser::Open(const std::string& url) {
  if (!IsOpenable(url)) {
    Log::Warning("Not an address for the browser (only http and https are opened)");
    return false;
  }
  return _opener ? _opener(url) : SystemOpen(url);
}

void Browser::SetOpener(Opener opener) { _opener = std::move(opener); }

}  // namespace eng
