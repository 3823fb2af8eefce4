// In a page there is no listener to start: the page itself is the redirect address. A service
// that redirects there opens the game again with the answer in the page's address, which the
// page hands to the game as its launch address.
#include "engine/platform/DeepLinks.h"

#include <emscripten/emscripten.h>

namespace eng {

struct DeepLinks::Listener {};

DeepLinks::~DeepLinks() = default;

std::string DeepLinks::StartLoopbackListener(const std::string& path) {
  _loopbackPath = path;
  _loopbackUrl = emscripten_run_script_string("location.origin + location.pathname");
  return _loopbackUrl;
}

void DeepLinks::StopLoopbackListener() {
  _loopbackUrl.clear();
  _loopbackPath.clear();
}

}  // namespace eng
