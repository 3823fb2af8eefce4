/*
 * Loads template files into a path-keyed cache and copies their JSON trees into a scene as
 * objects. A loaded template keeps its parsed tree, and an ObjectBuilder walks that tree again for
 * each copy. Instantiation has two phases: build the copy dormant, then MakeLive wakes it, so a
 * caller can adjust the object in between.
 */
#include "engine/assets/Template.h"

#include "engine/assets/Builder.h"
#include "engine/assets/TemplateData.h"
#include "engine/core/Engine.h"

#include <unordered_map>

namespace eng {

// Reads through _data because the `data` parameter is already moved from here. Absent keys keep
// the defaults: empty name, zero position, identity rotation.
Template::Template(std::string path, std::unique_ptr<Data> data) : _path(std::move(path)), _data(std::move(data)) {
  const Json& root = _data->root;
  if (auto it = root.find("name"); it != root.end() && it->is_string()) _name = it->get<std::string>();
  BindContext ctx;
  ctx.file = _path;
  if (auto it = root.find("position"); it != root.end()) bind::Read(*it, _position, ctx);
  if (auto it = root.find("rotation"); it != root.end()) bind::Read(*it, _rotation, ctx);
}

// Defined here, where Data is a complete type, as the unique_ptr needs to delete it.
Template::~Template() = default;

const Template* Assets::LoadTemplate(std::string_view path) {
  static std::unordered_map<std::string, std::unique_ptr<Template>>& cache = TemplateCache();
  const std::string key(path);
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  // A path that failed once returns null without being read again.
  if (LoadFailedBefore(key, typeid(Template))) return nullptr;
  std::optional<Json> j = ReadContentJson(path);
  if (!j || !j->is_object()) {
    if (j) Assets::ReportError(key + ": /: expected a template object, got " + bind::Describe(*j));
    RememberLoadFailure(key, typeid(Template));
    return nullptr;
  }
  auto data = std::make_unique<Template::Data>();
  data->root = std::move(*j);
  auto t = std::make_unique<Template>(key, std::move(data));
  // Taken before the move empties `t`; the template stays at this heap address even when the map
  // rehashes.
  const Template* raw = t.get();
  cache.emplace(key, std::move(t));
  return raw;
}

SceneObject& InstantiateDormant(const Template& t, Scene& scene, Transform* parent) {
  ObjectBuilder builder(scene, t.Path());
  SceneObject* o = builder.Build(t.GetData().root, parent, "", nullptr);
  if (!o) {
    // The template was checked at load; a copy that still fails is an empty stand-in, logged.
    o = &scene.CreateObject(t.Name().empty() ? "Broken template" : t.Name(), parent, false);
  }
  builder.RebaseRefs(*o);
  builder.Finish();
  return *o;
}

namespace {
// A parent outside any scene falls back to the active scene.
Scene& SceneFor(Transform* parent) {
  if (parent && parent->Owner().GetScene()) return *parent->Owner().GetScene();
  return Engine::Instance().ActiveScene();
}
}  // namespace

SceneObject& Instantiate(const Template& t, Transform* parent) {
  Scene& scene = SceneFor(parent);
  SceneObject& o = InstantiateDormant(t, scene, parent);
  scene.MakeLive(o);
  return o;
}

SceneObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
  Scene& scene = SceneFor(parent);
  SceneObject& o = InstantiateDormant(t, scene, parent);
  // Must precede MakeLive, so that Awake and OnEnable see the requested pose instead of the
  // authored one.
  o.GetTransform().SetPositionAndRotation(position, rotation);
  scene.MakeLive(o);
  return o;
}

}  // namespace eng
