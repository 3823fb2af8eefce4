/*
 * Looks up the player's selected index among the database's playable heroes and puts that hero's
 * template on the scene's player as its skin.
 */
#include "core/flow/SelectedHeroLook.h"

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "fight/Character.h"

bool SelectedHeroLook::Apply() {
  GameManager* game = GameManager::Instance();
  PlayerStats* player = GameManager::PlayerData();
  if (!game || !player || !game->Player() || !game->Database()) return false;
  const int32_t selected = player->SelectedCharacter();
  const auto& heroes = game->Database()->PlayableCharacters();
  // With three heroes only 0 to 2 pass; a negative index means no usable selection.
  if (selected < 0 || selected >= static_cast<int32_t>(heroes.size())) return false;
  const eng::Template* model = heroes[static_cast<size_t>(selected)].Object().Get();
  if (!model) {
    eng::Log::Warning("SelectedHeroLook: the hero ", heroes[static_cast<size_t>(selected)].Name(), " has no model");
    return false;
  }
  game->Player()->SetSkin(*model);
  return true;
}
