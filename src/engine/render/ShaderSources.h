// GLSL sources of the OpenGL backend. The bodies are written for GLSL 3.30 core and GLSL ES 3.00
// alike (explicit precision, layout locations, no fixed function); only the version line differs.
#pragma once

#include <string>

namespace eng::ShaderSources {

// "#version 330 core" or "#version 300 es" followed by the body.
std::string WithVersion(const char* body, bool es);

// Meshes lit by the sun (soft shadow map), ambient and the nearest point lights, or by their
// light-probe sample; materials' detail patterns in world space; the view's edge fading into the
// background. Instanced: a model matrix and a probe sample per instance.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Flat colour only: the fallback when the lit program cannot be built.
extern const char* const kPlainFragment;
// Depth only, into the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// World-space batches (decals, particles, trails, indicators): texture times vertex colour.
extern const char* const kBatchVertex;
extern const char* const kBatchFragment;
// The 2D overlay in screen pixels.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace eng::ShaderSources
