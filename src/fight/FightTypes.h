// Registers the fight records and components by name, and the content rules that check moves,
// character data and the settings record's fight catalogues against each other.
#pragma once

void RegisterFightTypes();
