// In a page an address opens in a new tab, so the game keeps running in its own.
#include "engine/platform/Browser.h"

#include "engine/core/Log.h"

#include <emscripten/emscripten.h>

namespace eng {

bool Browser::SystemOpen(const std::string& url) {
  // IsOpenable has already refused anything but a plain http(s) address.
  const int opened = EM_ASM_INT({
    const tab = window.open(UTF8ToString($0), "_blank");
    if (tab) tab.opener = null;  // the opened page cannot reach back into the game
    return tab ? 1 : 0;
  }, url.c_str());
  if (!opened) Log::Warning("The browser blocked a new tab; open the address by hand: ", Log::Redact(url));
  return opened != 0;
}

}  // namespace eng
