/*
 * Reads the authored name once, in Awake, and gives the painted sprite to the image on the same
 * object; without an image it only logs an error.
 */
#include "ui/GeneratedIcon.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "ui/IconPainter.h"

namespace Bravik::UI {

void GeneratedIcon::Awake() {
  auto* image = Owner().GetComponent<eng::Image>();
  if (!image) {
    eng::Log::Error("GeneratedIcon on ", Owner().Name(), " has no image to paint");
    return;
  }
  image->SetSprite(IconPainter::Icon(_icon));
}

}  // namespace Bravik::UI
