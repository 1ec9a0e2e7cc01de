#pragma once
// The OpenGL entry points the front end uses, fetched from the current context through SDL once a
// context exists (LoadGl), so the same code runs on desktop GL 3.3 core, on Mesa's EGL without an X
// server, and on GLES 3 (Android). Call as gl::Clear(...). Front end only.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL_opengl.h>

#include <string>

// The GL entry points the renderer uses, one per line (kept out of clang-format, which folds it badly).
// clang-format off
#define ROADSTOP_GL_FUNCTIONS(X) \
    X(GetString) \
    X(GetIntegerv) \
    X(GetError) \
    X(Viewport) \
    X(ClearColor) \
    X(Clear) \
    X(Enable) \
    X(Disable) \
    X(BlendFunc) \
    X(BlendFuncSeparate) \
    X(DepthMask) \
    X(DepthFunc) \
    X(CullFace) \
    X(FrontFace) \
    X(ColorMask) \
    X(PolygonOffset) \
    X(Scissor) \
    X(Finish) \
    X(ReadPixels) \
    X(PixelStorei) \
    X(ReadBuffer) \
    X(GenBuffers) \
    X(DeleteBuffers) \
    X(BindBuffer) \
    X(BufferData) \
    X(BufferSubData) \
    X(GenVertexArrays) \
    X(DeleteVertexArrays) \
    X(BindVertexArray) \
    X(EnableVertexAttribArray) \
    X(DisableVertexAttribArray) \
    X(VertexAttribPointer) \
    X(VertexAttrib4f) \
    X(CreateShader) \
    X(ShaderSource) \
    X(CompileShader) \
    X(GetShaderiv) \
    X(GetShaderInfoLog) \
    X(DeleteShader) \
    X(CreateProgram) \
    X(AttachShader) \
    X(LinkProgram) \
    X(GetProgramiv) \
    X(GetProgramInfoLog) \
    X(DeleteProgram) \
    X(UseProgram) \
    X(GetUniformLocation) \
    X(Uniform1i) \
    X(Uniform1f) \
    X(Uniform2f) \
    X(Uniform3f) \
    X(Uniform4f) \
    X(UniformMatrix4fv) \
    X(UniformMatrix3fv) \
    X(GenTextures) \
    X(DeleteTextures) \
    X(BindTexture) \
    X(TexImage2D) \
    X(TexSubImage2D) \
    X(TexParameteri) \
    X(ActiveTexture) \
    X(GenerateMipmap) \
    X(GenFramebuffers) \
    X(DeleteFramebuffers) \
    X(BindFramebuffer) \
    X(FramebufferTexture2D) \
    X(CheckFramebufferStatus) \
    X(DrawBuffers) \
    X(BlitFramebuffer) \
    X(DrawArrays) \
    X(DrawElements)
// clang-format on

namespace gl {
#define ROADSTOP_GL_DECLARE(name) inline decltype(&::gl##name) name = nullptr;
ROADSTOP_GL_FUNCTIONS(ROADSTOP_GL_DECLARE)
#undef ROADSTOP_GL_DECLARE

// Fetches every entry point; false and the first missing name when one is absent.
bool Load(std::string& missing);
// True when the context is OpenGL ES (the shaders then start with "#version 300 es").
bool IsEs();
}  // namespace gl
