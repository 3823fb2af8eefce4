/*
 * Puts highlight markers on screen elements and scene objects and reuses them through one pool per
 * kind. A request pulls a marker, places it and records it in `activeHighlights` under a new id,
 * which the caller uses to end it. Update makes markers follow their targets and ends those whose
 * time or target is gone. Ending a highlight returns its marker to the pool.
 */
#include "tutorial/HighlightManager.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Bravik::Tutorial {

void HighlightManager::Awake() {
  // The first manager stays the shared one; a second only logs a warning.
  if (_instance && _instance != this) {
    eng::Log::Warning("Multiple highlight managers active");
    return;
  }
  _instance = this;
}

void HighlightManager::OnDestroy() {
  // A surplus manager must not clear the pointer to the active one.
  if (_instance == this) _instance = nullptr;
}

void HighlightManager::Start() {
  poolPresets[Pool::UI] = UIHighlight.Get();
  poolPresets[Pool::Scene] = sceneHighlight.Get();
}

eng::Transform* HighlightManager::PoolParent(Pool pool) {
  // Screen markers need a parent inside the interface, so they use their own when one is set;
  // otherwise they rest under the manager like scene markers.
  if (pool == Pool::UI && uiPoolParent) return uiPoolParent.Get();
  return &GetTransform();
}

eng::SceneObject* HighlightManager::PullFromPool(Pool pool) {
  auto& idle = PoolOf(pool);
  while (!idle.empty()) {
    eng::SceneObject* marker = idle.back().Get();
    idle.pop_back();
    if (marker) return marker;  // a marker destroyed with its last target's canvas is skipped
  }
  const eng::Template* preset = pool == Pool::UI ? UIHighlight.Get() : sceneHighlight.Get();
  // The table is filled in Start. A highlight requested earlier, or a null entry, falls back to
  // the template field.
  if (auto it = poolPresets.find(pool); it != poolPresets.end() && it->second) preset = it->second;
  if (!preset) return nullptr;
  eng::SceneObject& marker = eng::Instantiate(*preset, PoolParent(pool));
  // Pooled markers are inactive, so a new one is handed out in the same state and the caller
  // activates it.
  marker.SetActive(false);
  return &marker;
}

void HighlightManager::Place(eng::RectTransform& marker, eng::RectTransform& target) const {
  eng::Vec3 corners[4];
  target.GetWorldCorners(corners);
  // Corners are world units; the marker's size is in its parent's units.
  eng::Vec3 scale{1};
  if (eng::Transform* parent = marker.GetTransform().Parent()) scale = parent->LossyScale();
  // Corners 0 and 2 are opposite, so their difference is the size. With a size multiplier of 1,
  // corners 200 apart under a parent scaled by 2 give 100. A zero scale counts as 1 to avoid
  // dividing by zero.
  const float width = uiSizeMultiplier * (uiSizeMultiplier * (corners[2].x - corners[0].x)) / (scale.x != 0 ? scale.x : 1);
  const float height = uiSizeMultiplier * (uiSizeMultiplier * (corners[2].y - corners[0].y)) / (scale.y != 0 ? scale.y : 1);
  marker.SetSizeWithCurrentAnchors(0, width);
  marker.SetSizeWithCurrentAnchors(1, height);
  // The midpoint of two opposite corners is the centre of the target.
  marker.GetTransform().SetPosition((corners[0] + corners[2]) * 0.5f);
}

int32_t HighlightManager::HighlightUIElement(eng::RectTransform* targetRect, bool infinite, float lifetime) {
  // 0 means that no highlight was made; callers must not keep it as an id.
  if (!targetRect) return 0;
  eng::SceneObject* marker = PullFromPool(Pool::UI);
  if (!marker) {
    eng::Log::Warning("HighlightManager: there is no screen highlight template");
    return 0;
  }
  marker->SetActive(true);
  eng::Transform* targetParent = targetRect->GetTransform().Parent();
  // Under the target's parent the marker draws in the same canvas, just above the target.
  if (targetParent && targetParent->Owner().ActiveInHierarchy()) {
    marker->GetTransform().SetParent(targetParent, false);
    marker->GetTransform().SetAsLastSibling();
  }
  eng::RectTransform* rect = marker->GetComponent<eng::RectTransform>();
  // Placed after the change of parent, because Place divides by the parent's scale.
  if (rect) Place(*rect, *targetRect);

  HighlightData data;
  data.id = ++currentID;
  data.anim = marker;
  data.pool = Pool::UI;
  data.infinite = infinite;
  data.remainingTime = lifetime;
  data.follow = true;
  data.followTarget = &targetRect->GetTransform();
  data.followTargetRect = targetRect;
  data.rect = rect;
  activeHighlights.push_back(data);
  return data.id;
}

