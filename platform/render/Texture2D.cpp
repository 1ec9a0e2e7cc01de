#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace {
std::uint64_t NextTextureId() {
    static std::uint64_t next = 0;
    return ++next;
}

int Wrap(int v, int size, Texture2D::WrapMode mode) {
    if (mode == Texture2D::WrapMode::Clamp) return std::clamp(v, 0, size - 1);
    const int m = v % size;
    return m < 0 ? m + size : m;
}
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color::White()),
      id_(NextTextureId()) {}

int Texture2D::Index(int x, int y) const {
    return Wrap(y, height_, wrapMode) * width_ + Wrap(x, width_, wrapMode);
}

Color Texture2D::GetPixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(Index(x, y))];
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    pixels_[static_cast<std::size_t>(Index(x, y))] = color;
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != pixels_.size()) return false;
    pixels_ = pixels;
    return true;
}

Color Texture2D::Sample(float u, float v) const {
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    if (filterMode == FilterMode::Point)
        return GetPixel(static_cast<int>(std::floor(fx + 0.5f)), static_cast<int>(std::floor(fy + 0.5f)));
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    auto mix = [](const Color& a, const Color& b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
    };
    const Color bottom = mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color top = mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return mix(bottom, top, ty);
}
