#pragma once

// Registers the skill kinds (assets) and the character skill list (component).
void RegisterSkillsTypes();