int32_t HighlightManager::HighlightSceneObject(eng::Transform* target, bool infinite, float lifetime) {
  if (!target) return 0;
  eng::SceneObject* marker = PullFromPool(Pool::Scene);
  if (!marker) {
    eng::Log::Warning("HighlightManager: there is no scene highlight template");
    return 0;
  }
  marker->SetActive(true);
  // Unlike a screen marker, this one stays under the pool's parent and only its position follows
  // the target.
  marker->GetTransform().SetPosition(target->Position());

  HighlightData data;
  data.id = ++currentID;
  data.anim = marker;
  data.pool = Pool::Scene;
  data.infinite = infinite;
  data.remainingTime = lifetime;
  data.follow = true;
  data.followTarget = target;
  activeHighlights.push_back(data);
  return data.id;
}

const HighlightManager::HighlightData* HighlightManager::Find(int32_t id) const {
  auto it = std::find_if(activeHighlights.begin(), activeHighlights.end(), [id](const HighlightData& d) { return d.id == id; });
  return it == activeHighlights.end() ? nullptr : &*it;
}

// An unknown id does nothing, so ending a highlight twice is harmless.
void HighlightManager::DeactivateHighlight(int32_t id) {
  if (const HighlightData* data = Find(id)) DeactivateHighlightFromData(*data);
}

void HighlightManager::DeactivateHighlightFromData(const HighlightData& data) {
  const int32_t id = data.id;
  const Pool pool = data.pool;
  if (eng::SceneObject* marker = data.anim.Get()) {
    // Taken out of the target's hierarchy first, so that the idle marker is not destroyed along
    // with the target.
    marker->GetTransform().SetParent(PoolParent(pool), false);
    marker->SetActive(false);
    PoolOf(pool).emplace_back(marker);
  }
  // `data` may live in the list itself: erase by id, last.
  std::erase_if(activeHighlights, [id](const HighlightData& d) { return d.id == id; });
}

void HighlightManager::Update() {
  // Ids are collected and handled after the loop, because ending a highlight erases from the list
  // being walked.
  toDelete.clear();
  const float dt = eng::Time::DeltaTime();
  for (HighlightData& data : activeHighlights) {
    if (!data.infinite) {
      // Only timed highlights count down: a lifetime of 5 ends in the first frame that takes the
      // sum of frame times past 5 seconds.
      data.remainingTime -= dt;
      if (data.remainingTime < 0) toDelete.push_back(data.id);
    }
    if (!data.follow) continue;
    eng::SceneObject* marker = data.anim.Get();
    if (!marker) {
      toDelete.push_back(data.id);
      continue;
    }
    if (data.pool == Pool::Scene) {
      if (eng::Transform* target = data.followTarget.Get()) {
        marker->GetTransform().SetPosition(target->Position());
      } else {
        toDelete.push_back(data.id);
      }
    } else if (eng::RectTransform* target = data.followTargetRect.Get()) {
      // The size is worked out again each frame, so the frame also follows a target that is
      // resized.
      if (eng::RectTransform* rect = data.rect.Get()) Place(*rect, *target);
    } else {
      // A frame around nothing would stay forever when infinite.
      toDelete.push_back(data.id);
    }
  }
  // An id can be listed twice, when its time runs out in the frame its target vanishes; the second
  // call finds nothing.
  for (int32_t id : toDelete) DeactivateHighlight(id);
}

void HighlightManager::Test() {
  if (testObject) HighlightUIElement(testObject.Get(), false, 5);
}

}  // namespace Bravik::Tutorial
