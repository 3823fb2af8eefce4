/*
 * Turns rig documents into object hierarchies. Loading reads the JSON into a rig, loads its base
 * rig the same way, and resolves the two into one flat bone list in which parents come before
 * children. Build walks that list once and creates an object per bone, so it depends on the
 * resolve step having run. Content errors are reported and worked around where possible, so a
 * faulty document can still give a model.
 */
#include "engine/animation/Rig.h"

#include "engine/assets/Binder.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

namespace {

MeshRenderer::Primitive MeshPrimitiveOf(RigPart::Shape shape) {
  switch (shape) {
    case RigPart::Shape::Sphere: return MeshRenderer::Sphere;
    case RigPart::Shape::Capsule: return MeshRenderer::Capsule;
    case RigPart::Shape::Cylinder: return MeshRenderer::Cylinder;
    default: return MeshRenderer::Box;
  }
}

std::optional<RigPart::Shape> ShapeNamed(std::string_view name) {
  if (name == "box") return RigPart::Shape::Box;
  if (name == "sphere") return RigPart::Shape::Sphere;
  if (name == "capsule") return RigPart::Shape::Capsule;
  if (name == "cylinder") return RigPart::Shape::Cylinder;
  return std::nullopt;
}

}  // namespace

namespace {

// Owns the loaded rigs. The map may grow while callers hold pointers from Load, since each rig
// sits in its own allocation.
struct RigCache {
  // A failed load stays cached as null so that it is reported once.
  std::unordered_map<std::string, std::unique_ptr<Rig>> rigs;
  // Paths being read right now, outermost first. If a has base b and b has base a, the list is a,
  // b when a is asked for again; that request gets null, b resolves without a base, and a is then
  // built on b.
  std::vector<std::string> loading;
};

RigCache& Cache() {
  static RigCache cache;
  return cache;
}

}  // namespace

// Reads a parsed rig document (kept here so that the header stays free of JSON).
struct RigReader {
  static std::unique_ptr<Rig> FromJson(const Json& j, std::string_view file);
};

const Rig* Rig::Load(std::string_view path) {
  RigCache& cache = Cache();
  const std::string key(path);
  if (auto it = cache.rigs.find(key); it != cache.rigs.end()) return it->second.get();
  if (std::find(cache.loading.begin(), cache.loading.end(), key) != cache.loading.end()) {
    Assets::ReportError(key + ": /base: the rig is its own base");
    return nullptr;
  }
  std::unique_ptr<Rig> rig;
  if (std::optional<Json> j = ReadContentJson(path)) {
    // Must be listed before FromJson runs, because FromJson calls Load again for the base and the
    // loop check relies on this entry.
    cache.loading.push_back(key);
    rig = RigReader::FromJson(*j, key);
    cache.loading.pop_back();
  }
  return cache.rigs.emplace(key, std::move(rig)).first->second.get();
}

// Frees the rigs, so pointers from Load must not be used afterwards. Derived rigs and built models
// are unaffected: Resolve and Build copy the values they take.
void Rig::ClearCache() { Cache().rigs.clear(); }

// The result belongs to the caller and is not cached, though a base it names is loaded through the
// cache. Returns null when the text does not parse as a JSON object.
std::unique_ptr<Rig> Rig::Parse(std::string_view json, std::string_view file) {
  BindContext ctx;
  ctx.file = std::string(file);
  std::optional<Json> j = ParseJsonObject(json, ctx);
  return j ? RigReader::FromJson(*j, file) : nullptr;
}

std::unique_ptr<Rig> RigReader::FromJson(const Json& j, std::string_view file) {
  BindContext ctx;
  ctx.file = std::string(file);
  auto rig = std::make_unique<Rig>();
  rig->_file = std::string(file);
  bind::ReadRecord(j, *rig, ctx);
  const Rig* baseRig = nullptr;
  if (!rig->base.empty()) {
    baseRig = Rig::Load(rig->base);
    if (!baseRig) {
      ctx.pointer = "/base";
      ctx.Error("cannot load the base rig \"" + rig->base + "\"");
    }
  }
  rig->Resolve(baseRig);
  return rig;
}

