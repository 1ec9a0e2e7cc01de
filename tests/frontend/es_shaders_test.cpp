// The renderer's shaders build for OpenGL ES 3.0 too (phones and some embedded drivers offer nothing
// else): the renderer starts on an ES 3.0 context of Mesa's, with the sun's shadow filter on and off.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "frontend/Gl.h"
#include "frontend/Renderer.h"
#include "platform/Log.h"

namespace {

TEST(EsShadersTest, TheRenderersShadersBuildForOpenGlEs3) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        GTEST_SKIP() << "no OpenGL ES 3.0 here: " << SDL_GetError();
    }
    std::string missing, error;
    ASSERT_TRUE(gl::Load(missing)) << missing;
    ASSERT_TRUE(gl::IsEs());
    {
        Renderer renderer;
        EXPECT_TRUE(renderer.Init(error)) << error;
        renderer.SetShadowFiltering(false);
        renderer.SetShadowFiltering(true);
        EXPECT_FALSE(Debug::CapturedContains("the renderer's shaders", true)) << "both variants build";
        renderer.Shutdown();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_Quit();
}

}  // namespace
