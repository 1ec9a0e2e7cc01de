/*
 * Compiles and links two shader texts into a GL program and remembers its uniform locations:
 * Uniform asks GL through the id that Build sets, and Destroy resets both for another Build.
 */
#include "frontend/render/Program.h"

namespace render {

GLint Program::Uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    // A name the linked program does not use gives -1, kept like any other location; GL ignores
    // uniform calls made with it.
    const GLint location = gl::GetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
}

bool Program::Build(const char* vertex, const char* fragment, std::string& error, const char* defines) {
    // GLSL wants #version ahead of any other code, so the defines come after it.
    const std::string header =
        std::string(gl::IsEs() ? "#version 300 es\n" : "#version 330 core\n") + defines;
    auto compile = [&](GLenum type, const char* body) -> GLuint {
        const std::string source = header + body;
        const char* text = source.c_str();
        const GLuint s = gl::CreateShader(type);
        gl::ShaderSource(s, 1, &text, nullptr);
        gl::CompileShader(s);
        GLint ok = 0;
        gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader does not compile: ") + log;
            gl::DeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        gl::DeleteShader(vs);
        return false;
    }
    id = gl::CreateProgram();
    gl::AttachShader(id, vs);
    gl::AttachShader(id, fs);
    gl::LinkProgram(id);
    // Still attached, the shaders are only marked for deletion here and go with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(id, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        return false;
    }
    return true;
}

void Program::Destroy() {
    if (id) gl::DeleteProgram(id);
    id = 0;
    // Locations belong to one linked program; kept longer, they could point at the wrong uniforms
    // of the next.
    uniforms.clear();
}

}  // namespace render
