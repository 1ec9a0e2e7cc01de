#pragma once
// A texture with its pixels kept on the CPU: behaviours read and write them (the solar panel's dirt
// mask) and call Apply() to have the front end upload them before the next frame is drawn. Headless
// runs keep the pixels and upload nothing. Textures are assets shared through shared_ptr; a material
// slot or a sprite holds one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"

class Texture2D {
public:
    // How pixel look-ups outside 0..width-1 / 0..height-1 (and texture coordinates outside 0..1) land.
    enum class WrapMode { Repeat, Clamp };
    enum class FilterMode { Point, Bilinear };

    // Every pixel starts opaque white.
    Texture2D(int width, int height);
    static std::shared_ptr<Texture2D> Create(int width, int height) {
        return std::make_shared<Texture2D>(width, height);
    }

    std::string name;
    WrapMode wrapMode = WrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixel (0, 0) is the bottom-left, as texture coordinate (0, 0). Coordinates outside the texture
    // follow wrapMode, for reads and writes alike.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Row by row from the bottom; SetPixels needs exactly width × height colours and ignores others.
    const std::vector<Color>& GetPixels() const { return pixels_; }
    bool SetPixels(const std::vector<Color>& pixels);
    // Bilinear (or point) sample at a texture coordinate, as the shader would see it.
    Color Sample(float u, float v) const;

    // Marks the pixels for upload: the front end uploads them before it next draws this texture. Only
    // the rectangle written since the last upload is sent again (a scrubbed panel's brush stroke, not
    // its whole mask).
    void Apply() { ++version_; }

    // The rectangle of pixels written since the last TakeChanged (everything after SetPixels).
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    Region changed() const;
    Region TakeChanged();
    // The pixels of `region` as RGBA8 bytes, row by row from its bottom (what the GPU is sent).
    void CopyBytes(const Region& region, std::vector<std::uint8_t>& out) const;
    // Increases with every Apply(); the front end compares it with what it uploaded last.
    std::uint64_t version() const { return version_; }
    // Unique for the life of the process, so a device-side copy can be found again.
    std::uint64_t id() const { return id_; }

private:
    int Index(int x, int y) const;
    int width_;
    int height_;
    void Touch(int index);
    std::vector<Color> pixels_;
    // Written since the last TakeChanged; min above max is nothing.
    int dirtyMinX_ = 0, dirtyMinY_ = 0, dirtyMaxX_ = -1, dirtyMaxY_ = -1;
    std::uint64_t version_ = 1;
    std::uint64_t id_;
};
using TextureRef = std::shared_ptr<Texture2D>;
