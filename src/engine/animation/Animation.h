// The animation layer: models as bone hierarchies with rigid parts, keyframed clips, and the
// components that play them.
//
//   Rig, RigPart, RigModel   a model's bones and the primitive part on each (rigs/*.json),
//                            loaded once by path
//   AnimationClip            keyed bone poses, a root-motion curve and events (clips/*.json),
//                            loaded once by path; SampleAnimation(root, time) poses a model in
//                            one call
//   RegisterAnimationTypes() registers the components and the clip asset type by name and the
//                            content check of clips/ and rigs/ (AnimationTypes.h)
//   Animator                 writes poses onto bones, root motion of the frame, bool and
//                            trigger parameters, rebind, avatar swap, culling
//   ClipPlayer               named clips, play, cross-fade, speed, clip time and position,
//                            advanced in the physics step (the fight code's player)
//   AnimationState, AnimationMixer   the per-clip time rules and the blend, shared by both
//
// Everything runs on the main thread. Clips and rigs are read-only once loaded; components hold
// plain pointers to them.
#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/AnimationMixer.h"
#include "engine/animation/AnimationState.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/animation/Rig.h"
#include "engine/animation/RigModel.h"
#include "engine/animation/RigPart.h"
