// Which AI tuning drives each kind of character (content/ai/kinds.json), for characters that are
// spawned from their bare character template (room waves, horde groups, allies from a boon)
// rather than from an enemy template that carries its controller.
#pragma once

#include "control/AiControllerData.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "fight/CharacterData.h"

#include <vector>

class AiKinds final : public eng::Asset {
 public:
  static constexpr const char* kShippedPath = "ai/kinds.json";

  struct Kind {
    eng::AssetRef<Bravik::FightSystem::CharacterData> _character;
    eng::AssetRef<AiControllerData> _ai;
    ENG_FIELDS(_character, _ai)
  };

  // The tuning listed for `character`, else the fallback (null when there is none).
  const AiControllerData* For(const Bravik::FightSystem::CharacterData* character) const;

  std::vector<Kind> _kinds;
  eng::AssetRef<AiControllerData> _fallback;
  ENG_FIELDS(_kinds, _fallback)
};
