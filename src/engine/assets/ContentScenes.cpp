/*
 * Turns scene files into objects and hashes the state of the world. A name's position in the index
 * is its build index. Build lets BuildDormant create the objects and resolve their references, and
 * makes the roots live only if that succeeded. StateHash feeds both engine scenes, the random
 * stream and the frame count into one Hasher, so the order of those calls is part of the result.
 */
#include "engine/assets/ContentScenes.h"

#include "engine/assets/Builder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace eng {

bool ContentScenes::LoadIndex() {
  _names.clear();
  std::optional<Json> j = ReadContentJson("scenes/index.json");
  if (!j) return false;
  BindContext ctx;
  ctx.file = "scenes/index.json";
  // A document that is not an object yields end() as well, so one test covers it and a missing
  // key.
  auto it = j->is_object() ? j->find("scenes") : j->end();
  if (it == j->end() || !it->is_array()) {
    ctx.Error("expected {\"scenes\": [names...]}");
    return false;
  }
  ctx.pointer = "/scenes";
  bind::Read(*it, _names, ctx);
  return ctx.errors == 0;
}

int ContentScenes::IndexOf(std::string_view name) const {
  auto it = std::find(_names.begin(), _names.end(), name);
  return it == _names.end() ? -1 : static_cast<int>(it - _names.begin());
}

std::string ContentScenes::NameOf(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(_names.size())) return {};
  return _names[static_cast<size_t>(buildIndex)];
}

bool ContentScenes::BuildDormant(Scene& scene, std::vector<SceneObject*>* roots) {
  const std::string file = "scenes/" + scene.Name() + ".json";
  std::optional<Json> j = ReadContentJson(file);
  if (!j) return false;
  BindContext ctx;
  ctx.file = file;
  auto objects = j->is_object() ? j->find("objects") : j->end();
  if (objects == j->end() || !objects->is_array()) {
    ctx.Error("expected {\"objects\": [...]}");
    return false;
  }
  // Unknown keys do not stop the build, so object errors are still reported in the same pass; the
  // return below fails on them.
  for (auto it = j->begin(); it != j->end(); ++it)
    if (it.key() != "objects") {
      ctx.pointer = "/" + it.key();
      ctx.Error("unknown key \"" + it.key() + "\"");
    }
  ObjectBuilder builder(scene, file);
  for (size_t i = 0; i < objects->size(); ++i) {
    SceneObject* o = builder.Build((*objects)[i], nullptr, "/objects/" + std::to_string(i), nullptr);
    if (o && roots) roots->push_back(o);
  }
  // Finish() stands first so that short-circuiting cannot skip it, and its error reports, when a
  // key was unknown.
  return builder.Finish() && ctx.errors == 0;
}

bool ContentScenes::Build(Scene& scene) {
  std::vector<SceneObject*> roots;
  if (!BuildDormant(scene, &roots)) return false;
  // Each root is held as a Ref and tested just before its turn, so one that is gone by then is
  // skipped.
  std::vector<Ref<SceneObject>> live(roots.begin(), roots.end());
  for (auto& r : live)
    if (r) scene.MakeLive(*r);
  return true;
}

namespace {
// Hashes the object before its children, recursively. A component is looked up by its dynamic
// type; an unregistered one adds just its enabled flag.
void HashObject(const SceneObject& o, Hasher& h) {
  const TypeRegistry& registry = TypeRegistry::Instance();
  h.Value(o.Name());
  h.Value(o.ActiveSelf());
  h.Value(o.Layer());
  const Transform& t = o.GetTransform();
  h.Value(t.LocalPosition());
  h.Value(t.LocalRotation());
  h.Value(t.LocalScale());
  for (const auto& c : o.Components()) {
    h.Value(c->Enabled());
    if (const ComponentType* type = registry.FindComponent(std::type_index(typeid(*c)))) {
      h.Value(type->name);
      type->hash(*c, h);
    }
  }
  for (const Transform* child : t.Children()) HashObject(child->Owner(), h);
}
}  // namespace

void HashScene(const Scene& scene, Hasher& h) {
  h.Value(scene.Name());
  for (const Transform* root : scene.Roots()) HashObject(root->Owner(), h);
}

uint64_t StateHash() {
  Hasher h;
  Engine& engine = Engine::Instance();
  for (const Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) HashScene(*scene, h);
  h.Value(Random::Game().StateHash());
  h.Value(Time::FrameCount());
  return h.Result();
}

}  // namespace eng
