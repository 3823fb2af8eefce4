// A rig description: the bones of a model with their rest pose and the rigid part each carries.
// Build() turns it into scene objects; clips then animate the bones by name.
//
// File format (JSON):
//   {
//     "base": "rigs/humanoid.json",    optional: start from another rig, then apply this file
//     "modelScale": 1.2,               multiplies the base's; the "Skeleton" object's scale
//     "palette": [{"slot": "primary", "color": [0.8, 0.2, 0.2]}],   named colours; a slot of
//                                      the base is replaced, so a variant recolours base parts
//     "bones": [                       added after the base's (a bone of the same name
//                                      replaces the base's)
//       {"name": "Head", "parent": "Neck",   parent "" is the skeleton root
//        "position": [0, 0.17, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],   rest pose, local
//        "part": {"shape": "sphere",         box, sphere, capsule, cylinder
//                 "size": [0.34, 0.34, 0.34],  full extents
//                 "offset": [0, 0, 0],         centre in the bone's space
//                 "rotation": [0, 0, 0],       Euler degrees
//                 "color": "skin"}}            a palette slot or "#rrggbb"
//     ],
//     "changes": [                     edits of bones already defined (by the base)
//       {"bone": "BodyCenter", "parent": "Hunch", "position": [..], "rotation": [..],
//        "scale": [..], "shape": "box", "size": [..], "offset": [..], "partRotation": [..],
//        "color": "accent", "removePart": false}      every key but "bone" optional
//     ]
//   }
// Bones may be listed in any order; parents are created before children. Names must be unique:
// clips and the game find bones by name.
#pragma once

#include "engine/animation/RigPart.h"
#include "engine/assets/Fields.h"
#include "engine/core/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Transform;

struct RigPartDesc {
  std::string shape = "box";
  Vec3 size{0.2f};
  Vec3 offset{0};
  Vec3 rotation{0};
  std::string color = "#ffffff";
  ENG_FIELDS(shape, size, offset, rotation, color)
};

struct RigBoneDesc {
  std::string name;
  std::string parent;
  Vec3 position{0};
  Vec3 rotation{0};
  Vec3 scale{1};
  std::optional<RigPartDesc> part;
  ENG_FIELDS(name, parent, position, rotation, scale, part)
};

struct RigPaletteEntry {
  std::string slot;
  Color color;
  ENG_FIELDS(slot, color)
};

struct RigChange {
  std::string bone;
  std::optional<std::string> parent;
  std::optional<Vec3> position, rotation, scale;
  std::optional<std::string> shape;
  std::optional<Vec3> size, offset, partRotation;
  std::optional<std::string> color;
  bool removePart = false;
  ENG_FIELDS(bone, parent, position, rotation, scale, shape, size, offset, partRotation, color, removePart)
};

class Rig {
 public:
  // A resolved bone; `parent` indexes Bones() (-1: the skeleton root), always before the bone.
  struct Bone {
    std::string name;
    int parent = -1;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    bool hasPart = false;
    RigPart::Shape shape = RigPart::Shape::Box;
    Vec3 size{0.2f};
    Vec3 offset{0};
    Vec3 partRotation{0};
    Color color;
  };

  // The name of the object Build() puts between the model and its bones.
  static constexpr const char* kSkeleton = "Skeleton";

  // The rig at a content path ("rigs/humanoid.json") with its bases applied, loaded once; null
  // when the file is missing or malformed. Problems are content errors "file: /pointer: problem"
  // (Assets::Errors()); a rig with problems still builds as well as its data allows.
  static const Rig* Load(std::string_view path);
  // Forgets every loaded rig (tests; a content folder change).
  static void ClearCache();
  // Reads a rig from JSON text outside the cache; a "base" is loaded through Load. Null only when
  // the text is not a JSON object.
  static std::unique_ptr<Rig> Parse(std::string_view json, std::string_view file);

  const std::string& File() const { return _file; }
  float ModelScale() const { return _modelScale; }
  const std::vector<Bone>& Bones() const { return _resolved; }
  const Bone* FindBone(std::string_view name) const;
  // A palette colour, or null.
  const Color* PaletteColor(std::string_view slot) const;

  // Creates the model under `root`: a "Skeleton" object scaled by ModelScale(), and one object
  // per bone in its rest pose, with a RigPart on each bone that has a part. Returns the skeleton.
  Transform& Build(Transform& root) const;

  ENG_FIELDS(base, modelScale, palette, bones, changes)

 private:
  friend struct RigReader;
  void Resolve(const Rig* baseRig);

  // As read from the file.
  std::string base;
  float modelScale = 1;
  std::vector<RigPaletteEntry> palette;
  std::vector<RigBoneDesc> bones;
  std::vector<RigChange> changes;

  // With the base applied.
  std::string _file;
  float _modelScale = 1;
  std::vector<RigPaletteEntry> _mergedPalette;
  std::vector<RigBoneDesc> _mergedBones;
  std::vector<Bone> _resolved;
};

}  // namespace eng
