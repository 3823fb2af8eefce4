// Lights. The first enabled directional light is the sun: it lights every lit material and, when
// `_shadows` is on (and the renderer allows shadows), casts a shadow map around the camera.
// Point lights (torches, braziers) light the meshes near the view per pixel, the nearest few
// at a time, and are baked into the level's light probes. Light falls off as 1 / (1 + 25 d² / range²)
// and ends at the range.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderList.h"

namespace eng {

class Light final : public Component {
 public:
  enum Type : int32_t { Directional = 0, Point = 1 };

  int32_t _type = Directional;
  Color _color{1, 0.97f, 0.92f, 1};
  float _intensity = 1;
  float _range = 10;          // point lights
  bool _shadows = true;
  float _shadowStrength = 0.6f;  // 0 no darkening, 1 black
  float _shadowDistance = 40;    // shadows are drawn this far around the camera's view
  Color _ambient{0.35f, 0.36f, 0.42f, 1};  // the scene's ambient light (taken from the sun)
  ENG_FIELDS(_type, _color, _intensity, _range, _shadows, _shadowStrength, _shadowDistance, _ambient)

  // The first enabled directional light, or null.
  static Light* Sun();
  static const std::vector<Light*>& AllLights() { return RenderList<Light>::Instance().Items(); }

  bool Shadows() const { return _shadows; }
  void SetShadows(bool on) { _shadows = on; }
  // Direction the light travels (its forward).
  Vec3 Direction() const;

  void OnEnable() override { RenderList<Light>::Instance().Add(this); }
  void OnDisable() override { RenderList<Light>::Instance().Remove(this); }

 private:
  friend class RenderList<Light>;
  int32_t _listIndex = -1;
};

}  // namespace eng
