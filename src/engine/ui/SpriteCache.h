// Turns sprites into renderer textures, once per texture path and renderer, and knows their
// pixel sizes (for preserve-aspect). Built-in shapes are drawn here, so the repository needs no
// image files for them. Without a renderer every sprite is plain white (texture 0).
#pragma once

#include "engine/ui/Sprite.h"

#include <string>
#include <unordered_map>

namespace eng {

class Renderer;

class SpriteCache {
 public:
  static SpriteCache& Instance();
  TextureId Texture(const Sprite& sprite);
  // Pixel size of the sprite's part of its texture; {0, 0} when unknown.
  Vec2 PixelSize(const Sprite& sprite);
  // Forgets every texture (a renderer went away).
  void Clear();

 private:
  struct Entry {
    TextureId id = 0;
    int width = 0, height = 0;
  };
  Entry* Resolve(const std::string& path);
  Renderer* _renderer = nullptr;
  uint64_t _rendererSerial = 0;
  std::unordered_map<std::string, Entry> _entries;
};

}  // namespace eng
