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

Material* MeshRenderer::ownMaterial() {
    if (!material) return nullptr;
    if (own_.lock() != material) {
        material = std::make_shared<Material>(*material);
        own_ = material;
    }
    return material.get();
}
