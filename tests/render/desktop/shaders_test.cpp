// The shaders are written once for desktop OpenGL 3.3 and OpenGL ES 3.0: each is checked
// against both languages by the reference compiler, so a desktop-only construct (a missing
// precision, an implicit int-to-float, a built-in ES lacks) fails here, not on a phone.

#include "render/gl/ShaderPreamble.h"
#include "render/gl/ShaderSources.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace engine::render {
namespace {

using engine::testing::ChildLimits;
using engine::testing::RunChild;
using engine::testing::TempFile;

// The preamble tests compare the generated header text directly, while the compile test puts that
// same header in front of each shader body and hands the result to an external compiler. A wrong
// preamble therefore shows up first as a plain string mismatch, and without the compiler installed
// these string checks still run.
TEST(ShaderPreamble, EachApiStartsWithItsVersionAndEsNamesEveryPrecisionItLacks) {
    for (ShaderStage stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
        const std::string desktop(ShaderPreamble(GlApi::Desktop33, stage));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test. GLSL lets nothing but blanks and comments stand before the version
        // line.
        EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
        EXPECT_EQ(desktop.find("precision"), std::string::npos);
        const std::string es(ShaderPreamble(GlApi::Es30, stage));
        EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
        EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    }
    // ES fragment shaders have no default float precision and none for shadow samplers.
    const std::string fragment(ShaderPreamble(GlApi::Es30, ShaderStage::Fragment));
    EXPECT_NE(fragment.find("precision highp sampler2DShadow;"), std::string::npos);
    // Joining must add nothing between header and body, not even a line break.
    EXPECT_EQ(WithPreamble(GlApi::Es30, ShaderStage::Vertex, "void main() {}\n"),
              std::string(ShaderPreamble(GlApi::Es30, ShaderStage::Vertex)) + "void main() {}\n");
    // Unlike the preamble's first line, these strings end without a newline.
    EXPECT_STREQ(ImGuiGlslVersion(GlApi::Es30), "#version 300 es");
    EXPECT_STREQ(ImGuiGlslVersion(GlApi::Desktop33), "#version 330 core");
}

// The reference compiler on PATH, or empty.
std::filesystem::path Compiler() {
    // getenv gives null when the variable is unset, and a string stream must not be built from
    // null.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / "glslangValidator";
        // An empty PATH entry would turn the candidate into a bare relative name, found in the
        // working directory, so it is passed over. The first executable hit wins.
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

TEST(Shaders, EveryShaderCompilesAsGlsl330CoreAndAsGlslEs300) {
    const std::filesystem::path compiler = Compiler();
    if (compiler.empty())
        GTEST_SKIP() << "glslangValidator is not installed (apt-get install glslang-tools)";
    struct Program {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    // Four programs, two languages and two stages make 16 compiler runs.
    const Program programs[] = {
        {"mesh", shaders::kMeshVertex, shaders::kMeshFragment},
        {"unlit", shaders::kUnlitVertex, shaders::kUnlitFragment},
        {"shadow", shaders::kShadowVertex, shaders::kShadowFragment},
        {"sky", shaders::kSkyVertex, shaders::kSkyFragment},
    };
    for (const Program& p : programs)
        for (GlApi api : {GlApi::Desktop33, GlApi::Es30})
            for (ShaderStage stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
                const bool vertex = stage == ShaderStage::Vertex;
                const std::string label = std::string(p.name) +
                                          (api == GlApi::Es30 ? " es" : " core") +
                                          (vertex ? ".vert" : ".frag");
                SCOPED_TRACE(label);
                // The extension matters: glslangValidator picks the shader stage from .vert or
                // .frag.
                const TempFile file("citydrive-shaders",
                                    std::string(p.name) + (vertex ? ".vert" : ".frag"),
                                    WithPreamble(api, stage, vertex ? p.vertex : p.fragment));
                const auto run = RunChild({compiler.string(), file.path.string()},
                                          file.path.parent_path() / "out", ChildLimits{30});
                std::ifstream out(file.path.parent_path() / "out" / "child.out");
                std::stringstream text;
                text << out.rdbuf();
                // EXPECT lets the remaining combinations run after a failure, and the compiler's
                // own messages are printed with it.
                EXPECT_EQ(run.exitCode(), 0) << text.str();
            }
}

}  // namespace
}  // namespace engine::render
