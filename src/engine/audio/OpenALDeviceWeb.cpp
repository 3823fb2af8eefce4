#include "engine/audio/OpenALDevice.h"

namespace eng {

// The browser's OpenAL prints nothing when it has no device.
void HushDeviceLogs() {}

// Emscripten's OpenAL plays through Web Audio and cannot mix on request: no loopback device.
// The page's audio context starts suspended and resumes on the player's first touch, click or key.
std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int, std::string& why) {
  why = "the browser's OpenAL has no loopback device";
  return nullptr;
}

bool OpenALBackend::RenderLoopback(float*, int) { return false; }

}  // namespace eng
