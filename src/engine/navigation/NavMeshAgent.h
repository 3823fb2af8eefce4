// Plans and follows paths on the navigation mesh for its object, without moving the object unless
// asked to (updatePosition). The agent keeps its own simulated position (NextPosition), advanced
// along its path at Speed by NavigationSystem each fixed step; the owner steers its body towards it
// and warps the agent back when the two drift apart.
//
// Paths are planned at once: PathPending() is true only between a bake request and the bake.
// Off-mesh links: reaching a link's start puts the agent on the link (IsOnOffMeshLink); with
// auto-traverse it crosses at Speed, otherwise it waits for CompleteOffMeshLink(). A re-bake
// re-places agents at their positions and re-plans to their destinations.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMesh.h"

#include <cstdint>
#include <vector>

namespace eng {

struct OffMeshLinkData {
  Vec3 startPos{0};
  Vec3 endPos{0};
  bool valid = false;
};

class NavMeshAgent final : public Component {
 public:
  // Plans a path to (the mesh point nearest) `target`. False when the agent is not on the mesh or
  // the target has no mesh near it; the previous path is then kept.
  bool SetDestination(const Vec3& target);
  // Places the agent at (the mesh point nearest) `position`, dropping its path. False when no mesh
  // is near.
  bool Warp(const Vec3& position);
  void ResetPath();

  bool IsOnNavMesh() const;
  bool HasPath() const { return _hasPath; }
  bool PathPending() const;
  NavMeshPathStatus PathStatus() const { return _pathStatus; }
  const Vec3& Destination() const { return _destination; }
  const Vec3& NextPosition() const { return _position; }
  // The corner the agent is heading for (its position when it has no path).
  Vec3 SteeringTarget() const;
  // Along the path from NextPosition to its end; 0 without a path.
  float RemainingDistance() const;
  const Vec3& Velocity() const { return _velocity; }
  // The corners of the current path from the agent on.
  std::vector<Vec3> PathCorners() const;

  bool IsOnOffMeshLink() const { return _onLink; }
  OffMeshLinkData CurrentOffMeshLinkData() const;
  // Ends the current link at its end point; the agent goes on along its path.
  void CompleteOffMeshLink();

  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed > 0 ? speed : 0; }
  float Acceleration() const { return _acceleration; }
  void SetAcceleration(float a) { _acceleration = a > 0 ? a : 0; }
  float AngularSpeed() const { return _angularSpeed; }
  void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
  float StoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float d) { _stoppingDistance = d > 0 ? d : 0; }
  bool AutoBraking() const { return _autoBraking; }
  void SetAutoBraking(bool on) { _autoBraking = on; }
  bool AutoTraverseOffMeshLink() const { return _autoTraverseOffMeshLink; }
  void SetAutoTraverseOffMeshLink(bool on) { _autoTraverseOffMeshLink = on; }
  float Radius() const { return _radius; }
  void SetRadius(float r) { _radius = r > 0 ? r : _radius; }
  float Height() const { return _height; }
  void SetHeight(float h) { _height = h > 0 ? h : _height; }
  bool UpdatePosition() const { return _updatePosition; }
  void SetUpdatePosition(bool on) { _updatePosition = on; }
  bool UpdateRotation() const { return _updateRotation; }
  void SetUpdateRotation(bool on) { _updateRotation = on; }
  int32_t AreaMask() const { return _areaMask; }
  void SetAreaMask(int32_t mask) { _areaMask = mask; }
  bool IsStopped() const { return _isStopped; }
  void SetStopped(bool stopped) { _isStopped = stopped; }

  // One simulation step (NavigationSystem calls it for every enabled agent).
  void Advance(float seconds);
  static const std::vector<NavMeshAgent*>& All();

  void OnEnable() override;
  void OnDisable() override;

  ENG_FIELDS(_speed, _angularSpeed, _acceleration, _stoppingDistance, _autoBraking, _autoTraverseOffMeshLink,
             _radius, _height, _baseOffset, _updatePosition, _updateRotation, _areaMask)

 private:
  bool Place(const Vec3& position);
  bool Plan();
  void FinishLink();
  void ApplyToTransform();

  float _speed = 3.5f;
  float _angularSpeed = 120;
  float _acceleration = 8;
  float _stoppingDistance = 0;
  bool _autoBraking = true;
  bool _autoTraverseOffMeshLink = true;
  float _radius = 0.5f;
  float _height = 2;
  float _baseOffset = 0;
  bool _updatePosition = true;
  bool _updateRotation = true;
  int32_t _areaMask = kAllAreas;

  uint32_t _generation = 0;  // of the mesh the agent was placed on
  uint32_t _poly = 0;
  bool _placed = false;
  Vec3 _position{0};
  Vec3 _velocity{0};
  float _currentSpeed = 0;
  bool _isStopped = false;
  bool _hasPath = false;
  bool _wantsDestination = false;
  Vec3 _destination{0};
  NavMeshPathStatus _pathStatus = NavMeshPathStatus::Invalid;
  NavMeshPath _path;
  NavMeshPath _planned;  // planning scratch, swapped with the path when a plan succeeds
  size_t _corner = 0;  // index of the corner being walked to
  bool _onLink = false;
  Vec3 _linkStart{0};
  Vec3 _linkEnd{0};
};

}  // namespace eng
