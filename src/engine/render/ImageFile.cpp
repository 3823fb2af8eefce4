/*
 * Decodes image files into RGBA8 rows and writes such rows back as PNG, with stb doing the work.
 */
#include "engine/render/ImageFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace eng::ImageFile {

bool Load(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  int channels = 0;
  // Set before each load because stb keeps this flag between calls.
  stbi_set_flip_vertically_on_load(1);
  // The final 4 forces RGBA output whatever the file holds, so the size below ignores `channels`.
  uint8_t* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
    return false;
  }
  // The cast comes first so that the product is computed in size_t.
  rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace eng::ImageFile
