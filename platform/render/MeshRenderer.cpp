#include "platform/render/MeshRenderer.h"

#include "platform/Runtime.h"

MeshRenderer::~MeshRenderer() {
    Leave();
}
void MeshRenderer::OnEnable() {
    Join();
}
void MeshRenderer::OnDisable() {
    Leave();
}
