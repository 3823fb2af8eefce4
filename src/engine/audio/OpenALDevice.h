// The device under an OpenALBackend, shared by the files that open it: OpenALDevice.cpp on the
// desktop (a sound card, or a loopback device that mixes on request) and OpenALDeviceWeb.cpp in
// the browser (Emscripten's OpenAL on Web Audio, which has no loopback).
#pragma once

#include "engine/audio/OpenALBackend.h"

#include <AL/alc.h>

#include <string>

namespace eng {

struct OpenALBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Loopback devices: mixes frames into a buffer (alcRenderSamplesSOFT).
  void (*render)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
  ~Device();
};

// Quiets what the system's sound libraries print when no device opens (called before each open).
void HushDeviceLogs();
// Creates the device's context, makes it current and sets the distance model; false with `why`.
bool MakeOpenALContext(ALCdevice* device, const ALCint* attributes, ALCcontext*& out, std::string& why);

}  // namespace eng
