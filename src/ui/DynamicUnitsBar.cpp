/*
 * Turns the maximum into a number of picture pairs and the visual value into how many of them are
 * lit. RefreshUnits makes missing pairs, hides those past the count and ends in OnVisualChange,
 * which switches each pair in use. Initialisation, re-enabling and range changes all go through
 * it.
 */
#include "ui/DynamicUnitsBar.h"

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Bravik::UI {

void DynamicUnitsBar::InternalInit() {
  // The templates serve only as sources for the copies, so they are hidden themselves.
  if (_unitTemplate.Fill()) _unitTemplate.Fill()->SetActive(false);
  if (_unitTemplate.Empty()) _unitTemplate.Empty()->SetActive(false);
  RefreshUnits();
}

void DynamicUnitsBar::OnEnable() {
  // Before Init there is nothing to refresh; InternalInit does it then.
  if (_init) RefreshUnits();
}

void DynamicUnitsBar::InternalSetMinValue(float v) {
  if (v == _minValue) return;
  _minValue = v;
  RefreshUnits();
}

void DynamicUnitsBar::InternalSetMaxValue(float v) {
  if (v == _maxValue) return;
  _maxValue = v;
  RefreshUnits();
}

void DynamicUnitsBar::RefreshUnits() {
  _unitCount = std::max(0, ValueToUnits(_maxValue));
  if (_unitTemplate.Fill() && _unitTemplate.Empty()) {
    // Units are never removed, so lowering the maximum and raising it again reuses the old
    // pictures.
    while (static_cast<int>(_units.size()) < _unitCount) {
      const size_t index = _units.size();
      Unit unit;
      unit._fill = CopyPicture(*_unitTemplate.Fill(), index);
      unit._empty = CopyPicture(*_unitTemplate.Empty(), index);
      // Pushed even if a copy came back null, or the loop would not end; the code that switches
      // the pictures checks for null.
      _units.push_back(unit);
    }
  }
  for (size_t i = 0; i < _units.size(); ++i) {
    const bool used = static_cast<int>(i) < _unitCount;
    if (!used) {
      if (_units[i].Fill()) _units[i].Fill()->SetActive(false);
      if (_units[i].Empty()) _units[i].Empty()->SetActive(false);
    }
  }
  OnVisualChange();
}

void DynamicUnitsBar::OnVisualChange() {
  // The cast drops the fraction: 2.7 at one unit per value lights 2.
  const int lit = ValueToUnits(_visualValue);
  const int count = std::min(_unitCount, static_cast<int>(_units.size()));
  for (int i = 0; i < count; ++i) {
    if (_units[i].Fill()) _units[i].Fill()->SetActive(i < lit);
    if (_units[i].Empty()) _units[i].Empty()->SetActive(i >= lit);
  }
}

eng::SceneObject* DynamicUnitsBar::CopyPicture(eng::SceneObject& picture, size_t index) {
  eng::Scene* scene = picture.GetScene();
  if (!scene) return nullptr;
  eng::Transform* parent = picture.GetTransform().Parent();
  eng::SceneObject& copy = scene->CreateObject(picture.Name() + " " + std::to_string(index), parent, false);
  copy.SetLayer(picture.Layer());
  if (const auto* rect = picture.GetComponent<eng::RectTransform>()) {
    auto& r = copy.AddComponent<eng::RectTransform>();
    r._anchorMin = rect->_anchorMin;
    r._anchorMax = rect->_anchorMax;
    r._pivot = rect->_pivot;
    r._sizeDelta = rect->SizeDelta();
    // Copy 0 lands on the template's own spot; with a step of 30, copy 2 sits 60 further on.
    r._anchoredPosition = rect->_anchoredPosition + _unitStep * static_cast<float>(index);
  }
  if (const auto* image = picture.GetComponent<eng::Image>()) {
    auto& i = copy.AddComponent<eng::Image>();
    i.SetColor(image->GetColor());
    i._raycastTarget = image->_raycastTarget;
    i._sprite = image->_sprite;
    i._type = image->_type;
    i._fillMethod = image->_fillMethod;
    i._fillAmount = image->_fillAmount;
    i._fillClockwise = image->_fillClockwise;
    i._fillOrigin = image->_fillOrigin;
    i._preserveAspect = image->_preserveAspect;
  }
  // Comes last, once the layer and components are filled in.
  scene->MakeLive(copy);
  return &copy;
}

}  // namespace Bravik::UI
