// PNG reading and writing on stb_image / stb_image_write. The stb implementations are compiled
// here as static functions, so other folders may include stb themselves without clashes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::ImageFile {

// RGBA8 pixels with rows bottom to top (texture order). False with `error` set on failure.
bool Load(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
// Writes RGBA8 pixels given with rows top to bottom. False on failure.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace eng::ImageFile
