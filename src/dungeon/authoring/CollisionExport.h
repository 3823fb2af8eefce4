// Turns a built CollisionGenerator into plain collider objects (JSON scene objects relative to
// the generator's object), and keeps a room file's stored colliders in step with its
// description: the collision tool and the content test call this.
#pragma once

#include <string>
#include <vector>

namespace Bravik::Tools {

class CollisionGenerator;

// The generated colliders as one JSON template text: {"name": "Generated Colliders",
// "children": [...]} with one object per active box or capsule, in build order.
std::string GeneratedCollidersJson(const CollisionGenerator& generator);

// For the room template at `roomPath` (under the content root): builds its CollisionGenerator
// and compares the result with the colliders template the generator's object names as its
// "template" child. With `write`, that file is (re)written when it differs. Returns problems,
// each "path: what"; empty when the stored colliders match (or were written).
std::vector<std::string> SyncRoomColliders(const std::string& roomPath, bool write);

}  // namespace Bravik::Tools
