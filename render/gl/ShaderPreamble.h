#pragma once

#include <string>
#include <string_view>

namespace engine::render {

// Which OpenGL the window got: desktop 3.3 core, or ES 3.0 as on phones.
enum class GlApi { Desktop33, Es30 };

enum class ShaderStage { Vertex, Fragment };

// The lines every shader starts with. The shaders themselves are written once, in the common
// part of GLSL 3.30 and GLSL ES 3.00; this says which language they are read as and, on ES,
// the precisions it has no defaults for.
std::string_view ShaderPreamble(GlApi api, ShaderStage stage);

// The preamble followed by the body.
std::string WithPreamble(GlApi api, ShaderStage stage, std::string_view body);

// What Dear ImGui's GL backend is told to start its own shaders with.
const char* ImGuiGlslVersion(GlApi api);

}  // namespace engine::render
