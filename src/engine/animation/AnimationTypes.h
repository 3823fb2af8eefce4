// Registers the animation components (Animator, ClipPlayer, RigModel, RigPart) and the
// "AnimationClip" asset type by name, and the content check of content/clips/ and
// content/rigs/. The app calls it once at start, before loading content; calling it again is
// harmless.
#pragma once

namespace eng {
void RegisterAnimationTypes();
}  // namespace eng
