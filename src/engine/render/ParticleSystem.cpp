#include "engine/render/ParticleSystem.h"

#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Particles draw from a stream of their own: the torches a level holds must not shift the draws
// of the other cosmetic looks, some of which (a shaken model) move bones the fight reads.
RandomStream& ParticleRandom() {
  static RandomStream stream(0x5EED9A27u);
  return stream;
}
float RangeOf(const Vec2& r) { return ParticleRandom().Range(std::min(r.x, r.y), std::max(r.x, r.y)); }
}  // namespace

void ParticleSystem::OnEnable() {
  RenderList<ParticleSystem>::Instance().Add(this);
  // Room for the most particles at once, made when the system first comes on (a pooled effect:
  // when it is first spawned), so that emitting never grows the buffer during play.
  _particles.reserve(static_cast<size_t>(std::max(_maxParticles, 0)));
  if (_playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  RenderList<ParticleSystem>::Instance().Remove(this);
  _particles.clear();
  _playing = false;
  _stopRaised = true;  // a system switched off is not "stopped" for its listeners
}

void ParticleSystem::Play() {
  if (_playing) return;
  _playing = true;
  _stopRaised = false;
  _time = 0;
  _emitDebt = 0;
  // Bursts fire once per cycle, and these flags remember which have.
  _burstFired.assign(_bursts.size(), false);
}

void ParticleSystem::Stop(bool clear) {
  _playing = false;
  if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
  // Particles emitted without Play also lead to a stop report once they have died.
  if (count > 0) _stopRaised = false;
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(_particles.size()) >= std::max(_maxParticles, 0)) return;
  RandomStream& rnd = ParticleRandom();
  Vec3 pos{0}, dir{0, 1, 0};
  switch (_shape) {
    case Hemisphere: {
      dir = rnd.OnUnitSphere();
      dir.y = std::abs(dir.y);
      pos = dir * (_radius * rnd.Value());
      break;
    }
    case Cone: {
      // Directions within `_angle` of forward, starting on a disc of `_radius`.
      const Vec2 disc = rnd.InsideUnitCircle();
      pos = Vec3(disc.x, disc.y, 0) * _radius;
      const float spread = std::tan(Math::Clamp(_angle, 0.f, 89.f) * Math::Deg2Rad);
      const Vec2 tilt = rnd.InsideUnitCircle() * spread;
      dir = Math::Normalized(Vec3(tilt.x, tilt.y, 1));
      break;
    }
    case Circle: {
      const Vec2 disc = rnd.InsideUnitCircle();
      pos = Vec3(disc.x, 0, disc.y) * _radius;
      dir = Math::Normalized(Vec3(disc.x, 0, disc.y));
      if (Math::SqrMagnitude(dir) < Math::Epsilon) dir = Math::Forward;
      break;
    }
    default: {
      dir = rnd.OnUnitSphere();
      pos = dir * (_radius * rnd.Value());
      break;
    }
  }
  Particle p;
  p.velocity = dir * RangeOf(_startSpeed);
  p.position = pos;
  if (_worldSpace) {
    const Transform& t = GetTransform();
    p.position = t.Position() + t.Rotation() * pos;
    p.velocity = t.Rotation() * p.velocity;
  }
  p.age = 0;
  p.lifetime = std::max(RangeOf(_startLifetime), 0.001f);
  p.size = RangeOf(_startSize);
  _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Ageing first, so that particles born this step start at age 0.
  const Vec3 gravity = Vec3(0, -9.81f * _gravity, 0);
  // With drag 2 and a step of 0.1 s, 0.8 of the speed remains. The clamp stops a long step from
  // reversing the motion.
  const float dragFactor = std::max(0.f, 1.f - _drag * dt);
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * dragFactor;
    p.position += p.velocity * dt;
  }
  // Done before emission, so the freed places count towards `_maxParticles` in this same step.
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

  if (_playing) {
    _burstFired.resize(_bursts.size(), false);  // bursts may be set after Play
    const float duration = std::max(_duration, 0.001f);
    const float from = _time;
    _time += dt;
    // Bursts whose time falls in (from, to], plus time 0 on the first step.
    auto fireBursts = [&](float to) {
      for (size_t i = 0; i < _bursts.size(); ++i)
        if (!_burstFired[i] && _bursts[i]._time <= to) {
          _burstFired[i] = true;
          Emit(_bursts[i]._count);
        }
    };
    fireBursts(std::min(_time, duration));
    if (_rateOverTime > 0) {
      // Carries fractions over between steps: 25 per second at 0.1 s gives 2.5, so 2 are emitted
      // and 0.5 stays; the next step reaches 3. Time past the duration adds nothing.
      _emitDebt += _rateOverTime * (std::min(_time, duration) - std::min(from, duration));
      const int n = static_cast<int>(_emitDebt);
      _emitDebt -= static_cast<float>(n);
      Emit(n);
    }
    if (_time >= duration) {
      if (_looping) {
        // Keeps the overshoot: with duration 1, a time of 1.05 becomes 0.05, and bursts due by
        // then fire again in this step.
        _time = std::fmod(_time, duration);
        _burstFired.assign(_bursts.size(), false);
        fireBursts(_time);
      } else {
        _playing = false;
      }
    }
  }
  FinishIfDone();
}

