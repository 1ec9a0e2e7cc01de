/*
 * Registers the renderer while it is enabled and unregisters it on disable and destruction.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/Runtime.h"

SpriteRenderer::~SpriteRenderer() {
    Leave();
}
void SpriteRenderer::OnEnable() {
    Join();
}
void SpriteRenderer::OnDisable() {
    Leave();
}
