#include "engine/audio/OpenALDevice.h"

#include <AL/alext.h>

#include <dlfcn.h>
#include <stdlib.h>

namespace eng {

namespace {

extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// ALSA prints a page of errors to standard error when there is no sound card, and OpenAL adds
// its own; a machine without sound is normal for us (the null backend takes over with one
// warning), so both are hushed before the first device is tried. Set ALSOFT_LOGLEVEL to see
// OpenAL's lines again.
void HushDeviceLogs() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // Kept open for the life of the process, so that the handler stays installed.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&SilentAlsaError);
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int sampleRate, std::string& why) {
  HushDeviceLogs();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "ALC_SOFT_loopback is missing";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) {
    why = "ALC_SOFT_loopback functions are missing";
    return nullptr;
  }
  auto device = std::make_unique<Device>();
  device->device = open(nullptr);
  device->render = render;
  if (!device->device) {
    why = "the loopback device did not open";
    return nullptr;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRate, 0};
  if (!MakeOpenALContext(device->device, attributes, device->context, why)) return nullptr;
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(device), true));
}

bool OpenALBackend::RenderLoopback(float* out, int frames) {
  if (!_loopback || !_device->render) return false;
  _device->render(_device->device, out, frames);
  return true;
}

}  // namespace eng
