/*
 * Turns the active colliders of a collision generator into JSON text and keeps a room's stored
 * colliders template in step with it. SyncRoomColliders finds the generator in the raw room JSON,
 * instantiates the room, builds the colliders and passes them to GeneratedCollidersJson. The
 * result is compared with the stored file as exact text, so number rounding, entry order and line
 * layout all decide whether a file counts as current.
 */
#include "dungeon/authoring/CollisionExport.h"

#include "dungeon/authoring/CollisionGenerator.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Binder.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace Bravik::Tools {
namespace {

// Four decimals: stable text for files kept under version control.
double Round(float v) {
  const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
  // A tiny negative such as -0.00001 rounds to -0.0, which compares equal to 0 and is replaced, so
  // no minus sign reaches the file.
  return r == 0 ? 0.0 : r;
}
eng::Json Vec(const eng::Vec3& v) { return eng::Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
eng::Vec3 Euler(const eng::Quat& q) {
  eng::Vec3 e = eng::Math::ToEuler(q);
  for (int i = 0; i < 3; ++i) {
    e[i] = std::round(e[i] * 100.f) / 100.f;  // hundredths of a degree: no float noise in files
    // Rounding can reach a full turn: 359.996 becomes 360 and is written as 0.
    if (e[i] >= 360.f) e[i] -= 360.f;
  }
  return e;
}

// The object's pose relative to the generator, read off the combined matrix: a rotated box under
// a stretched holder keeps its stretch along the right world axes (LossyScale would not).
eng::Json Placed(const eng::Transform& generator, const eng::SceneObject& o, const std::string& name) {
  // Multiplying by the generator's inverse cancels its own pose and that of its parents, so the
  // output does not depend on where the room stands.
  const eng::Mat4 m = glm::inverse(generator.LocalToWorld()) * o.GetTransform().LocalToWorld();
  glm::mat3 axes(m);
  eng::Vec3 scale(0);
  for (int i = 0; i < 3; ++i) {
    // The length of each matrix column is the scale along that axis. Dividing it out leaves unit
    // axes for the rotation; a zero-length axis is left alone to avoid dividing by zero.
    scale[i] = glm::length(axes[i]);
    if (scale[i] > 0) axes[i] /= scale[i];
  }
  eng::Json j;
  j["name"] = name;
  j["layer"] = o.Layer();
  j["position"] = Vec(eng::Vec3(m[3]));
  j["rotation"] = Vec(Euler(glm::normalize(glm::quat_cast(axes))));
  j["scale"] = Vec(scale);
  return j;
}

void AddBox(eng::Json& out, const eng::Transform& generator, const eng::BoxCollider* box, const std::string& name) {
  // Inactive boxes are dropped here, so callers can offer every variant of a surface and only
  // those switched on are written.
  if (!box || !box->Owner().ActiveInHierarchy()) return;
  eng::Json j = Placed(generator, box->Owner(), name);
  // Center and size are written as the collider holds them; the stretch from its holders is
  // already in the scale entry.
  j["components"] = eng::Json::array({{{"type", "BoxCollider"}, {"_center", Vec(box->Center())}, {"_size", Vec(box->Size())}}});
  out.push_back(std::move(j));
}

}  // namespace

std::string GeneratedCollidersJson(const CollisionGenerator& generator) {
  const eng::Transform& g = generator.GetTransform();
  eng::Json children = eng::Json::array();
  // The order must match the indices of Surfaces(k), since a name is paired with its surface by
  // position alone.
  const char* surfaceNames[] = {"Floor", "Left Wall", "Right Wall", "Front Wall", "Rear Wall"};
  for (const CollisionSettings& space : generator.Colliders()) {
    for (int k = 0; k < 5; ++k) {
      const ColliderSettings& surface = *space.Surfaces(k);
      const std::string name = space._name + " " + surfaceNames[k];
      AddBox(children, g, surface.Collider(), name);
      if (eng::SceneObject* sides = surface.SidesGapObject()) AddBox(children, g, sides->GetComponent<eng::BoxCollider>(), name);
      AddBox(children, g, surface.CenterGap()._left.Get(), name + " Left");
      AddBox(children, g, surface.CenterGap()._right.Get(), name + " Right");
    }
  }
  int prop = 0;
  for (const PropCollider& p : generator.Props()) {
    // The number advances for inactive props as well, so switching off prop 0 still leaves the
    // next one named "Prop 1". A prop with both shapes active gives two entries of the same name.
    const std::string name = "Prop " + std::to_string(prop++);
    AddBox(children, g, p._box.Get(), name);
    const eng::CapsuleCollider* c = p._capsule.Get();
    if (!c || !c->Owner().ActiveInHierarchy()) continue;
    eng::Json j = Placed(g, c->Owner(), name);
    j["components"] = eng::Json::array({{{"type", "CapsuleCollider"}, {"_center", Vec(c->Center())},
                                         {"_radius", Round(c->Radius())}, {"_height", Round(c->Height())}}});
    children.push_back(std::move(j));
  }
  // One collider a line: readable diffs when a description changes.
  std::string text = "{\n  \"name\": \"Generated Colliders\",\n  \"children\": [";
  // The comma goes before each entry except the first, so none trails the last; with no entries
  // the array closes on the same line as [].
  for (size_t i = 0; i < children.size(); ++i) text += (i ? ",\n    " : "\n    ") + children[i].dump();
  text += children.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

// Returns an empty list when the stored file matches, was rewritten, or the room has no generator.
// With `write` false, a mismatch is reported and no file is touched.
std::vector<std::string> SyncRoomColliders(const std::string& roomPath, bool write) {
  std::vector<std::string> problems;
  std::optional<eng::Json> raw = eng::ReadContentJson(roomPath);
  if (!raw) return {roomPath + ": cannot read the room file"};

  // The authored object carrying the generator, and the colliders template it names.
  std::string generatorName, collidersPath;
  // A std::function because the lambda calls itself for the children. The walk does not stop at a
  // match, so a later generator's name replaces an earlier one.
  std::function<void(const eng::Json&)> find = [&](const eng::Json& o) {
    if (!o.is_object()) return;
    if (auto c = o.find("components"); c != o.end() && c->is_array())
      for (const eng::Json& comp : *c)
        if (comp.is_object() && comp.value("type", std::string()) == "CollisionGenerator") {
          generatorName = o.value("name", std::string());
          if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
            for (const eng::Json& child : *ch)
              if (child.is_object() && child.contains("template")) collidersPath = child.value("template", std::string());
        }
    if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
      for (const eng::Json& child : *ch) find(child);
  };
  find(*raw);
  if (generatorName.empty()) return {};  // a room without a generator keeps hand-placed colliders
  if (collidersPath.empty())
    return {roomPath + ": the \"" + generatorName + "\" object names no colliders template child"};

  const std::string file = eng::Assets::Root() + "/" + collidersPath;
  // The room loaded next refers to this file, so a missing one first gets a stub. The stub has no
  // children entry and never equals the generated text, so the comparison below goes on to replace
  // it.
  if (write && !std::ifstream(file)) std::ofstream(file) << "{\"name\": \"Generated Colliders\"}\n";
  const eng::Template* t = eng::Assets::LoadTemplate(roomPath);
  if (!t) return {roomPath + ": cannot load the room"};
  eng::SceneObject& room = eng::Instantiate(*t);
  eng::Transform* holder = room.GetTransform().Find(generatorName);
  CollisionGenerator* generator = holder ? holder->Owner().GetComponent<CollisionGenerator>() : nullptr;
  if (!generator) {
    // The room was instantiated only for reading, so this early return has to remove it as well.
    eng::Engine::Instance().DestroyImmediate(room);
    return {roomPath + ": no CollisionGenerator on \"" + generatorName + "\""};
  }
  generator->Build();
  const std::string text = GeneratedCollidersJson(*generator);
  // The text is complete before the room goes, because the generator and its colliders are
  // destroyed with it.
  eng::Engine::Instance().DestroyImmediate(room);

  std::ifstream in(file);
  std::stringstream stored;
  stored << in.rdbuf();
  // A file that cannot be opened reads as empty text, which never equals the generated text and so
  // counts as a mismatch.
  if (stored.str() == text) return {};
  if (write) {
    std::ofstream out(file, std::ios::trunc);
    out << text;
    if (!out) problems.push_back(collidersPath + ": cannot write");
    return problems;
  }
  problems.push_back(collidersPath + ": does not match the collision description of " + roomPath +
                     " (run keepfall-collisiongen " + roomPath + ")");
  return problems;
}

}  // namespace Bravik::Tools
