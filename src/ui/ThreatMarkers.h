// Markers at the screen's edge for foes that attack from off the screen: when a character not on
// the hero's team starts a move within range of the hero while it stands outside the camera's
// view, an arrow at the edge points to it until the move's warning time is over, the foe comes
// into view, or it dies. A small pool of images under this object (on an overlay canvas).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

#include <vector>

namespace Bravik::FightSystem {
class Character;
class Move;
}  // namespace Bravik::FightSystem

namespace Bravik::UI {

class ThreatMarkers final : public eng::Component {
 public:
  int32_t _poolSize = 6;
  float _showTime = 1.5f;  // seconds after the move starts
  float _range = 18;       // world units from the hero
  float _margin = 36;      // canvas units from the screen's edge
  float _size = 40;        // canvas units
  eng::Color _color{1, 0.25f, 0.2f, 0.95f};
  ENG_FIELDS(_poolSize, _showTime, _range, _margin, _size, _color)

  // Markers showing now, and where (screen pixels).
  int ShownCount() const;
  const std::vector<eng::Ref<eng::Image>>& Markers() const { return _markers; }

  void Warn(FightSystem::Character& attacker, const FightSystem::Move* move);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Threat {
    eng::Ref<FightSystem::Character> attacker;
    float left = 0;
  };
  std::vector<eng::Ref<eng::Image>> _markers;
  std::vector<Threat> _threats;
  uint64_t _token = 0;
};

}  // namespace Bravik::UI
