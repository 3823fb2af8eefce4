// The inventory of a character that picks something up or opens a locked chest (null when the
// character carries none).
#pragma once

class Inventory;
namespace Bravik::FightSystem {
class Character;
}

namespace props {
Inventory* InventoryOf(Bravik::FightSystem::Character& character);
}
