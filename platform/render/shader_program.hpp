#pragma once
// A linked GLSL ES 3.00 program; a compile or link fault is a log line and an empty program.

#include <string>

#include "platform/render/gl.hpp"

namespace fr {

class Log;

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // `name` goes into the log line of a fault.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource, Log& log);
    GLuint id() const { return program_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace fr
