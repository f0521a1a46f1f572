#pragma once

#include "engine/math/Math.h"
#include "render/gl/ShaderPreamble.h"

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render {

// A linked GLSL program with its uniform locations looked up once.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles the bodies behind the API's preamble and links; on failure logs the driver's
    // message and returns false.
    bool Build(std::string_view name, GlApi api, std::string_view vertexBody,
               std::string_view fragmentBody);
    void Use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }

    void Set(const char* uniform, const Mat4& value);
    void Set(const char* uniform, Vec4 value);
    void Set(const char* uniform, Vec3 value);
    void Set(const char* uniform, Vec2 value);
    void Set(const char* uniform, float value);
    void Set(const char* uniform, int value);
    void SetArray(const char* uniform, const Vec4* values, int count);
    void SetArray(const char* uniform, const Vec3* values, int count);

  private:
    GLint Location(const char* uniform);
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::render
