/*
 * Stores a texture as one row-major array of colours and grows a single rectangle round the pixels
 * written, so an upload can send just that part. Single-pixel reads and writes go through Index,
 * which applies the wrap mode first. Writing marks the rectangle and Apply raises the version;
 * TakeChanged then hands the rectangle over and empties it, and CopyBytes turns a region into
 * bytes.
 */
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
    // The remainder keeps the sign of v, so a negative one is moved up by a size: with size 4, -1
    // gives -1 and then 3.
    const int m = v % size;
    return m < 0 ? m + size : m;
}
}  // namespace

// A new texture starts wholly changed, so its first upload covers every pixel. The later
// initialisers read width_ and height_, which must therefore stay declared before pixels_.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color::White()),
      dirtyMaxX_(width_ - 1),
      dirtyMaxY_(height_ - 1),
      id_(NextTextureId()) {}

// Takes an index that is already wrapped, so a write at x = -1 under Repeat marks the last column,
// where it landed.
void Texture2D::Touch(int index) {
    const int x = index % width_, y = index / width_;
    // An empty rectangle is replaced and not merged: its minimum rests at 0, so merging a write at
    // x = 5 would mark 0 to 5.
    if (dirtyMinX_ > dirtyMaxX_) {
        dirtyMinX_ = dirtyMaxX_ = x;
        dirtyMinY_ = dirtyMaxY_ = y;
        return;
    }
    dirtyMinX_ = std::min(dirtyMinX_, x);
    dirtyMaxX_ = std::max(dirtyMaxX_, x);
    dirtyMinY_ = std::min(dirtyMinY_, y);
    dirtyMaxY_ = std::max(dirtyMaxY_, y);
}

Texture2D::Region Texture2D::changed() const {
    if (dirtyMinX_ > dirtyMaxX_) return {};
    return {dirtyMinX_, dirtyMinY_, dirtyMaxX_ - dirtyMinX_ + 1, dirtyMaxY_ - dirtyMinY_ + 1};
}

// The caller must use the returned region, as the record of it is gone afterwards.
Texture2D::Region Texture2D::TakeChanged() {
    const Region r = changed();
    dirtyMinX_ = dirtyMinY_ = 0;
    dirtyMaxX_ = dirtyMaxY_ = -1;
    return r;
}

void Texture2D::CopyBytes(const Region& region, std::vector<std::uint8_t>& out) const {
    static_assert(sizeof(Color) == 4 * sizeof(float), "a colour is four floats in a row");
    // Rounded to the nearest step, as lround would, without its library call per channel.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // The region must lie inside the texture: rows are read straight from the array without
    // wrapping. A negative width or height counts as 0 here.
    out.resize(static_cast<std::size_t>(std::max(0, region.width) * std::max(0, region.height)) * 4);
    std::uint8_t* o = out.data();
    for (int y = region.y; y < region.y + region.height; ++y) {
        // A row of colours is a run of floats, r g b a after one another: converted in one straight loop.
        const float* row = &pixels_[static_cast<std::size_t>(y * width_ + region.x)].r;
        const int n = region.width * 4;
        for (int i = 0; i < n; ++i)
            o[i] = byte(row[i]);
        o += n;
    }
}

int Texture2D::Index(int x, int y) const {
    return Wrap(y, height_, wrapMode) * width_ + Wrap(x, width_, wrapMode);
}

Color Texture2D::GetPixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(Index(x, y))];
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    const int i = Index(x, y);
    pixels_[static_cast<std::size_t>(i)] = color;
    Touch(i);
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != pixels_.size()) return false;
    pixels_ = pixels;
    dirtyMinX_ = dirtyMinY_ = 0;
    dirtyMaxX_ = width_ - 1;
    dirtyMaxY_ = height_ - 1;
    return true;
}

Color Texture2D::Sample(float u, float v) const {
    // Pixel centres sit at half steps: with a width of 4, u = 0.5 gives 1.5, an equal blend of
    // pixels 1 and 2.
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
    // Neighbours past the edge follow wrapMode, so Repeat blends the last column with the first.
    const Color bottom = mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color top = mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return mix(bottom, top, ty);
}
