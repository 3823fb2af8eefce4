// CPU particle systems: burst and continuous emission from a simple shape, each particle with a
// lifetime, speed and size drawn from ranges, and size and colour changing over its life.
// Particles advance in Update with the scaled frame time; random values come from the cosmetic
// stream so that effects never change the game.
//
// Stopping: once the system no longer emits (a non-looping one ran its `_duration`, or Stop was
// called) and its last particle has died, OnStopped is raised once and `_stopAction` applies.
// Object pools use this to take finished effects back. Disabling the object clears the particles
// without raising it; enabling it again plays from the start when `_playOnAwake` is set.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/core/Math.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderQueue.h"

#include <string>
#include <vector>

namespace eng {

struct ParticleBurst {
  float _time = 0;     // seconds into the cycle
  int32_t _count = 10;
  ENG_FIELDS(_time, _count)
};

class ParticleSystem final : public Component {
 public:
  enum Shape : int32_t { Sphere = 0, Hemisphere = 1, Cone = 2, Circle = 3 };
  enum StopAction : int32_t { None = 0, Disable = 1, Destroy = 2 };

  float _duration = 1;
  bool _looping = false;
  bool _playOnAwake = true;
  Vec2 _startLifetime{0.5f, 1};  // seconds, min and max
  Vec2 _startSpeed{1, 3};        // units per second
  Vec2 _startSize{0.1f, 0.3f};
  Color _startColor{1, 1, 1, 1};
  Color _endColor{1, 1, 1, 0};   // colour at the end of a particle's life (lerped)
  Curve _sizeOverLife;           // multiplier over normalised age; empty keeps the size
  float _gravity = 0;            // multiples of 9.81 downwards
  float _drag = 0;               // speed lost per second, as a fraction
  float _rateOverTime = 0;       // particles per second while playing
  std::vector<ParticleBurst> _bursts;
  int32_t _maxParticles = 500;
  int32_t _shape = Sphere;
  float _radius = 0.1f;
  float _angle = 25;             // cone half-angle, degrees
  bool _worldSpace = true;
  std::string _texture;          // empty uses a built-in soft round spot
  bool _additive = false;
  int32_t _stopAction = None;
  ENG_FIELDS(_duration, _looping, _playOnAwake, _startLifetime, _startSpeed, _startSize, _startColor, _endColor,
             _sizeOverLife, _gravity, _drag, _rateOverTime, _bursts, _maxParticles, _shape, _radius, _angle,
             _worldSpace, _texture, _additive, _stopAction)

  struct Particle {
    Vec3 position;  // world or local space, after `_worldSpace`
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
  };

  static const std::vector<ParticleSystem*>& AllEnabled() { return RenderList<ParticleSystem>::Instance().Items(); }

  Event<ParticleSystem&> OnStopped;

  void Play();
  // Ends emission; with `clear` the live particles vanish too.
  void Stop(bool clear = false);
  void Clear() { _particles.clear(); }
  // Emits `count` particles now.
  void Emit(int count);
  // Advances by `dt` seconds (Update calls it with the frame time).
  void Simulate(float dt);

  bool IsPlaying() const { return _playing; }
  bool IsAlive() const { return _playing || !_particles.empty(); }
  bool IsStopped() const { return !IsAlive(); }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& Particles() const { return _particles; }
  float CycleTime() const { return _time; }
  Color ColorAt(float normalisedAge) const;
  float SizeAt(const Particle& p) const;

  TextureId Texture() const;
  // Camera-facing quads of the live particles.
  void AppendTo(GeometryBatch& batch, const Vec3& cameraRight, const Vec3& cameraUp) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Simulate(Time::DeltaTime()); }

 private:
  friend class RenderList<ParticleSystem>;
  void EmitOne();
  void FinishIfDone();

  int32_t _listIndex = -1;
  std::vector<Particle> _particles;
  std::vector<bool> _burstFired;
  float _time = 0;
  float _emitDebt = 0;
  bool _playing = false;
  bool _stopRaised = true;
  mutable TextureId _textureId = 0;
  mutable uint64_t _textureSerial = 0;
};

}  // namespace eng
