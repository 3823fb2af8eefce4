// The fight enumerations shared by moves, hit data, characters and controllers. Values are
// fixed: content files store them as integers.
#pragma once

#include <cstdint>

namespace Bravik::FightSystem {

enum class inputType : int32_t { None = 0, AttackA = 1, AttackB = 2, AttackC = 3, AttackD = 4, AttackE = 5 };

enum class hitType : int32_t { Hit = 0, Knockback = 1, Knockup = 2 };

// Indexes a character's body-part table (the model's bones of the same names).
enum class bodyPart : int32_t { Head = 0, LeftArm = 1, RightArm = 2, LeftLeg = 3, RightLeg = 4 };

}  // namespace Bravik::FightSystem
