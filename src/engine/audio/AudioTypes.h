// Registers the audio component and asset types by name, and the content check of
// content/sounds/. The app calls it once at start, before loading content.
#pragma once

namespace eng {
void RegisterAudioTypes();
}  // namespace eng
