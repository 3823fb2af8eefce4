// Attention markers: an animated frame around a screen rectangle, or an animated marker on a
// scene object. Each follows its target every frame, lives for a time or until switched off,
// and is known by an id (1, 2, ... for the life of the manager). Markers are recycled through
// two pools, screen and scene, each filled lazily from its template. One per scene.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Bravik::Tutorial {

class HighlightManager final : public eng::Component {
 public:
  enum class Pool { UI, Scene };

  struct HighlightData {
    int32_t id = 0;
    eng::Ref<eng::SceneObject> anim;  // the marker
    Pool pool = Pool::UI;
    bool infinite = false;
    float remainingTime = 0;
    bool follow = false;
    eng::Ref<eng::Transform> followTarget;
    eng::Ref<eng::RectTransform> followTargetRect;  // null for scene markers
    eng::Ref<eng::RectTransform> rect;              // the marker's own rectangle (screen markers)
  };

  static HighlightManager* Instance() { return _instance; }

  // The id of the new highlight; 0 when the pool's template is missing or the target is null.
  int32_t HighlightUIElement(eng::RectTransform* targetRect, bool infinite, float lifetime);
  int32_t HighlightSceneObject(eng::Transform* target, bool infinite, float lifetime);
  void DeactivateHighlight(int32_t id);
  void DeactivateHighlightFromData(const HighlightData& data);
  // The last idle marker of the pool, or a new copy of its template (null without one).
  eng::SceneObject* PullFromPool(Pool pool);
  // Highlights testObject's rectangle for 5 seconds.
  void Test();

  const std::vector<HighlightData>& ActiveHighlights() const { return activeHighlights; }
  const HighlightData* Find(int32_t id) const;
  size_t IdleCount(Pool pool) const { return PoolOf(pool).size(); }
  int32_t CurrentID() const { return currentID; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  eng::ObjectRef<eng::RectTransform> testObject;
  eng::TemplateRef UIHighlight;
  float uiSizeMultiplier = 1;
  eng::TemplateRef sceneHighlight;
  // Where idle screen markers wait: an object under a canvas (the manager's object when empty).
  eng::ObjectRef<eng::Transform> uiPoolParent;
  ENG_FIELDS(testObject, UIHighlight, uiSizeMultiplier, sceneHighlight, uiPoolParent)

 private:
  std::vector<eng::Ref<eng::SceneObject>>& PoolOf(Pool pool) { return pool == Pool::UI ? uiPool : scenePool; }
  const std::vector<eng::Ref<eng::SceneObject>>& PoolOf(Pool pool) const { return pool == Pool::UI ? uiPool : scenePool; }
  eng::Transform* PoolParent(Pool pool);
  // Centres the marker on the rectangle, sized uiSizeMultiplier² times the rectangle.
  void Place(eng::RectTransform& marker, eng::RectTransform& target) const;

  static inline HighlightManager* _instance = nullptr;
  std::vector<eng::Ref<eng::SceneObject>> uiPool;
  std::vector<eng::Ref<eng::SceneObject>> scenePool;
  std::map<Pool, const eng::Template*> poolPresets;
  std::vector<HighlightData> activeHighlights;
  int32_t currentID = 0;
  std::vector<int32_t> toDelete;
};

}  // namespace Bravik::Tutorial
