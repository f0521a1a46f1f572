/*
 * Builds GLSL programs and sets their uniforms. Build() compiles both stages behind the API's
 * preamble and links them; the Set() calls then find their uniform through Location(), which asks
 * the driver once per name. glUniform calls write to the program in use, so Use() has to come
 * before Set().
 */
#include "render/gl/GlProgram.h"

#include "engine/log/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace engine::render {
namespace {

// Returns 0 on failure, which GL never gives to a real shader, so Build() can test the result
// directly.
GLuint Compile(std::string_view name, GLenum kind, const std::string& text) {
    GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A driver with no message may report length 0; the one zeroed char still gives the logger
        // an empty, terminated string.
        std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        log::Error("render: {} {} shader does not compile: {}", name,
                   kind == GL_VERTEX_SHADER ? "vertex" : "fragment", text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_)
        glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view name, GlApi api, std::string_view vertexBody,
                      std::string_view fragmentBody) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, WithPreamble(api, ShaderStage::Vertex, vertexBody));
    GLuint fs =
        Compile(name, GL_FRAGMENT_SHADER, WithPreamble(api, ShaderStage::Fragment, fragmentBody));
    // Both stages are compiled before this test, so one run logs the errors of both.
    // glDeleteShader ignores 0.
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program_, length, nullptr, text.data());
        log::Error("render: {} program does not link: {}", name, text.data());
        glDeleteProgram(program_);
        // Back to 0, so the destructor does not delete it again.
        program_ = 0;
        return false;
    }
    return true;
}

// A name the program lacks gives -1, which is cached too; glUniform ignores that location.
GLint GlProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it == locations_.end())
        it = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
    return it->second;
}

// glm stores matrices by column as GL expects, hence no transpose.
void GlProgram::Set(const char* uniform, const Mat4& value) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, Vec4 value) {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, Vec3 value) {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, Vec2 value) {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void GlProgram::Set(const char* uniform, float value) {
    glUniform1f(Location(uniform), value);
}
void GlProgram::Set(const char* uniform, int value) {
    glUniform1i(Location(uniform), value);
}
// `count` is in vectors, not floats, and `values` must hold that many in a row.
void GlProgram::SetArray(const char* uniform, const Vec4* values, int count) {
    glUniform4fv(Location(uniform), count, glm::value_ptr(values[0]));
}
void GlProgram::SetArray(const char* uniform, const Vec3* values, int count) {
    glUniform3fv(Location(uniform), count, glm::value_ptr(values[0]));
}

}  // namespace engine::render
