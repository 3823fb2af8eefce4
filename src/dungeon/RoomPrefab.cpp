#include "dungeon/RoomPrefab.h"

#include <cmath>

namespace LevelGeneration {
namespace {

constexpr float kBorderTolerance = 1e-3f;

// Not Math::Up: these tables are built during static initialisation.
eng::Quat Turn(float degrees) { return eng::Math::AngleAxis(degrees, eng::Vec3(0, 1, 0)); }

bool IsUnitAxis(const eng::Vec2& d) {
  const eng::Vec2 axes[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const eng::Vec2& a : axes)
    if (d == a) return true;
  return false;
}

std::string Format(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

const std::array<eng::Quat, 4> RoomPrefab::RoomExit::rotationsByQuarters = {
    Turn(0), Turn(90), Turn(180), Turn(270)};

const std::array<std::pair<eng::Vec2, eng::Quat>, 4> RoomPrefab::RoomExit::rotationsByDirection = {{
    {{1, 0}, Turn(0)},
    {{-1, 0}, Turn(180)},
    {{0, 1}, Turn(90)},
    {{0, -1}, Turn(270)},
}};

const eng::Quat* RoomPrefab::RoomExit::RotationByDirection(const eng::Vec2& direction) {
  for (const auto& [d, q] : rotationsByDirection)
    if (d == direction) return &q;
  return nullptr;
}

eng::Vec3 RoomPrefab::RoomExit::RotatedPosition(int quarterCount) const {
  const eng::Vec3& p = position;
  switch (((quarterCount % 4) + 4) % 4) {
    case 1: return {p.z, p.y, -p.x};
    case 2: return {-p.x, p.y, -p.z};
    case 3: return {-p.z, p.y, p.x};
    default: return p;
  }
}

eng::Vec2 RoomPrefab::RoomExit::RotatedDirection(int quarterCount) const {
  const eng::Vec2& d = direction;
  switch (((quarterCount % 4) + 4) % 4) {
    case 1: return {d.y, -d.x};
    case 2: return {-d.x, -d.y};
    case 3: return {-d.y, d.x};
    default: return d;
  }
}

eng::Vec2 RoomPrefab::RotatedSize(int quarterCount) const {
  return quarterCount % 2 == 0 ? size : eng::Vec2(size.y, size.x);
}

int RoomPrefab::AllowedRotations(std::array<int, 4>& out) const {
  int n = 0;
  out[n++] = 0;
  if (rotatableBy90) out[n++] = 1;
  if (rotatableBy180) out[n++] = 2;
  if (rotatableBy270) out[n++] = 3;
  return n;
}

std::vector<std::string> RoomPrefab::CheckLayout() const {
  std::vector<std::string> problems;
  if (!(size.x > 0 && size.y > 0))
    problems.push_back("/size: the footprint must be wider and deeper than 0, got [" + Format(size.x) + ", " +
                       Format(size.y) + "]");
  if (exits.empty()) problems.push_back("/exits: a room needs at least one exit");
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  for (size_t i = 0; i < exits.size(); ++i) {
    const RoomExit& e = exits[i];
    const std::string at = "/exits/" + std::to_string(i);
    const float x = e.position.x, z = e.position.z;
    const bool inX = std::abs(x) <= hx + kBorderTolerance, inZ = std::abs(z) <= hz + kBorderTolerance;
    const bool onX = std::abs(std::abs(x) - hx) <= kBorderTolerance && inZ;
    const bool onZ = std::abs(std::abs(z) - hz) <= kBorderTolerance && inX;
    if (!onX && !onZ) {
      problems.push_back(at + "/position: (" + Format(x) + ", " + Format(z) +
                         ") is not on the border of the footprint, whose corners are (+-" + Format(hx) + ", +-" +
                         Format(hz) + ")");
      continue;
    }
    if (!IsUnitAxis(e.direction)) {
      problems.push_back(at + "/direction: [" + Format(e.direction.x) + ", " + Format(e.direction.y) +
                         "] is not one of [1, 0], [-1, 0], [0, 1], [0, -1]");
      continue;
    }
    // The doorway must open outwards from the side it stands on.
    const bool outward = (onX && e.direction.x != 0 && e.direction.x * x > 0) ||
                         (onZ && e.direction.y != 0 && e.direction.y * z > 0);
    if (!outward)
      problems.push_back(at + "/direction: [" + Format(e.direction.x) + ", " + Format(e.direction.y) +
                         "] does not point out of the side the exit stands on");
  }
  return problems;
}

}  // namespace LevelGeneration
