/*
 * Walks an agent along planned corners with a simulated position kept apart from the object's
 * transform. SetDestination and Advance begin with IsOnNavMesh, which runs a requested bake and,
 * when the mesh generation has changed, places the agent again and re-plans. Plan turns the
 * current position and destination into a list of corners; Advance spends each step's distance on
 * them, enters and leaves off-mesh links, and then writes the result to the transform if asked to.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshWorld.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace eng {
namespace {

std::vector<NavMeshAgent*>& AgentRegistry() {
  static std::vector<NavMeshAgent*> all;
  return all;
}

// Runs a requested bake before handing out the world. Read the generation only after this, because
// the bake raises it.
NavMeshWorld& Settled() {
  NavMeshWorld& w = NavMeshWorld::Instance();
  w.Settle();
  return w;
}

}  // namespace

const std::vector<NavMeshAgent*>& NavMeshAgent::All() { return AgentRegistry(); }

void NavMeshAgent::OnEnable() {
  AgentRegistry().push_back(this);
  // Placed lazily, at the first query or step, so that a bake requested while a level is being
  // built runs once, after the whole level is there.
  _generation = 0;
  _placed = false;
}

// The wish for a destination goes with the path, so an agent enabled again stands still until it
// is given a new one.
void NavMeshAgent::OnDisable() {
  std::erase(AgentRegistry(), this);
  _placed = false;
  _onLink = false;
  ResetPath();
}

// Records the generation even when no polygon is near, so a failed placement is not retried until
// the mesh changes or Warp is called. The old position is kept in that case.
bool NavMeshAgent::Place(const Vec3& position) {
  NavMeshWorld& w = Settled();
  _generation = w.generation;
  dtPolyRef ref = 0;
  Vec3 onMesh;
  // Half sizes of the search box: radius 0.5 and height 2 reach 1 to each side and 2 up and down.
  // The minimums keep the box usable for tiny agents.
  const Vec3 extents(std::max(_radius * 2, 0.5f), std::max(_height, 1.0f), std::max(_radius * 2, 0.5f));
  _placed = w.Nearest(position, extents, _areaMask, ref, onMesh);
  _poly = ref;
  if (_placed) _position = onMesh;
  return _placed;
}


bool NavMeshAgent::IsOnNavMesh() const {
  auto* self = const_cast<NavMeshAgent*>(this);
  if (!self->IsActiveAndEnabled()) return false;
  NavMeshWorld& w = Settled();
  if (w.generation != _generation) {
    // The simulated position may have left the transform behind, so a placed agent restarts from
    // the former. If placing fails, the wish survives and a later bake can still plan to it.
    const Vec3 at = _placed ? _position : GetTransform().Position();
    self->_onLink = false;
    if (self->Place(at) && _wantsDestination) self->Plan();
  }
  return _placed;
}

bool NavMeshAgent::PathPending() const { return NavMeshWorld::Instance().pending && _wantsDestination; }

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!IsActiveAndEnabled() || !Math::IsFinite(position)) return false;
  ResetPath();
  _onLink = false;
  _currentSpeed = 0;
  _velocity = Vec3(0);
  const bool placed = Place(position);
  if (placed && _updatePosition) GetTransform().SetPosition(_position + Math::Up * _baseOffset);
  return placed;
}

void NavMeshAgent::ResetPath() {
  _hasPath = false;
  _wantsDestination = false;
  _pathStatus = NavMeshPathStatus::Invalid;
  _path.Clear();
  _corner = 0;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!Math::IsFinite(target)) return false;
  if (!IsOnNavMesh()) {
    if (IsActiveAndEnabled())
      Log::Warning("NavMeshAgent on '", Owner().Name(), "': SetDestination needs the agent on the navigation mesh");
    return false;
  }
  // Plan reads the destination from the field, so it is set first and put back on failure to match
  // the path that is kept.
  const Vec3 previous = _destination;
  const bool hadWish = _wantsDestination;
  _destination = target;
  _wantsDestination = true;
  if (Plan()) return true;
  _destination = previous;
  _wantsDestination = hadWish;
  return false;
}

bool NavMeshAgent::Plan() {
  NavMeshWorld& w = Settled();
  if (_onLink) return false;  // re-planned when the link is done
  dtPolyRef start = 0, end = 0;
  Vec3 from, to;
  const Vec3 extents = w.AgentExtents();
  if (!w.Nearest(_position, extents, _areaMask, start, from) || !w.Nearest(_destination, extents, _areaMask, end, to))
    return false;
  // The search fills the scratch path, so a failure leaves the current path, status and corner as
  // they were.
  if (w.Path(start, from, end, to, _areaMask, _planned) == NavMeshPathStatus::Invalid) return false;
  std::swap(_path, _planned);
  _pathStatus = _path.status;
  _hasPath = true;
  // Corner 0 is the snapped start, so walking begins at corner 1 when there is one.
  _corner = _path.corners.size() > 1 ? 1 : 0;
  _poly = start;
  return true;
}

Vec3 NavMeshAgent::SteeringTarget() const {
  // After the last corner the index equals the corner count while the path is still held, hence
  // the range test.
  return _hasPath && _corner < _path.corners.size() ? _path.corners[_corner] : _position;
}

float NavMeshAgent::RemainingDistance() const {
  if (!_hasPath || _corner >= _path.corners.size()) return 0;
  float d = Math::Distance(_position, _path.corners[_corner]);
  for (size_t i = _corner + 1; i < _path.corners.size(); ++i) d += Math::Distance(_path.corners[i - 1], _path.corners[i]);
  return d;
}

std::vector<Vec3> NavMeshAgent::PathCorners() const {
  std::vector<Vec3> out;
  if (!_hasPath) return out;
  out.push_back(_position);
  for (size_t i = _corner; i < _path.corners.size(); ++i) out.push_back(_path.corners[i]);
  return out;
}

OffMeshLinkData NavMeshAgent::CurrentOffMeshLinkData() const {
  if (!_onLink) return {};
  return {_linkStart, _linkEnd, true};
}

void NavMeshAgent::FinishLink() {
  _onLink = false;
  _position = _linkEnd;
  // On a link the index already names the link's end, so this moves to the corner after it.
  if (_corner < _path.corners.size()) ++_corner;
}

void NavMeshAgent::CompleteOffMeshLink() {
  if (!_onLink) return;
  FinishLink();
  if (_updatePosition) GetTransform().SetPosition(_position + Math::Up * _baseOffset);
}

void NavMeshAgent::Advance(float seconds) {
  // Written this way to turn away NaN as well as zero, since the velocity is divided by this
  // value.
  if (!(seconds > 0)) return;
  if (!IsOnNavMesh()) {
    _velocity = Vec3(0);
    return;
  }
  const Vec3 before = _position;
  if (_onLink) {
    if (_autoTraverseOffMeshLink) {
      const Vec3 to = _linkEnd - _position;
      const float d = Math::Magnitude(to);
      const float step = _speed * seconds;
      // Also catches a distance of zero, which the division below could not take.
      if (d <= step)
        FinishLink();
      else
        _position += to / d * step;
    }
  } else if (_hasPath && !_isStopped) {
    const float remaining = RemainingDistance();
    const float room = remaining - _stoppingDistance;
    if (room <= 1e-4f) {
      _currentSpeed = 0;
    } else {
      float desired = _speed;
      // The highest speed that can still brake to rest within the room left, from v² = 2as:
      // acceleration 8 and 1 metre give 4. At the default speed of 3.5, braking starts at about
      // 0.77 metres.
      if (_autoBraking && _acceleration > 0) desired = std::min(desired, std::sqrt(2 * _acceleration * room));
      _currentSpeed = _acceleration > 0 ? Math::MoveTowards(_currentSpeed, desired, _acceleration * seconds) : desired;
      float step = std::min(_currentSpeed * seconds, room);
      // One step can pass several corners: with a step of 1 and a corner 0.3 away, the remaining
      // 0.7 goes to the next leg.
      while (step > 0 && _corner < _path.corners.size()) {
        const Vec3 target = _path.corners[_corner];
        const float d = Math::Distance(_position, target);
        if (d > step) {
          _position += (target - _position) / d * step;
          break;
        }
        _position = target;
        step -= d;
        if (_path.offMeshLinkStart[_corner] && _corner + 1 < _path.corners.size()) {
          // The rest of the step is dropped here; crossing starts with the next step, or waits for
          // CompleteOffMeshLink.
          _onLink = true;
          _linkStart = target;
          _linkEnd = _path.corners[_corner + 1];
          ++_corner;  // now at the link's end corner
          break;
        }
        ++_corner;
      }
    }
  } else {
    _currentSpeed = 0;
  }
  _velocity = (_position - before) / seconds;
  ApplyToTransform();
  if (_updateRotation) {
    const Vec3 flat = Math::Flat(_velocity);
    if (Math::SqrMagnitude(flat) > 1e-8f) {
      Transform& t = GetTransform();
      // Turns by a limited angle: 120 degrees per second over 0.02 seconds is 2.4 degrees.
      t.SetRotation(Math::RotateTowards(t.Rotation(), Math::LookRotation(flat), _angularSpeed * seconds));
    }
  }
}

void NavMeshAgent::ApplyToTransform() {
  if (_updatePosition) GetTransform().SetPosition(_position + Math::Up * _baseOffset);
}

}  // namespace eng
