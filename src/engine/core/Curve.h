// Keyframed curves: (time, value, in tangent, out tangent) keys evaluated with cubic Hermite
// segments; times before the first key and after the last take the end values.
#pragma once

#include <vector>

namespace eng {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);
  static Curve Constant(float value, float start = 0, float end = 1);
  static Curve Linear(float startTime, float startValue, float endTime, float endValue);

  // An empty curve evaluates to 0.
  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return _keys; }
  // Keeps the keys sorted by time.
  void AddKey(const Keyframe& key);
  void SetKeys(std::vector<Keyframe> keys);
  float StartTime() const { return _keys.empty() ? 0 : _keys.front().time; }
  float EndTime() const { return _keys.empty() ? 0 : _keys.back().time; }

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace eng
