// Registers the fight records and components by name, and the content rules that check moves,
// character data and the settings record's fight catalogues against each other; and the fight
// side's provider of the core's reviver seam.
#pragma once

#include "core/Seams.h"

void RegisterFightTypes();

// Revives the hero by the character's own Revive.
class FightReviver final : public CharacterReviver {
 public:
  void Revive(Bravik::FightSystem::Character& character) override;
};
