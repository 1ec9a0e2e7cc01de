/*
 * Keeps textures by slot name; setting a null texture erases the slot, so textures() lists no slot
 * that SetTexture emptied.
 */
#include "platform/render/Material.h"

void Material::SetTexture(std::string_view slot, TextureRef texture) {
    if (!texture) {
        if (auto it = textures_.find(slot); it != textures_.end()) textures_.erase(it);
        return;
    }
    textures_[std::string(slot)] = std::move(texture);
}

TextureRef Material::GetTexture(std::string_view slot) const {
    auto it = textures_.find(slot);
    return it == textures_.end() ? nullptr : it->second;
}
