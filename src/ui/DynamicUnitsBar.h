// A bar of discrete units, such as hearts: one unit per 1 / units-per-value of the maximum, each
// shown lit or unlit by the visual value. Units are copies of a template pair of pictures, made
// next to the template and stepped along by `_unitStep`.
#pragma once

#include "engine/assets/References.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "ui/DynamicBarBase.h"

#include <vector>

namespace Bravik::UI {

class DynamicUnitsBar : public DynamicBarBase {
 public:
  // One unit: the lit and the unlit picture.
  struct Unit {
    eng::ObjectRef<eng::SceneObject> _fill;
    eng::ObjectRef<eng::SceneObject> _empty;
    ENG_FIELDS(_fill, _empty)
    eng::SceneObject* Fill() const { return _fill.Get(); }
    eng::SceneObject* Empty() const { return _empty.Get(); }
  };

  float _unitsPerValue = 1;
  Unit _unitTemplate;
  eng::Vec2 _unitStep{0};  // anchored-position step from one unit to the next
  ENG_FIELDS_BASE(DynamicBarBase, _unitsPerValue, _unitTemplate, _unitStep)

  void RefreshUnits();
  int ValueToUnits(float value) const { return static_cast<int>(value * _unitsPerValue); }
  const std::vector<Unit>& Units() const { return _units; }
  // Units currently in use (the rest are hidden).
  int UnitCount() const { return _unitCount; }

  void OnEnable() override;

 protected:
  void InternalInit() override;
  void InternalSetMinValue(float v) override;
  void InternalSetMaxValue(float v) override;
  void OnVisualChange() override;

 private:
  eng::SceneObject* CopyPicture(eng::SceneObject& picture, size_t index);

  std::vector<Unit> _units;
  int _unitCount = 0;
};

}  // namespace Bravik::UI
