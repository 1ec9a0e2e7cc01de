/*
 * Fills the gl:: function pointers by name through SDL, giving up at the first one that is not
 * found.
 */
#include "frontend/Gl.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace gl {

bool Load(std::string& missing) {
#define ROADSTOP_GL_LOAD(fn)                                              \
    fn = reinterpret_cast<decltype(fn)>(SDL_GL_GetProcAddress("gl" #fn)); \
    if (!fn) {                                                            \
        missing = "gl" #fn;                                               \
        return false;                                                     \
    }
    ROADSTOP_GL_FUNCTIONS(ROADSTOP_GL_LOAD)
#undef ROADSTOP_GL_LOAD
    return true;
}

bool IsEs() {
    // Calls through a loaded pointer, so Load must have succeeded first; GetString gives null on
    // an error, which counts as not ES.
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

}  // namespace gl