void ParticleSystem::FinishIfDone() {
  if (_playing || !_particles.empty() || _stopRaised) return;
  // Set before the listeners run, so a listener calling Play or Emit can clear it for the next
  // stop.
  _stopRaised = true;
  OnStopped.Invoke(*this);
  if (_stopAction == Disable)
    Owner().SetActive(false);
  else if (_stopAction == Destroy)
    eng::Destroy(Owner());
}

Color ParticleSystem::ColorAt(float t) const {
  t = Math::Clamp01(t);
  return {Math::Lerp(_startColor.r, _endColor.r, t), Math::Lerp(_startColor.g, _endColor.g, t),
          Math::Lerp(_startColor.b, _endColor.b, t), Math::Lerp(_startColor.a, _endColor.a, t)};
}

float ParticleSystem::SizeAt(const Particle& p) const {
  if (_sizeOverLife.Keys().empty()) return p.size;
  return p.size * _sizeOverLife.Evaluate(p.age / p.lifetime);
}

TextureId ParticleSystem::Texture() const {
  if (_texture.empty()) return BuiltinTextures::SoftDisc();
  Renderer* r = Renderer::Current();
  if (!r) return 0;
  // A texture id belongs to the renderer that loaded it, so a different serial means loading
  // again.
  if (_textureSerial != r->Serial()) {
    _textureSerial = r->Serial();
    _textureId = r->LoadTexture(Assets::FullPath(_texture));
  }
  return _textureId;
}

void ParticleSystem::AppendTo(GeometryBatch& batch, const Vec3& cameraRight, const Vec3& cameraUp) const {
  const Transform& t = GetTransform();
  for (const Particle& p : _particles) {
    const Vec3 centre = _worldSpace ? p.position : t.TransformPoint(p.position);
    // Half the size reaches from the centre to each side; the transform's scale does not enter
    // into it.
    const float half = SizeAt(p) * 0.5f;
    const Vec3 r = cameraRight * half, u = cameraUp * half;
    const Color32 c = ToColor32(ColorAt(p.age / p.lifetime));
    const uint32_t base = static_cast<uint32_t>(batch.vertices.size());
    batch.vertices.push_back({centre - r - u, {0, 0}, c});
    batch.vertices.push_back({centre - r + u, {0, 1}, c});
    batch.vertices.push_back({centre + r + u, {1, 1}, c});
    batch.vertices.push_back({centre + r - u, {1, 0}, c});
    batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    ++batch.primitives;
  }
}

}  // namespace eng
