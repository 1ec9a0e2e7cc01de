#pragma once
// How a surface is drawn: a colour (its alpha makes the surface see-through when below 1 or when the
// material is marked transparent), and named texture slots that the game's shader reads:
//   "_MainTex"   the surface's picture, multiplied by the colour (white when empty)
//   "_DirtMask"  grime drawn over the surface by the mask's green channel (0 clean, 1 fully dirty),
//                in dirtColor; the solar panels scrub it away
// Materials are assets shared through shared_ptr: a behaviour that changes one changes every
// renderer that draws with it, as a designer's shared material does.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Color.h"
#include "platform/render/Texture2D.h"

class Material {
public:
    Material() = default;
    explicit Material(Color c) : color(c) {}
    static std::shared_ptr<Material> Create(Color c) { return std::make_shared<Material>(c); }

    std::string name;
    Color color = Color::White();
    // Drawn blended and sorted back to front even at alpha 1 (a highlight that fades in and out).
    bool transparent = false;
    // Unlit surfaces (lamps, signs) show their colour as it is, without sun or shade.
    bool unlit = false;
    Color dirtColor = Color::Rgb(92, 74, 52);
    // Texture coordinates are multiplied by this before "_MainTex" is sampled (a tiled floor).
    float mainTextureScale = 1.0f;

    static constexpr std::string_view kMainTex = "_MainTex";
    static constexpr std::string_view kDirtMask = "_DirtMask";

    void SetTexture(std::string_view slot, TextureRef texture);
    // The texture in a slot; null when the slot is empty.
    TextureRef GetTexture(std::string_view slot) const;
    bool HasTexture(std::string_view slot) const { return GetTexture(slot) != nullptr; }
    const std::map<std::string, TextureRef, std::less<>>& textures() const { return textures_; }

    bool drawsBlended() const { return transparent || color.a < 0.999f; }

private:
    std::map<std::string, TextureRef, std::less<>> textures_;
};
using MaterialRef = std::shared_ptr<Material>;
