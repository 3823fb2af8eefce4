/*
 * Looks up AI tuning by template identity; the first matching entry with a tuning wins.
 */
#include "control/AiKinds.h"

const AiControllerData* AiKinds::For(const Bravik::FightSystem::CharacterData* character) const {
  if (character)
    for (const Kind& kind : _kinds)
      if (kind._character.Get() == character && kind._ai) return kind._ai.Get();
  return _fallback.Get();
}
