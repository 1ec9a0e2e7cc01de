/*
 * Builds a texture holding regular and bold glyphs at several pixel sizes together with the circle
 * sprite, and replaces it when the canvas scale moves too far. BuildFirst starts Make on another
 * thread, the first Prepare collects its result, and Use installs it as ImGui's atlas. Later
 * Prepare calls compare the wanted scale with the one in use. FontFor relies on the sizes that Use
 * installs, so Prepare has to come first.
 */
#include "frontend/ui/FontAtlas.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/render/Sprites.h"
#include "platform/ui/UiLayout.h"

namespace {

std::filesystem::path FontFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("ROADSTOP_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

// Latin text, punctuation (the non-breaking and narrow spaces some locales group digits with), the
// currency signs money can be shown with, arrows and a few symbols.
const ImWchar kWideRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF,
                               0x2190, 0x21FF, 0x25A0, 0x25FF, 0x2600, 0x26FF, 0};
// For the large sizes, where each glyph takes much room in the texture: no Latin Extended-A,
// arrows or symbols.
const ImWchar kNarrowRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x20A0, 0x20CF, 0};

}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

ImFontAtlas* FontAtlas::Blank() {
    blank_ = std::make_unique<ImFontAtlas>();
    return blank_.get();
}

void FontAtlas::BuildFirst(float scale) {
    // The sprite is looked up here, on the calling thread, before the task starts; the task uses
    // only its captured copies.
    first_ = std::async(std::launch::async,
                        [scale, circle = Sprites::Find("Circle")] { return Make(scale, circle); });
}