// The order matters: the base's merged lists are copied first, then own palette entries and bones
// go over them, then the changes, which can therefore touch inherited and own bones alike. Model
// scales multiply: a base of 2 and an own scale of 0.5 give 1.
void Rig::Resolve(const Rig* baseRig) {
  auto problem = [&](const std::string& where, const std::string& what) { Assets::ReportError(_file + ": " + where + ": " + what); };
  _modelScale = (baseRig ? baseRig->_modelScale : 1.f) * modelScale;
  _mergedPalette = baseRig ? baseRig->_mergedPalette : std::vector<RigPaletteEntry>{};
  _mergedBones = baseRig ? baseRig->_mergedBones : std::vector<RigBoneDesc>{};
  // Written as a negated comparison so that NaN is reported too.
  if (!(modelScale > 0)) problem("/modelScale", "the model scale must be above 0");

  for (const RigPaletteEntry& p : palette) {
    // An override keeps the slot and swaps its colour. Bones look their colours up later, against
    // the merged palette, so inherited bones using the slot change colour as well.
    auto it = std::find_if(_mergedPalette.begin(), _mergedPalette.end(), [&](const auto& e) { return e.slot == p.slot; });
    if (it != _mergedPalette.end())
      it->color = p.color;
    else
      _mergedPalette.push_back(p);
  }

  auto findMerged = [this](std::string_view name) {
    return std::find_if(_mergedBones.begin(), _mergedBones.end(), [&](const RigBoneDesc& b) { return b.name == name; });
  };
  for (size_t i = 0; i < bones.size(); ++i) {
    const RigBoneDesc& b = bones[i];
    const std::string at = "/bones/" + std::to_string(i);
    if (b.name.empty()) {
      problem(at + "/name", "a bone needs a name");
      continue;
    }
    for (size_t k = 0; k < i; ++k)
      if (bones[k].name == b.name) problem(at + "/name", "a second bone named \"" + b.name + "\"");
    // A bone with an inherited name replaces the whole record, part included, but keeps its place
    // in the list; a change is the way to alter single fields. The search is repeated for each
    // bone because push_back can invalidate iterators.
    if (auto it = findMerged(b.name); it != _mergedBones.end())
      *it = b;
    else
      _mergedBones.push_back(b);
  }

  for (size_t i = 0; i < changes.size(); ++i) {
    const RigChange& c = changes[i];
    const std::string at = "/changes/" + std::to_string(i);
    auto it = findMerged(c.bone);
    if (it == _mergedBones.end()) {
      problem(at + "/bone", "no bone named \"" + c.bone + "\" to change");
      continue;
    }
    RigBoneDesc& b = *it;
    if (c.parent) b.parent = *c.parent;
    if (c.position) b.position = *c.position;
    if (c.rotation) b.rotation = *c.rotation;
    if (c.scale) b.scale = *c.scale;
    // Removal comes before the edits, so a change with both removePart and a size drops the old
    // part and starts a new one from the defaults, with only that size set.
    if (c.removePart) b.part.reset();
    const bool editsPart = c.shape || c.size || c.offset || c.partRotation || c.color;
    if (editsPart && !b.part) b.part.emplace();
    if (c.shape) b.part->shape = *c.shape;
    if (c.size) b.part->size = *c.size;
    if (c.offset) b.part->offset = *c.offset;
    if (c.partRotation) b.part->rotation = *c.partRotation;
    if (c.color) b.part->color = *c.color;
  }

  // Parents before children; a bone whose parent is unknown, or that sits in a parent loop,
  // hangs from the skeleton root so the model still builds.
  _resolved.clear();
  // For each merged bone, its index in _resolved, or -1 while it waits. The two lists can differ
  // in order, so parent indices must be taken from here.
  std::vector<int> placed(_mergedBones.size(), -1);
  std::vector<bool> atRoot(_mergedBones.size(), false);
  auto indexOf = [this](const std::string& name) -> int {
    for (size_t i = 0; i < _mergedBones.size(); ++i)
      if (_mergedBones[i].name == name) return static_cast<int>(i);
    return -1;
  };
  for (size_t i = 0; i < _mergedBones.size(); ++i) {
    const RigBoneDesc& d = _mergedBones[i];
    if (d.parent.empty()) {
      atRoot[i] = true;
    } else if (const int p = indexOf(d.parent); p < 0 || p == static_cast<int>(i)) {
      problem("/bones", "bone \"" + d.name + "\" has no parent \"" + d.parent + "\"");
      atRoot[i] = true;
    }
  }
  size_t left = _mergedBones.size();
  // Each pass places the bones whose parent is already placed. With hand (under arm), arm (under
  // body) and body (at the root) in that order, the first pass places body as 0, the second arm as
  // 1 and the third hand as 2.
  while (left > 0) {
    bool progress = false;
    for (size_t i = 0; i < _mergedBones.size(); ++i) {
      if (placed[i] >= 0) continue;
      const RigBoneDesc& d = _mergedBones[i];
      int parent = -1;
      if (!atRoot[i]) {
        const int p = indexOf(d.parent);
        // The index is valid here: bones with a missing parent were marked as at the root above.
        if (placed[p] < 0) continue;
        parent = placed[p];
      }
      Bone r;
      r.name = d.name;
      r.parent = parent;
      r.position = d.position;
      r.rotation = Math::Euler(d.rotation);
      r.scale = d.scale;
      if (d.part) {
        r.hasPart = true;
        r.size = d.part->size;
        r.offset = d.part->offset;
        r.partRotation = d.part->rotation;
        if (auto shape = ShapeNamed(d.part->shape))
          r.shape = *shape;
        else
          problem("/bones", "bone \"" + d.name + "\": unknown shape \"" + d.part->shape + "\" (box, sphere, capsule, cylinder)");
        const std::string& color = d.part->color;
        // A leading # means a literal colour; other text names a palette slot.
        if (!color.empty() && color[0] == '#') {
          BindContext ctx;
          ctx.file = _file;
          ctx.pointer = "/bones (" + d.name + ")/part/color";
          bind::ReadColor(Json(color), r.color, ctx);
        } else if (const Color* c = PaletteColor(color)) {
          r.color = *c;
        } else {
          problem("/bones", "bone \"" + d.name + "\": no palette colour \"" + color + "\"");
        }
      }
      placed[i] = static_cast<int>(_resolved.size());
      _resolved.push_back(std::move(r));
      progress = true;
      --left;
    }
    if (progress) continue;
    // A pass that placed nothing means the remaining bones wait on a loop. Only one is moved to
    // the root before trying again, so the others can keep their parents: with x under y and y
    // under x, x goes to the root and y still hangs from x. Each stall frees one bone, so the
    // outer loop ends.
    for (size_t i = 0; i < _mergedBones.size(); ++i) {
      if (placed[i] >= 0) continue;
      problem("/bones", "bone \"" + _mergedBones[i].name + "\" is its own ancestor");
      atRoot[i] = true;
      break;
    }
  }
}

