/*
 * Holds the GLSL bodies for lit meshes, unlit geometry, the sun's shadow map and the sky. They
 * have no #version line, so they must be built through WithPreamble(), as GlProgram::Build() does.
 * A vertex shader's outputs meet the fragment shader's inputs by name and type, and uniforms are
 * looked up by name, so a rename has to reach the other stage and the code that sets it. The mesh
 * and shadow vertex shaders agree on locations 0 and 3, so the same buffers can feed both. The
 * mesh and unlit fragments repeat the same fog formulas; change them together.
 */
#pragma once

namespace engine::render::shaders {

// Lit surfaces: instanced meshes with a directional light, a few point lights, ambient light,
// emission and fog. Per-instance data: model matrix, normal matrix, colour, emission (w > 0.5
// draws the colour unlit, for sprites) and the texture's scale and offset.
inline constexpr const char* kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iNormal0;
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iUvTransform;
layout(location = 13) in vec4 aColor;  // rgb: the part's colour; a: how much paint it takes

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world to the shadow map's texture space and depth
uniform float uShadowNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
out vec3 vShadow;
out float vReceive;

void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = vec4(aColor.rgb * mix(vec3(1.0), iColor.rgb, aColor.a), iColor.a);
    vEmission = iEmission;
    // Looked up a little off the surface, so a face does not shadow itself.
    vec3 lifted = world.xyz + normalize(vNormal + vec3(0.0, 1e-6, 0.0)) * uShadowNormalOffset;
    vShadow = (uShadowMatrix * vec4(lifted, 1.0)).xyz;
    vReceive = iNormal0.w;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
in vec3 vShadow;
in float vReceive;

uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uCameraPosition;
uniform int uFogMode;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform int uTextured;
uniform sampler2D uTexture;
uniform int uShadowMode;  // 0 none, 1 one filtered tap, 2 four
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadowParams;  // texel size in map units, fade start and end distances
uniform float uShadowStrength;

out vec4 fragColor;

// How much of the sun reaches this point: 1 in the light, 0 in full shadow. Fades out
// towards the edge of the shadowed area so its end is never seen as a line.
float SunVisibility(float distance) {
    if (uShadowMode == 0 || vReceive < 0.5)
        return 1.0;
    if (vShadow.x <= 0.0 || vShadow.x >= 1.0 || vShadow.y <= 0.0 || vShadow.y >= 1.0 ||
        vShadow.z >= 1.0)
        return 1.0;
    float lit;
    if (uShadowMode == 2) {
        float o = uShadowParams.x * 0.75;
        lit = 0.25 * (texture(uShadowMap, vShadow + vec3(-o, -o, 0.0)) +
                      texture(uShadowMap, vShadow + vec3(o, -o, 0.0)) +
                      texture(uShadowMap, vShadow + vec3(-o, o, 0.0)) +
                      texture(uShadowMap, vShadow + vec3(o, o, 0.0)));
    } else {
        lit = texture(uShadowMap, vShadow);
    }
    float fade = clamp((distance - uShadowParams.y) / max(uShadowParams.z - uShadowParams.y, 1e-3),
                       0.0, 1.0);
    return mix(mix(1.0, lit, uShadowStrength), 1.0, fade);
}

float FogFactor(float distance) {
    if (uFogMode == 1)
        return clamp((uFogParams.y - distance) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
    if (uFogMode == 2)
        return exp(-uFogParams.z * distance);
    if (uFogMode == 3) {
        float d = uFogParams.z * distance;
        return exp(-d * d);
    }
    return 1.0;
}

void main() {
    vec4 base = vColor;
    if (uTextured == 1)
        base *= texture(uTexture, vUv);
    vec3 color;
    if (vEmission.w > 0.5) {
        color = base.rgb;
    } else {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        float sun = SunVisibility(length(vWorld - uCameraPosition));
        vec3 light = uAmbient + uLightColor * (sun * max(dot(n, -uLightDirection), 0.0));
        for (int i = 0; i < uPointCount; ++i) {
            vec3 toLight = uPointPositionRange[i].xyz - vWorld;
            float distance = length(toLight);
            float fall = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
            light += uPointColor[i] * fall * fall * max(dot(n, toLight / max(distance, 1e-4)), 0.0);
        }
        color = base.rgb * light + vEmission.rgb;
    }
    float fog = FogFactor(length(vWorld - uCameraPosition));
    fragColor = vec4(mix(uFogColor, color, fog), base.a);
}
)";

// Unlit, vertex-coloured geometry built on the CPU each frame: particles (soft round points)
// and line ribbons.
inline constexpr const char* kUnlitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;

void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uRound at 1, uv 0 to 1 across the quad becomes -1 to 1, so r is 0 in the middle and 1 where
// the circle touches the sides. Alpha is scaled by 1.5 * (1 - r): 0.75 at r = 0.5, and above 1
// inside a third of the radius, which gives the point a fuller core. The corners lie beyond r = 1,
// come out at zero and are discarded, so they write neither colour nor depth. Other values of
// uRound leave the vertex alpha as it is. Fog changes the colour only, never the alpha.
inline constexpr const char* kUnlitFragment = R"(in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;

uniform int uRound;
uniform vec3 uCameraPosition;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;

out vec4 fragColor;

void main() {
    vec4 color = vColor;
    if (uRound == 1) {
        float r = length(vUv * 2.0 - 1.0);
        color.a *= clamp(1.0 - r, 0.0, 1.0) * 1.5;
        if (color.a <= 0.003)
            discard;
    }
    float distance = length(vWorld - uCameraPosition);
    float fog = 1.0;
    if (uFogMode == 1)
        fog = clamp((uFogParams.y - distance) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
    else if (uFogMode == 2)
        fog = exp(-uFogParams.z * distance);
    else if (uFogMode == 3)
        fog = exp(-(uFogParams.z * distance) * (uFogParams.z * distance));
    fragColor = vec4(mix(uFogColor, color.rgb, fog), color.a);
}
)";

// The sun's shadow map: depth only, from the light's orthographic view.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;

uniform mat4 uViewProjection;

void main() {
    gl_Position = uViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

// Depth comes from gl_Position without help from this stage; the white matters only if a colour
// target is attached.
inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;

void main() {
    fragColor = vec4(1.0);
}
)";

// The sky behind everything: a full-screen triangle whose rays run from deep blue overhead to
// the haze at the horizon (the fog's colour, so far buildings melt into it), a darker haze
// below it, and the sun's disc with its glow where the light comes from.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;

out vec3 vRay;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    // Points of the far plane follow the screen linearly, so the ray is found at the corners
    // and interpolated rather than unprojected for every pixel.
    vec4 far = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The ray is normalized here because interpolation changes its length. Above the horizon the power
// 0.6 makes the blue come in quickly: up = 0.1 is already a quarter of the way to the zenith.
// Below it the ground colour is complete at up = -1/6, some 10 degrees down. Both branches give
// uHorizon at 0, so no seam shows. toSun is the cosine of the angle to the sun, so uSunDirection
// must have unit length; the disc is full within about 1.4 degrees and gone by 2. It points the
// opposite way to the mesh shader's uLightDirection.
inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;

uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunColor;

out vec4 fragColor;

void main() {
    vec3 ray = normalize(vRay);
    float up = ray.y;
    vec3 sky = up >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6))
                         : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
    float toSun = max(dot(ray, uSunDirection), 0.0);
    float disc = smoothstep(0.9994, 0.9997, toSun);
    float glow = pow(toSun, 24.0) * 0.35 + pow(toSun, 6.0) * 0.12;
    sky += uSunColor * (glow + disc * 2.0);
    fragColor = vec4(sky, 1.0);
}
)";

}  // namespace engine::render::shaders
