#pragma once

// Registers the game-over, summary and tournament-clock components by name.
void RegisterGameOverTypes();
