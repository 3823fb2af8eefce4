// Registers the audio manager and sound-entry types by name.
#pragma once

void RegisterGameAudioTypes();
