/*
 * Flies a group of trails to a target and credits the coins when they get there. StartPickup rolls
 * a curve pair and multipliers for each trail and restarts the clock, Update moves the trails each
 * frame, and Arrive ends the flight. _trailsActive covers the flight alone, while _running also
 * covers the wait afterwards, so the object can be reused once _running drops.
 */
#include "dungeon/props/CoinEffect.h"

#include "dungeon/props/CoinPicker.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {
float EvaluateAt(const std::vector<eng::Curve>& curves, int32_t index, float t) {
  return index >= 0 && static_cast<size_t>(index) < curves.size() ? curves[static_cast<size_t>(index)].Evaluate(t) : 0;
}
// An empty list gives -1, which EvaluateAt turns into a zero offset, so the trail flies straight.
int32_t PickIndex(eng::RandomStream& random, size_t count) {
  return count == 0 ? -1 : random.Range(0, static_cast<int32_t>(count));
}
}  // namespace

void CoinEffect::StartPickup(const eng::Vec3& startPosition, eng::Transform* target, float pickupTime,
                             int32_t coinsToAdd) {
  Owner().SetActive(true);
  _chosenCurves.resize(trails.size());
  _chosenMultipliers.resize(trails.size());
  // The streaks are looks only: their draws come from the cosmetic stream.
  eng::RandomStream& random = eng::Random::Cosmetic();
  for (size_t i = 0; i < trails.size(); ++i) {
    _chosenCurves[i].z = PickIndex(random, zCurves.size());
    _chosenCurves[i].height = PickIndex(random, heightCurves.size());
    const float f = random.Value();
    const float z = random.Range(zMultiMinMax.x, zMultiMinMax.y);
    _chosenMultipliers[i].height = random.Range(heightMultiMinMax.x, heightMultiMinMax.y);
    // Half of the trails on average swing to the other side: f 0.3 with z 1.5 gives -1.5.
    _chosenMultipliers[i].sideways = f < 0.5f ? -z : z;
    if (eng::TrailRenderer* trail = trails[i].Get()) {
      trail->Owner().SetActive(true);
      trail->GetTransform().SetPosition(startPosition);
      // Cleared after the move, so a reused trail draws no streak from its last position to the
      // new start.
      trail->Clear();
    }
  }
  _target = target;
  _coinsToAdd = coinsToAdd;
  _startPos = startPosition;
  _totalTime = pickupTime;
  _elapsedTime = 0;
  _trailsActive = true;
  _running = true;
}

void CoinEffect::PlaceTrails() {
  // Read again each frame, so the flight follows a moving target; if the target is gone the path
  // shrinks to the start point.
  const eng::Transform* target = _target.Get();
  const eng::Vec3 end = target ? target->Position() : _startPos;
  const eng::Vec3 path = end - _startPos;
  const float u = _totalTime > 0 ? _elapsedTime / _totalTime : 1;
  const float s = eng::Math::Clamp01(u);
  // Horizontal and at right angles to the path: a flight along +z gets +x as its side.
  const eng::Vec3 side = eng::Math::Normalized(glm::cross(eng::Math::Up, path));
  for (size_t i = 0; i < trails.size(); ++i) {
    eng::TrailRenderer* trail = trails[i].Get();
    if (!trail) continue;
    const eng::Vec3 p = _startPos + path * s +
                        side * EvaluateAt(zCurves, _chosenCurves[i].z, u) * _chosenMultipliers[i].sideways +
                        eng::Math::Up * EvaluateAt(heightCurves, _chosenCurves[i].height, u) *
                            _chosenMultipliers[i].height;
    trail->GetTransform().SetPosition(p);
  }
}

void CoinEffect::Arrive() {
  // Cleared first, so Update cannot arrive twice and credit the coins again.
  _trailsActive = false;
  for (const auto& ref : trails)
    if (eng::TrailRenderer* trail = ref.Get()) trail->Owner().SetActive(false);
  if (eng::ParticleSystem* burst = particles.Get()) {
    if (const eng::Transform* target = _target.Get()) burst->GetTransform().SetPosition(target->Position());
    burst->Play();
  }
  CoinPicker::AddCoins(_coinsToAdd);
  if (const AudioDataAsset* audio = pickupAudio.Get()) audio->AudioData().Play();
}

void CoinEffect::Update() {
  if (!_running) return;
  if (_trailsActive) PlaceTrails();
  _elapsedTime += eng::Time::DeltaTime();
  if (_elapsedTime <= _totalTime) return;
  if (_trailsActive) Arrive();
  // Counted from the end of the flight: with _totalTime 1 and hangonTime 0.5 the effect is
  // released just after 1.5 s.
  if (_elapsedTime - _totalTime > hangonTime) {
    _running = false;
    if (CoinPicker* picker = CoinPicker::Instance())
      picker->DisableCoinEffect(this);
    else
      Owner().SetActive(false);
  }
}
