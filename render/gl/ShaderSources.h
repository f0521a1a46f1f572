#pragma once

namespace engine::render::shaders {

// Lit surfaces: instanced meshes with a directional light, a few point lights, ambient light,
// emission and fog. Per-instance data: model matrix, normal matrix, colour, emission (w > 0.5
// draws the colour unlit, for sprites) and the texture's scale and offset.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iNormal0;
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iUvTransform;

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;

void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;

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

out vec4 fragColor;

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
        vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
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
inline constexpr const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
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

inline constexpr const char* kUnlitFragment = R"(#version 330 core
in vec3 vWorld;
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

}  // namespace engine::render::shaders
