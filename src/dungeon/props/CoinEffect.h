// One coin flight: a few trails that fly from where a prop broke to the coin picker (the coin
// counter), each along its own sideways and height curves, then a burst at the counter and the
// gold credited on arrival. Lingers _hangonTime for the burst, then goes back to the picker's
// pool of idle effects. Runs in the engine's frame step.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

#include <cstdint>
#include <vector>


class CoinEffect final : public eng::Component {
 public:
  // Starts a flight to `target` lasting `pickupTime` seconds that credits `coinsToAdd` gold.
  void StartPickup(const eng::Vec3& startPosition, eng::Transform* target, float pickupTime, int32_t coinsToAdd);

  bool TrailsActive() const { return _trailsActive; }
  float ElapsedTime() const { return _elapsedTime; }
  int32_t CoinsToAdd() const { return _coinsToAdd; }

  void Update() override;

  std::vector<eng::ObjectRef<eng::TrailRenderer>> trails;  // one per coin streak
  std::vector<eng::Curve> heightCurves;  // over normalised flight time
  std::vector<eng::Curve> zCurves;       // sideways offset over normalised flight time
  eng::Vec2 heightMultiMinMax{1, 1};
  eng::Vec2 zMultiMinMax{1, 1};
  eng::ObjectRef<eng::ParticleSystem> particles;  // burst on arrival
  float hangonTime = 0;                           // seconds the burst stays after arrival
  eng::AssetRef<AudioDataAsset> pickupAudio;
  ENG_FIELDS(trails, heightCurves, zCurves, heightMultiMinMax, zMultiMinMax, particles, hangonTime, pickupAudio)

 private:
  struct CurveChoice {
    int32_t z = -1;
    int32_t height = -1;
  };
  struct Multipliers {
    float sideways = 0;  // signed
    float height = 0;
  };
  void PlaceTrails();
  void Arrive();

  std::vector<CurveChoice> _chosenCurves;
  std::vector<Multipliers> _chosenMultipliers;
  eng::Ref<eng::Transform> _target;
  float _totalTime = 0;
  float _elapsedTime = 0;
  eng::Vec3 _startPos{0};
  bool _trailsActive = false;
  bool _running = false;
  int32_t _coinsToAdd = 0;
};