void FontAtlas::Prepare(glm::vec2 window) {
    if (scale_ <= 0.0f) {
        // The atlas built since Init, at the scale the screen canvases take in this window (ImGui's GL
        // back end makes its texture from it in the frame's NewFrame).
        const float scale = ui_layout::CanvasScale(window, {1920.0f, 1080.0f});
        // Taking the result empties the future, so a Prepare after Release finds none and builds
        // on the spot.
        Fonts fonts = first_.valid() ? first_.get() : Fonts{};
        // At a scale of 1.0 an atlas built for 0.9 is kept, and one built for 0.85 is made again.
        if (!fonts.atlas || std::abs(fonts.scale - scale) > 0.12f * scale)
            fonts = Make(scale, Sprites::Find("Circle"));
        Use(std::move(fonts));
        // Set to the scale really in use, which may differ a little from the computed one, so the
        // next call does not rebuild at once.
        wantedScale_ = scale_;
    } else if (std::abs(wantedScale_ - scale_) > 0.12f * scale_) {
        // The back end works on whichever atlas ImGui's IO points at, so the old texture goes
        // before Use swaps atlases and the new one is made after.
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        Use(Make(wantedScale_, Sprites::Find("Circle")));
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
}

void FontAtlas::Wait() {
    if (first_.valid()) first_.wait();
}

void FontAtlas::DropPixelsOnceUploaded() {
    // A texture id means the upload has happened. Only the CPU copy of the pixels is freed; glyph
    // metrics and texture coordinates remain.
    if (atlas_ && atlas_->TexID && (atlas_->TexPixelsAlpha8 || atlas_->TexPixelsRGBA32))
        atlas_->ClearTexData();
}

void FontAtlas::Release() {
    // The sizes point at fonts the atlas owns, so they go with it; a scale of zero makes the next
    // Prepare start afresh.
    sizes_.clear();
    atlas_.reset();
    blank_.reset();
    scale_ = 0.0f;
}

// May run off the main thread, so all it makes goes into the returned value, and reporting a
// fallback is left to Use.
FontAtlas::Fonts FontAtlas::Make(float scale, const TextureRef& circle) {
    Fonts out;
    out.atlas = std::make_unique<ImFontAtlas>();
    out.scale = scale;
    ImFontAtlas& atlas = *out.atlas;
    const std::filesystem::path folder = FontFolder();
    const std::string regular = (folder / "DejaVuSans.ttf").string();
    const std::string bold = (folder / "DejaVuSans-Bold.ttf").string();
    const bool haveFiles = std::filesystem::exists(regular) && std::filesystem::exists(bold);
    if (!haveFiles) {
        out.fallback = true;
        ImFont* f = atlas.AddFontDefault();
        out.sizes.push_back({13.0f, f, f});
    } else {
        std::vector<float> sizes;
        for (float ref : {20.0f, 28.0f, 38.0f, 52.0f, 72.0f, 100.0f, 140.0f}) {
            const float px = std::clamp(std::round(ref * scale), 10.0f, 200.0f);
            // Sizes that land within a pixel of the last are dropped. At scale 0.3 the seven
            // references give 10, 10, 11, 16, 22, 30 and 42, of which 10, 16, 22, 30 and 42 are
            // kept, in ascending order as FontFor needs.
            if (sizes.empty() || px > sizes.back() + 1.0f) sizes.push_back(px);
        }
        for (float px : sizes) {
            ImFontConfig config;
            config.OversampleH = px < 40 ? 2 : 1;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            const ImWchar* ranges = px <= 64 ? kWideRanges : kNarrowRanges;
            ImFont* r = atlas.AddFontFromFileTTF(regular.c_str(), px, &config, ranges);
            ImFont* b = atlas.AddFontFromFileTTF(bold.c_str(), px, &config, ranges);
            if (r && b) out.sizes.push_back({px, r, b});
        }
    }
    // A texel of clear round the circle, so that its edge fades out as in its own clamped texture.
    if (circle && circle->width() > 0 && circle->height() > 0)
        out.circle = atlas.AddCustomRectRegular(circle->width() + 2, circle->height() + 2);
    // The reserved rect gets its place only here, so the circle is painted afterwards, yet before
    // the RGBA copy is made from the alpha pixels.
    atlas.Build();
    if (out.circle >= 0) {
        unsigned char* alpha = nullptr;
        int atlasWidth = 0, atlasHeight = 0;
        atlas.GetTexDataAsAlpha8(&alpha, &atlasWidth, &atlasHeight);
        const ImFontAtlasCustomRect& r = *atlas.GetCustomRectByIndex(out.circle);
        if (!alpha || !r.IsPacked()) {
            out.circle = -1;
        } else {
            // The atlas's rows go down, the texture's up; the atlas is white with this alpha.
            for (int y = 0; y < r.Height; ++y)
                for (int x = 0; x < r.Width; ++x) {
                    // For a circle 64 high the rect has 66 rows: y = 0 gives ty = 64, outside and
                    // clear; y = 1 gives 63, the top row; y = 65 gives -1, clear again.
                    const int tx = x - 1, ty = circle->height() - y;
                    const bool inside = tx >= 0 && tx < circle->width() && ty >= 0 && ty < circle->height();
                    const float a = inside ? std::clamp(circle->GetPixel(tx, ty).a, 0.0f, 1.0f) : 0.0f;
                    alpha[(r.Y + y) * atlasWidth + r.X + x] =
                        static_cast<unsigned char>(std::lround(a * 255.0f));
                }
        }
    }
    // The GL back end uploads these pixels; making them here keeps that off the GL thread too.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    return out;
}

void FontAtlas::Use(Fonts fonts) {
    if (fonts.fallback)
        Debug::LogError("DejaVu Sans was not found in " + FontFolder().string() +
                        "; texts use the built-in font (install fonts-dejavu-core or set ROADSTOP_FONT_DIR)");
    // ImGui is pointed at the new atlas before the assignment below frees the old one.
    ImGui::GetIO().Fonts = fonts.atlas.get();
    atlas_ = std::move(fonts.atlas);
    sizes_ = std::move(fonts.sizes);
    scale_ = fonts.scale;
    circle_.present = fonts.circle >= 0;
    if (circle_.present) {
        const ImFontAtlasCustomRect& r = *atlas_->GetCustomRectByIndex(fonts.circle);
        const glm::vec2 texel(1.0f / static_cast<float>(atlas_->TexWidth),
                              1.0f / static_cast<float>(atlas_->TexHeight));
        // Skips the clear border: a rect at X = 10, 66 wide, gives texels 11 to 75, the circle's
        // own 64.
        circle_.uv0 = glm::vec2(r.X + 1, r.Y + 1) * texel;
        circle_.uv1 = glm::vec2(r.X + r.Width - 1, r.Y + r.Height - 1) * texel;
    }
    ++generation_;  // the texts' layouts point at the old fonts
}

// Picks the smallest size that needs at most about 5% enlarging: with 28 and 38 on hand, 29 pixels
// uses 28, but 30 uses 38 shrunk. Beyond the largest size, that one is stretched.
ImFont* FontAtlas::FontFor(float pixels, bool bold, float& drawSize) const {
    drawSize = pixels;
    for (const FontSize& f : sizes_)
        if (f.pixels >= pixels * 0.95f) return bold ? f.bold : f.regular;
    return bold ? sizes_.back().bold : sizes_.back().regular;
}
