/*
 * Compiles two shaders, links them into a program and owns its GL name; a move leaves zero behind,
 * so a program is deleted only once. Failures are logged, not thrown, so construction runs to its
 * end either way.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/core/Log.h"

#include <string>
#include <utility>

namespace errands {

namespace {

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::error(std::string("scene renderer: shader does not compile: ") + info);
    }
    // Returned even when compiling failed; the link then fails as well, so one bad shader logs two
    // errors.
    return s;
}

} // namespace

ShaderProgram::ShaderProgram(const char* vertex, const char* fragment) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(id_, sizeof info, nullptr, info);
        Log::error(std::string("scene renderer: shaders do not link: ") + info);
    }
    // Deleting an attached shader only marks it; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
}

ShaderProgram::~ShaderProgram() {
    if (id_) {
        glDeleteProgram(id_);
    }
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    // Moving onto itself must not delete the program it keeps.
    if (this != &other) {
        if (id_) {
            glDeleteProgram(id_);
        }
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

} // namespace errands
