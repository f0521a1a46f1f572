#include "render/gl/ShaderPreamble.h"

namespace engine::render {

std::string_view ShaderPreamble(GlApi api, ShaderStage stage) {
    if (api == GlApi::Desktop33)
        return "#version 330 core\n";
    // ES fragment shaders have no default float precision and no default for shadow
    // samplers; highp everywhere keeps uniforms shared by both stages the same precision.
    if (stage == ShaderStage::Fragment)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n";
}

std::string WithPreamble(GlApi api, ShaderStage stage, std::string_view body) {
    std::string source(ShaderPreamble(api, stage));
    source += body;
    return source;
}

const char* ImGuiGlslVersion(GlApi api) {
    return api == GlApi::Es30 ? "#version 300 es" : "#version 330 core";
}

}  // namespace engine::render
