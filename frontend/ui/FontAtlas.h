#pragma once
// The UI painter's fonts: DejaVu Sans, regular and bold, in a few pixel sizes for the canvas scale
// (UiLayout.h), in one ImGui font atlas. The first atlas is built on a worker from the painter's Init
// (ImFontAtlas needs no GL) and taken at the first frame, or built again there when the window's scale
// has changed much since; later it is rebuilt only when the scale the canvases want drifts by more than
// an eighth, so text stays crisp from 720p to 4K. The "Circle" sprite is copied into the atlas too
// (ui_draw::AtlasSprite): rings and dots drawn from it share the texts' texture, so a canvas of panels,
// rings and labels needs no draw of its own on the rasteriser. Front end only; the painter calls it in
// the render phase.
#include <future>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/ui/Draw.h"
#include "platform/render/Texture2D.h"

struct ImFont;
struct ImFontAtlas;

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The empty atlas the ImGui context is created with (ImGui::CreateContext), kept until Release.
    ImFontAtlas* Blank();
    // Starts building the first atlas on a worker, for canvases at `scale`.
    void BuildFirst(float scale);
    // Before ImGui's frame: at the first frame takes the atlas built since BuildFirst (or builds one for
    // this window's scale), later rebuilds it, and its GL texture, when the wanted scale drifted.
    void Prepare(glm::vec2 window);
    // The canvas scale the last frame painted at: the next Prepare rebuilds for it when far off.
    void Want(float scale) { wantedScale_ = scale; }
    // Waits for the worker (before the ImGui context goes); Release then drops every atlas.
    void Wait();
    void Release();
    // Once the GL texture holds the atlas, its CPU copy (tens of MiB of RGBA for all the sizes) goes;
    // the glyph tables the texts are laid out with stay.
    void DropPixelsOnceUploaded();

    // The font for text `pixels` high (the smallest size at least about that big, else the biggest),
    // and the size to draw it at.
    ImFont* FontFor(float pixels, bool bold, float& drawSize) const;
    const ui_draw::AtlasSprite& circle() const { return circle_; }
    // Counts the atlases taken into use: what was measured with an older one points at freed fonts.
    int generation() const { return generation_; }

private:
    struct FontSize {
        float pixels;
        ImFont* regular;
        ImFont* bold;
    };
    // An atlas with its sizes and the circle's rect in it (-1 when it has none).
    struct Fonts {
        std::unique_ptr<ImFontAtlas> atlas;
        std::vector<FontSize> sizes;
        float scale = 0.0f;
        bool fallback = false;  // DejaVu Sans missing: ImGui's own font
        int circle = -1;
    };
    // The caller finds `circle` on the game's thread (sprites are registered while it boots, as this
    // may run on a worker); the sprite's pixels never change.
    static Fonts Make(float scale, const TextureRef& circle);
    void Use(Fonts fonts);

    // The context's fonts point at `atlas_`; the context itself starts with the empty `blank_`.
    std::unique_ptr<ImFontAtlas> blank_, atlas_;
    // The first atlas, built on a worker from BuildFirst to the first frame.
    std::future<Fonts> first_;
    std::vector<FontSize> sizes_;
    ui_draw::AtlasSprite circle_;
    float scale_ = 0.0f;  // 0: no atlas in use yet
    float wantedScale_ = 1.0f;
    int generation_ = 0;
};
