/*
 * Keeps one process-wide table from name to texture, made on first use with the built-in disc
 * already in it. Registering a name again replaces its texture; an empty or unknown name finds
 * null.
 */
#include "platform/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
TextureRef MakeCircle() {
    constexpr int kSize = 64;
    auto t = Texture2D::Create(kSize, kSize);
    t->name = "Circle";
    t->wrapMode = Texture2D::WrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            // Distance inside the rim in pixels, so alpha fades over the last pixel: at (63, 31)
            // the radius is about 0.9845, giving an alpha near 0.5.
            const float edge = (1.0f - std::sqrt(dx * dx + dy * dy)) * kSize * 0.5f;
            t->SetPixel(x, y, Color{1, 1, 1, std::clamp(edge, 0.0f, 1.0f)});
        }
    t->Apply();
    return t;
}

std::map<std::string, TextureRef, std::less<>>& Registry() {
    static std::map<std::string, TextureRef, std::less<>> r{{"Circle", MakeCircle()}};
    return r;
}
}  // namespace

void Sprites::Register(std::string name, TextureRef texture) {
    Registry()[std::move(name)] = std::move(texture);
}

TextureRef Sprites::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}
