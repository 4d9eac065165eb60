/*
 * Compiles a vertex and a fragment shader and links them into a program that the object owns and
 * deletes. A failed step logs the driver's message, frees what was made so far and leaves id() at
 * 0. A GL context must be current for build() and for destroying a built program.
 */
#include "platform/render/shader_program.hpp"

#include <vector>

#include "platform/services/log.hpp"

namespace fr {
namespace {

GLuint compile(GLenum kind, const char* source, const char* name, Log& log) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one character, so that text.data() is a terminated string even when the driver
        // reports no message.
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log.write(std::string("renderer: the ") + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                  " shader does not compile: " + text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(const char* name, const char* vertexSource, const char* fragmentSource, Log& log) {
    // Both are compiled before either is checked, so one run logs the faults of both.
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, log);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // A shader deleted while attached is only marked and lives on until the program goes, so this
    // covers both outcomes of the link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {0};
        glGetProgramInfoLog(program_, sizeof text, nullptr, text);
        log.write(std::string("renderer: the ") + name + " program does not link: " + text);
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

}  // namespace fr
