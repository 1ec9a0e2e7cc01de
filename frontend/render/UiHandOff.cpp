// The hand-off to the UI painter: the GL state the world's stages leave behind put back to what the
// painter (UiPainter.h) and the screenshot expect: depth writes on, no blending, no vertex array bound,
// the first texture unit active.
#include "frontend/Renderer.h"

void Renderer::HandOffToUi() {
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    gl::ActiveTexture(GL_TEXTURE0);
}
