// Builds scene objects from the JSON object format of Template.h, for templates and scenes.
// Objects come out dormant (not live); Finish() resolves object references, after which the
// caller makes the roots live.
#pragma once

#include "engine/assets/Binder.h"
#include "engine/core/Scene.h"

namespace eng {

class ObjectBuilder {
 public:
  ObjectBuilder(Scene& scene, std::string file) : _scene(scene), _file(std::move(file)) {}

  // `refRoot` is where object references of this object's file start (null: the scene).
  SceneObject* Build(const Json& j, Transform* parent, const std::string& pointer, SceneObject* refRoot);
  // Resolves every object reference met; false when some failed (each reported).
  bool Finish();
  int Errors() const { return _errors; }
  // References with no root yet start at `root` (a nested template's own references).
  void RebaseRefs(SceneObject& root);

 private:
  SceneObject* BuildNested(const Json& j, Transform* parent, const std::string& pointer, SceneObject* refRoot);
  void ReadObjectKeys(const Json& j, SceneObject& o, BindContext& ctx, bool nested);
  void ReadComponents(const Json& list, SceneObject& o, BindContext& ctx);
  void ReadChildren(const Json& list, SceneObject& o, const std::string& pointer, SceneObject* refRoot);

  Scene& _scene;
  std::string _file;
  std::vector<BindContext::PendingRef> _refs;
  int _errors = 0;
};

}  // namespace eng
