#include "platform/render/SpriteRenderer.h"

#include "platform/render/InstanceList.h"

SpriteRenderer::~SpriteRenderer() {
    InstanceList<SpriteRenderer>::Remove(this);
}
void SpriteRenderer::OnEnable() {
    InstanceList<SpriteRenderer>::Add(this);
}
void SpriteRenderer::OnDisable() {
    InstanceList<SpriteRenderer>::Remove(this);
}
