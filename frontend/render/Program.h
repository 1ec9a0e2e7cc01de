#pragma once
// A linked GL program and the locations of its uniforms, looked up once by name. The shaders' texts
// (render/shaders/*.glsl, built into the program as render/Shaders.h) are written once for GLSL 3.30
// core and GLSL ES 3.00; only the #version line that Build puts in front differs.
#include <string>
#include <unordered_map>

#include "frontend/Gl.h"

namespace render {

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint Uniform(const char* name);
    // Compiles and links `vertex` and `fragment` after the #version line and `defines`. False and a
    // reason in `error` when either does not compile or they do not link.
    bool Build(const char* vertex, const char* fragment, std::string& error, const char* defines = "");
    void Destroy();
};

}  // namespace render