const Rig::Bone* Rig::FindBone(std::string_view name) const {
  for (const Bone& b : _resolved)
    if (b.name == name) return &b;
  return nullptr;
}

// Resolve calls this while placing bones, so the palette has to be merged by then. The pointer
// leads into the merged list and lasts only as long as that list is unchanged.
const Color* Rig::PaletteColor(std::string_view slot) const {
  for (const RigPaletteEntry& e : _mergedPalette)
    if (e.slot == slot) return &e.color;
  return nullptr;
}

// Needs a root whose object is in a scene. Every call adds another skeleton under the root; the
// model scale sits on that skeleton alone, so bone positions stay in the rig's own units.
Transform& Rig::Build(Transform& root) const {
  Scene& scene = *root.Owner().GetScene();
  Transform& skeleton = scene.CreateObject(kSkeleton, &root).GetTransform();
  skeleton.SetLocalScale(Vec3(_modelScale));
  std::vector<Transform*> made;
  made.reserve(_resolved.size());
  for (const Bone& b : _resolved) {
    // made runs parallel to _resolved, and a parent always has the lower index, so its transform
    // already exists here.
    Transform* parent = b.parent >= 0 ? made[b.parent] : &skeleton;
    SceneObject& o = scene.CreateObject(b.name, parent);
    Transform& t = o.GetTransform();
    t.SetLocalPosition(b.position);
    t.SetLocalRotation(b.rotation);
    t.SetLocalScale(b.scale);
    if (b.hasPart) {
      RigPart& part = o.AddComponent<RigPart>();
      part._shape = b.shape;
      part._size = b.size;
      part._offset = b.offset;
      part._rotation = b.partRotation;
      part._color = b.color;
      // The part's visible shape rides on a child, so that its offset and turn stay off the bone.
      Transform& mesh = scene.CreateObject(b.name + " Mesh", &t).GetTransform();
      mesh.SetLocalPosition(b.offset);
      mesh.SetLocalRotation(Math::Euler(b.partRotation));
      MeshRenderer& renderer = mesh.Owner().AddComponent<MeshRenderer>();
      renderer._mesh = MeshPrimitiveOf(b.shape);
      renderer._size = b.size;
      renderer._color = b.color;
    }
    made.push_back(&t);
  }
  return skeleton;
}

}  // namespace eng
