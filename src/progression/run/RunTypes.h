#pragma once

// Registers the run snapshot, summary and statue types, and hands the dungeon generator's events
// to the skills.
void RegisterRunTypes();
