/*
 * Turns JSON objects into dormant scene objects in two phases. Build walks the tree, setting
 * object keys, then components, then children, while field reading queues each object reference in
 * _refs. Finish resolves that queue once the whole tree exists, so a reference may name an object
 * that appears later in the file. An object with a "template" key goes through BuildNested, which
 * runs a second builder on the template's data and merges its references and error count into this
 * one. Errors are reported and counted rather than stopping the build, and Finish turns the count
 * into the final result.
 */
#include "engine/assets/Builder.h"

#include "engine/assets/TemplateData.h"
#include "engine/assets/TypeRegistry.h"

namespace eng {
namespace {

const char* const kObjectKeys[] = {"name", "active", "layer", "tag", "position", "rotation", "scale", "components", "children"};

// The key sets differ by kind. With nested true, "components" is in the table but is refused,
// while "overrides" misses the table and is accepted by the last line. A plain object gets the
// opposite answers. A key read elsewhere in this file must be accepted here too, or it is reported
// as unknown.
bool IsObjectKey(const std::string& key, bool nested) {
  for (const char* k : kObjectKeys)
    if (key == k) return !(nested && key == "components");
  return nested && (key == "template" || key == "overrides");
}

// Walks one name per step from root. "Body/Hand" looks for a child "Body", then for "Hand" under
// it. An empty path returns root itself, a missing name returns null, and among siblings of the
// same name the first wins.
Transform* FindPath(Transform& root, std::string_view path) {
  Transform* t = &root;
  while (t && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    Transform* next = nullptr;
    for (Transform* c : t->Children())
      if (c->Owner().Name() == part) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t;
}

}  // namespace

// Sets only what the JSON names, so on a nested template's root the absent keys keep the
// template's values. Unknown keys are reported but do not stop the known ones from being read.
// ctx.pointer is moved to each key for messages and restored at the end.
void ObjectBuilder::ReadObjectKeys(const Json& j, SceneObject& o, BindContext& ctx, bool nested) {
  const std::string base = ctx.pointer;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ctx.pointer = base + "/" + it.key();
    if (!IsObjectKey(it.key(), nested)) {
      ctx.Error("unknown key \"" + it.key() + "\"");
      continue;
    }
  }
  auto get = [&](const char* key) -> const Json* {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    ctx.pointer = base + "/" + key;
    return &*it;
  };
  if (const Json* v = get("name")) {
    std::string name;
    bind::Read(*v, name, ctx);
    o.SetName(std::move(name));
  }
  if (const Json* v = get("active")) {
    bool active = true;
    bind::Read(*v, active, ctx);
    o.SetActive(active);
  }
  if (const Json* v = get("layer")) {
    int layer = 0;
    bind::Read(*v, layer, ctx);
    if (layer < 0 || layer > 31) ctx.Error("layer must be 0..31");
    else o.SetLayer(layer);
  }
  if (const Json* v = get("tag")) {
    std::string tag;
    bind::Read(*v, tag, ctx);
    o.SetTag(std::move(tag));
  }
  Transform& t = o.GetTransform();
  if (const Json* v = get("position")) {
    // Starting from the current value gives Read the existing position, not zero, as its fallback.
    Vec3 p = t.LocalPosition();
    bind::Read(*v, p, ctx);
    t.SetLocalPosition(p);
  }
  if (const Json* v = get("rotation")) {
    Quat q = t.LocalRotation();
    bind::Read(*v, q, ctx);
    t.SetLocalRotation(q);
  }
  if (const Json* v = get("scale")) {
    Vec3 s = t.LocalScale();
    bind::Read(*v, s, ctx);
    t.SetLocalScale(s);
  }
  ctx.pointer = base;
}

void ObjectBuilder::ReadComponents(const Json& list, SceneObject& o, BindContext& ctx) {
  const std::string base = ctx.pointer;
  if (!list.is_array()) return ctx.Error("expected an array of components, got " + bind::Describe(list));
  const TypeRegistry& registry = TypeRegistry::Instance();
  for (size_t i = 0; i < list.size(); ++i) {
    ctx.pointer = base + "/" + std::to_string(i);
    const Json& c = list[i];
    auto type = c.is_object() ? c.find("type") : c.end();
    // The order of these tests matters: type is dereferenced only once c is known to be an object
    // that has the key.
    if (!c.is_object() || type == c.end() || !type->is_string()) {
      ctx.Error("expected a component object with a \"type\" name");
      continue;
    }
    const ComponentType* ct = registry.FindComponent(type->get<std::string>());
    // A registered type with no create function is reported like an unregistered name.
    if (!ct || !ct->create) {
      ctx.pointer += "/type";
      ctx.Error("unknown component type \"" + type->get<std::string>() + "\"");
      continue;
    }
    Component& component = o.AddComponent(ct->create(), ct->updateFlags, ct->name.c_str());
    ct->read(component, c, ctx);
  }
  ctx.pointer = base;
}

// Each child gets the same refRoot, because its references belong to the same file as its
// parent's.
void ObjectBuilder::ReadChildren(const Json& list, SceneObject& o, const std::string& pointer, SceneObject* refRoot) {
  if (!list.is_array()) {
    BindContext ctx{_file, pointer};
    ctx.Error("expected an array of objects, got " + bind::Describe(list));
    // This context exists only for the message, so its error is counted by hand.
    ++_errors;
    return;
  }
  for (size_t i = 0; i < list.size(); ++i)
    Build(list[i], &o.GetTransform(), pointer + "/" + std::to_string(i), refRoot);
}

SceneObject* ObjectBuilder::Build(const Json& j, Transform* parent, const std::string& pointer, SceneObject* refRoot) {
  if (!j.is_object()) {
    BindContext ctx{_file, pointer};
    ctx.Error("expected an object, got " + bind::Describe(j));
    ++_errors;
    return nullptr;
  }
  // Tested before any object is created, since the nested path creates its own root.
  if (j.contains("template")) return BuildNested(j, parent, pointer, refRoot);

  SceneObject& o = _scene.CreateObject("Object", parent, false);
  SceneObject* root = refRoot;
  BindContext ctx;
  ctx.file = _file;
  ctx.pointer = pointer;
  ctx.pendingRefs = &_refs;
  ctx.refRoot = root;
  ReadObjectKeys(j, o, ctx, false);
  if (auto it = j.find("components"); it != j.end()) {
    ctx.pointer = pointer + "/components";
    ReadComponents(*it, o, ctx);
  }
  _errors += ctx.errors;
  // Children add to _errors through their own Build calls, so this object's context is added just
  // once, above.
  if (auto it = j.find("children"); it != j.end()) ReadChildren(*it, o, pointer + "/children", root);
  return &o;
}

// Order matters here: build the template's root, rebase its references, merge them, then apply
// this file's keys, overrides and extra children on top. Those later steps use the outer refRoot,
// since their paths are written from the outer file's point of view.
SceneObject* ObjectBuilder::BuildNested(const Json& j, Transform* parent, const std::string& pointer, SceneObject* refRoot) {
  BindContext ctx;
  ctx.file = _file;
  ctx.pointer = pointer + "/template";
  ctx.pendingRefs = &_refs;
  ctx.refRoot = refRoot;
  std::string path;
  const Template* nested = bind::ResolveTemplate(j["template"], ctx, path);
  if (!nested) {
    // The extra one keeps the count above zero whatever the context recorded, so Finish cannot
    // succeed.
    _errors += ctx.errors + 1;
    return nullptr;
  }
  // The nested template's own references start at its own root.
  ObjectBuilder inner(_scene, nested->Path());
  SceneObject* o = inner.Build(nested->GetData().root, parent, "", nullptr);
  if (o) inner.RebaseRefs(*o);
  _errors += inner._errors;
  // Merged only after rebasing, so these entries already carry a root and a later RebaseRefs on
  // this builder leaves them alone.
  for (auto& r : inner._refs) _refs.push_back(r);
  if (!o) return nullptr;
  ctx.pointer = pointer;
  ReadObjectKeys(j, *o, ctx, true);
  if (auto it = j.find("overrides"); it != j.end()) {
    ctx.pointer = pointer + "/overrides";
    if (!it->is_object()) {
      ctx.Error("expected an object of component overrides, got " + bind::Describe(*it));
    } else {
      const TypeRegistry& registry = TypeRegistry::Instance();
      for (auto c = it->begin(); c != it->end(); ++c) {
        ctx.pointer = pointer + "/overrides/" + c.key();
        const ComponentType* ct = registry.FindComponent(c.key());
        Component* target = nullptr;
        // Matches the exact dynamic type, so an override keyed by a base type does not reach a
        // derived component. An unregistered name leaves target null and gets the same message.
        if (ct)
          for (const auto& comp : o->Components())
            if (std::type_index(typeid(*comp)) == ct->type) target = comp.get();
        if (!target) {
          ctx.Error("the nested template's root has no component \"" + c.key() + "\"");
          continue;
        }
        ct->read(*target, *c, ctx);
      }
    }
  }
  _errors += ctx.errors;
  if (auto it = j.find("children"); it != j.end()) ReadChildren(*it, *o, pointer + "/children", refRoot);
  return o;
}

void ObjectBuilder::RebaseRefs(SceneObject& root) {
  for (auto& r : _refs)
    if (!r.root) r.root = &root;
}

// Goes on after a failure so that one run reports every bad reference. Each queued entry points at
// a reference inside a component, so those components must stay alive until this has run.
bool ObjectBuilder::Finish() {
  bool ok = true;
  for (const auto& pending : _refs) {
    const std::string& path = pending.ref->Path();
    SceneObject* target = nullptr;
    if (pending.root) {
      Transform* t = FindPath(pending.root->GetTransform(), path);
      target = t ? &t->Owner() : nullptr;
    } else {
      // Without a root the path is looked up in the scene, where an empty path has no object to
      // mean and counts as a failure.
      target = path.empty() ? nullptr : _scene.Find(path);
    }
    if (!target) {
      Assets::ReportError(pending.where + ": no object \"" + path + "\" to refer to");
      ok = false;
      continue;
    }
    if (!pending.ref->Bind(target)) {
      Assets::ReportError(pending.where + ": \"" + path + "\" lacks the component this reference needs");
      ok = false;
    }
  }
  _refs.clear();
  return ok && _errors == 0;
}

}  // namespace eng
