/*
 * Holds the GLSL text of five shader programs as string constants: lit meshes, their depth-only
 * shadow pass, world-space batches, the 2D overlay, and a plain fragment stage for meshes. No body
 * has a version line, so each must go through WithVersion before it is compiled. A vertex stage
 * hands values to its fragment stage through out and in variables matched by name and type, so a
 * change to one side must be made on the other. The shadow pass and the lit pass share
 * uLightViewProjection: the first draws depth with it, the second projects with it to look that
 * depth up.
 */
#include "engine/render/ShaderSources.h"

namespace eng::ShaderSources {

// The version directive must come before everything but blanks and comments, so it goes in front
// of the body, and its own line break ends the directive.
std::string WithVersion(const char* body, bool es) {
  return std::string(es ? "#version 300 es\n" : "#version 330 core\n") + body;
}

// A mat4 attribute takes four locations, so the instance's model matrix arrives as four columns.
// Normals use the inverse transpose to stay perpendicular under uneven scale: with x doubled, (1,
// 1, 0) becomes (0.5, 1, 0). The fragment stage normalizes vNormal again, as interpolation
// shortens it. The probe's 27 floats are f[0] to f[26], three per coefficient, so coefficient 8
// ends in aProbe6.z and aProbe6.w is left for the flag. Probe light is worked out per vertex and
// clamped at zero, because the sum of the bands can go negative.
const char* const kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
// The item's light-probe sample: nine RGB coefficients packed in 27 floats, then 1 when present.
layout(location = 8) in vec4 aProbe0;
layout(location = 9) in vec4 aProbe1;
layout(location = 10) in vec4 aProbe2;
layout(location = 11) in vec4 aProbe3;
layout(location = 12) in vec4 aProbe4;
layout(location = 13) in vec4 aProbe5;
layout(location = 14) in vec4 aProbe6;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPosition;
out vec4 vProbeLight;  // rgb the probes' light on this vertex, a 1 when the item uses probes

vec3 ProbeLight(vec3 n) {
  float f[28] = float[28](aProbe0.x, aProbe0.y, aProbe0.z, aProbe0.w, aProbe1.x, aProbe1.y, aProbe1.z, aProbe1.w,
                          aProbe2.x, aProbe2.y, aProbe2.z, aProbe2.w, aProbe3.x, aProbe3.y, aProbe3.z, aProbe3.w,
                          aProbe4.x, aProbe4.y, aProbe4.z, aProbe4.w, aProbe5.x, aProbe5.y, aProbe5.z, aProbe5.w,
                          aProbe6.x, aProbe6.y, aProbe6.z, aProbe6.w);
  // Basis of bands 0..2 times each band's cosine-lobe weight.
  float y[9] = float[9](0.886227, 1.023327 * n.y, 1.023327 * n.z, 1.023327 * n.x, 0.858086 * n.x * n.y,
                        0.858086 * n.y * n.z, 0.247708 * (3.0 * n.z * n.z - 1.0), 0.858086 * n.x * n.z,
                        0.429043 * (n.x * n.x - n.y * n.y));
  vec3 light = vec3(0.0);
  for (int i = 0; i < 9; ++i) light += vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]) * y[i];
  return max(light, vec3(0.0));
}

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vWorld = world.xyz;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  vShadowPosition = uLightViewProjection * world;
  vProbeLight = aProbe6.w > 0.5 ? vec4(ProbeLight(normalize(vNormal)), 1.0) : vec4(0.0);
  gl_Position = uViewProjection * world;
}
)";

// Unlit surfaces return before detail, light and edge fade. SunVisibility averages 12 depth
// comparisons: with 6 lit and strength 0.6 it gives mix(0.4, 1, 0.5) = 0.7. Points outside the
// shadow map count as lit, and the bias grows from 0.0008 facing the sun to 0.0028 edge-on,
// against self-shadowing. A detail alpha of 0.5 gives tone 1, no change. A point light fades to
// zero at its range; at half of it d2 is 0.25 and the factor 0.5625 / 7.25, about 0.08. Probe
// light skips PointLights, which would count torches twice.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
const int kMaxPointLights = 8;
uniform sampler2D uTexture;
uniform sampler2D uDetail;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowsOn;
uniform float uShadowStrength;
uniform float uUnlit;
uniform vec2 uDetailScaleStrength;  // world units per repeat (0: no detail), strength
uniform int uPointCount;
uniform vec4 uPointPositionRange[kMaxPointLights];
uniform vec3 uPointColor[kMaxPointLights];
uniform vec4 uViewport;  // x, y, width, height in pixels
uniform vec3 uEdgeColor;  // the camera's background: the view's edge fades into it
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;
in vec4 vProbeLight;
layout(location = 0) out vec4 fragColor;

// Taps on a disc, for a penumbra a few texels wide.
const vec2 kDisc[12] = vec2[12](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
                                vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
                                vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

float SunVisibility(vec3 normal) {
  if (uShadowsOn < 0.5) return 1.0;
  vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(normal, -uLightDirection), 0.0, 1.0);
  float bias = 0.0008 + 0.002 * slope;
  vec2 radius = 2.5 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int i = 0; i < 12; ++i) lit += texture(uShadowMap, vec3(p.xy + kDisc[i] * radius, p.z - bias));
  lit /= 12.0;
  return mix(1.0 - uShadowStrength, 1.0, lit);
}

