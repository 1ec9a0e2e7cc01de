/*
 * Registers the renderer while enabled and gives it a private material copy on request.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/Runtime.h"
#include "platform/render/RigidSkin.h"

MeshRenderer::~MeshRenderer() {
    Leave();
}
void MeshRenderer::OnEnable() {
    Join();
    // Join comes first, because RigidSkin::Build takes only pieces whose renderer is registered.
    if (RigidSkin* s = skin.get()) s->PieceShownOrHidden();
}
void MeshRenderer::OnDisable() {
    Leave();
    if (RigidSkin* s = skin.get()) s->PieceShownOrHidden();
}

Material* MeshRenderer::ownMaterial() {
    if (!material) return nullptr;
    if (own_.lock() != material) {
        material = std::make_shared<Material>(*material);
        own_ = material;
    }
    return material.get();
}
