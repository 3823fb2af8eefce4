// Cross-file checks of the fight content, run by the content check after every file loaded:
// every damage-type, death-type and team index in moves, character data and the settings record
// must name an entry of the settings record's catalogues (a content error otherwise), and a move
// whose time-line arrays are out of order is legal but draws a warning naming it.
#pragma once

namespace Bravik::FightSystem::FightContentRules {

// Checks every file directly in moves/ and characters/ against setup.json; false after reporting.
bool Check();

}  // namespace Bravik::FightSystem::FightContentRules
