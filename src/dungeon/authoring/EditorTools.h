// Mesh helpers of the collision authoring tools.
#pragma once

#include <memory>

namespace eng {
class Mesh;
}

namespace Bravik::Tools {

class EditorTools {
 public:
  // A tube of height 1 (inner radius 0.425, outer 0.575): 200 vertices in four blocks of 50
  // (bottom ring, top ring, outer wall, inner wall; 25 vertex pairs around 24 segments, the last
  // pair closing the seam) and 576 indices.
  static std::shared_ptr<eng::Mesh> CreatePrimitiveTube();
};

}  // namespace Bravik::Tools