// The detail pattern laid on the plane the surface faces most, in world units: relief bends the
// normal and the pattern's tone darkens joints and wear.
vec3 ApplyDetail(inout vec3 normal) {
  if (uDetailScaleStrength.x <= 0.0) return vec3(1.0);
  vec3 a = abs(normal);
  vec2 uv;
  vec3 tu, tv;
  if (a.y >= a.x && a.y >= a.z) {
    uv = vWorld.xz; tu = vec3(1.0, 0.0, 0.0); tv = vec3(0.0, 0.0, 1.0);
  } else if (a.x >= a.z) {
    uv = vWorld.zy; tu = vec3(0.0, 0.0, 1.0); tv = vec3(0.0, 1.0, 0.0);
  } else {
    uv = vWorld.xy; tu = vec3(1.0, 0.0, 0.0); tv = vec3(0.0, 1.0, 0.0);
  }
  vec4 d = texture(uDetail, uv / uDetailScaleStrength.x);
  vec2 bend = (d.xy * 2.0 - 1.0) * uDetailScaleStrength.y;
  normal = normalize(normal + tu * bend.x + tv * bend.y);
  return vec3(mix(1.0, 0.45 + 1.1 * d.w, uDetailScaleStrength.y));
}

vec3 PointLights(vec3 normal) {
  vec3 light = vec3(0.0);
  for (int i = 0; i < kMaxPointLights; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPositionRange[i].xyz - vWorld;
    float range = uPointPositionRange[i].w;
    float d2 = dot(toLight, toLight) / (range * range);
    if (d2 >= 1.0) continue;
    float fade = (1.0 - d2) * (1.0 - d2);
    float wrap = max(dot(normal, toLight * inversesqrt(max(dot(toLight, toLight), 1e-4))) * 0.8 + 0.2, 0.0);
    light += uPointColor[i] * (wrap * fade / (1.0 + 25.0 * d2));
  }
  return light;
}

vec3 EdgeFade(vec3 color) {
  vec2 p = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
  p.x *= uViewport.z / uViewport.w;
  float edge = smoothstep(0.55, 1.35, length(p * vec2(1.25, 0.85)));
  return mix(color, uEdgeColor, edge * 0.85);
}

void main() {
  vec4 base = texture(uTexture, vUv) * uColor * vColor;
  if (uUnlit > 0.5) {
    fragColor = base;
    return;
  }
  vec3 normal = normalize(vNormal);
  if (!gl_FrontFacing) normal = -normal;
  vec3 tone = ApplyDetail(normal);
  vec3 light;
  if (vProbeLight.a > 0.5) {
    // The probes hold the sun, the ambient and the torches; the shadow map only dims them.
    light = vProbeLight.rgb * mix(1.0, SunVisibility(normal), 0.5);
  } else {
    float direct = max(dot(normal, -uLightDirection), 0.0);
    light = uAmbient + uLightColor * direct * SunVisibility(normal) + PointLights(normal);
  }
  fragColor = vec4(EdgeFade(base.rgb * tone * light), base.a);
}
)";

// Its inputs carry the names and types of kLitVertex's outputs, so it links with that vertex stage
// and meshes keep their attribute layout. The colour depends on uColor and the vertex colour
// alone, so no texture, light or viewport has to be set for it.
const char* const kPlainFragment = R"(
precision highp float;
uniform vec4 uColor;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = uColor * vColor; }
)";

// Position and model columns sit at the same locations as in kLitVertex, so the same vertex and
// instance layout serves both passes. The transform must also stay equal to the one behind
// vShadowPosition, or the lit pass compares depths of different places.
const char* const kShadowVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The empty main is enough, since depth comes from gl_Position, and GLSL ES programs need a
// fragment stage to link. No texture is read, so a see-through texel casts the same shadow as a
// solid one.
const char* const kShadowFragment = R"(
precision highp float;
void main() {}
)";

// Positions are already in world space, so there is no model matrix. Locations 1 and 2 hold the UV
// and the colour here, not the normal and the UV as in kLitVertex, so the two need different
// vertex layouts.
const char* const kBatchVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The edge fade repeats the numbers of EdgeFade in kLitFragment and must change with it, but
// lowers alpha instead of mixing in a colour. Scaling x by the aspect ratio measures both axes in
// the same unit: in a 540 by 960 view the middle of a side edge has length 0.70 and the middle of
// the top 0.85. At length 0.95 the smoothstep is 0.5, so alpha is multiplied by 0.575; it never
// drops below 0.15 of its value.
const char* const kBatchFragment = R"(
precision highp float;
uniform sampler2D uTexture;
uniform vec4 uViewport;  // x, y, width, height in pixels
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  // Fades out towards the view's edge like the meshes under it.
  vec2 p = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
  p.x *= uViewport.z / uViewport.w;
  float edge = smoothstep(0.55, 1.35, length(p * vec2(1.25, 0.85)));
  fragColor = texture(uTexture, vUv) * vColor;
  fragColor.a *= 1.0 - edge * 0.85;
}
)";

// Maps pixels to clip space with y growing upwards: on a 540 by 960 screen (0, 0) is the lower
// left corner, (270, 480) the centre and (540, 960) the upper right. uScreenSize must be in the
// same pixels as the positions and not zero.
const char* const kOverlayVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Has no edge fade, unlike the mesh and batch stages, so the overlay keeps its full strength up to
// the border.
const char* const kOverlayFragment = R"(
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace eng::ShaderSources
