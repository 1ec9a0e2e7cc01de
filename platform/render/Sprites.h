#pragma once
// Named pictures for UI images and sprite renderers. The game makes its pictures in code (icons,
// badges) and registers them here by name; an Image or a SpriteRenderer names the one it shows. A
// name that is not registered draws as a plain rectangle in the element's colour. Built in: "Circle"
// (a soft-edged white disc).
#include <string>
#include <string_view>

#include "platform/render/Texture2D.h"

class Sprites {
public:
    static void Register(std::string name, TextureRef texture);
    static TextureRef Find(std::string_view name);
};
