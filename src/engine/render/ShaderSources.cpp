/*
 * Holds the GLSL text for four passes: lit meshes, their shadow depth, world-space batches and the
 * overlay. The bodies carry no version line; WithVersion puts one in front before compiling.
 * Attribute locations and the names passed between the vertex and fragment stage must agree within
 * each pair.
 */
#include "engine/render/ShaderSources.h"

namespace eng::ShaderSources {

// GLSL wants #version ahead of everything but comments and white space, so it can't sit behind
// other code in the body.
std::string WithVersion(const char* body, bool es) {
  return std::string(es ? "#version 300 es\n" : "#version 330 core\n") + body;
}

// The model matrix comes as four columns in locations 4 to 7, one set per instance. Normals use
// the inverse transpose so they stay perpendicular under uneven scale: scale (2, 1, 1) halves a
// normal's x. uUvTransform holds scale in xy and offset in zw.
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
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPosition;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  vShadowPosition = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Points outside the shadow map count as lit. The depth bias grows from 0.0008 facing the sun to
// 0.0028 edge-on, against self-shadowing. Nine comparisons are averaged for soft edges: with 3 of
// 9 lit and strength 0.6 the sun keeps mix(0.4, 1, 1/3) = 0.6 of its light. Ambient light is never
// shadowed, and back faces flip their normal so both sides light properly.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowsOn;
uniform float uShadowStrength;
uniform float uUnlit;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;
layout(location = 0) out vec4 fragColor;

float SunVisibility(vec3 normal) {
  if (uShadowsOn < 0.5) return 1.0;
  vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(normal, -uLightDirection), 0.0, 1.0);
  float bias = 0.0008 + 0.002 * slope;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - bias));
  lit /= 9.0;
  return mix(1.0 - uShadowStrength, 1.0, lit);
}

void main() {
  vec4 base = texture(uTexture, vUv) * uColor * vColor;
  if (uUnlit > 0.5) {
    fragColor = base;
    return;
  }
  vec3 normal = normalize(vNormal);
  if (!gl_FrontFacing) normal = -normal;
  float direct = max(dot(normal, -uLightDirection), 0.0);
  vec3 light = uAmbient + uLightColor * direct * SunVisibility(normal);
  fragColor = vec4(base.rgb * light, base.a);
}
)";

// The inputs repeat kLitVertex's outputs, so it links with the same vertex shader.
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

// Uses the same locations as kLitVertex, so the same vertex and instance layout serves both.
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

// Depth is written without any fragment output, so the body stays empty.
const char* const kShadowFragment = R"(
precision highp float;
void main() {}
)";

// There is no model matrix, because batch vertices are already in world space.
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

const char* const kBatchFragment = R"(
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Maps pixels to clip space: on an 800 wide screen x = 0, 400 and 800 give -1, 0 and 1. The origin
// is bottom-left in both, so y needs no flip.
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

const char* const kOverlayFragment = R"(
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace eng::ShaderSources
