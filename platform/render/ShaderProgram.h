#pragma once

#include "platform/render/Gl.h"

namespace errands {

// A linked pair of vertex and fragment shaders, deleted with it. A shader that does not compile or link is logged
// with the driver's reason; the program then draws nothing.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const char* vertex, const char* fragment);
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

} // namespace errands
