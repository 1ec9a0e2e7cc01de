#include "platform/render/MeshRenderer.h"

#include "platform/render/InstanceList.h"

MeshRenderer::~MeshRenderer() {
    InstanceList<MeshRenderer>::Remove(this);
}
void MeshRenderer::OnEnable() {
    InstanceList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    InstanceList<MeshRenderer>::Remove(this);
}
