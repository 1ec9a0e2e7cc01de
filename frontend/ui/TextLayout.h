#pragma once
// How the UI painter lays a text out: its rich-text runs (RichText.h) parsed, its words measured in the
// fonts of the atlas (FontAtlas.h) at the label's size times the canvas scale, wrapped at its rect's
// width, the lines centred vertically and aligned as the text says, every word and its shadow placed in
// window pixels (y down). A text's layout is kept from frame to frame and made again only when
// something it depends on changes: its string, size, colour, alignment or rich-text flag, its rect,
// whether it is a button's caption, the canvas scale or the fonts. Front end only; the painter calls it
// in the render phase.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/RichText.h"
#include "platform/ui/UI.h"

class FontAtlas;
struct ImFont;

// A text's lines laid out in window pixels, with what they were laid out from.
struct TextLayout {
    std::string text;
    Color color;
    float fontSize = 0.0f;
    Text::Align alignment = Text::Align::Center;
    bool richText = false;
    bool inButton = false;
    UIRectArea rect;
    float scale = 0.0f;
    int fonts = -1;  // the generation of the fonts it was measured with
    std::vector<TextRun> runs;
    struct Piece {
        std::size_t run;
        std::uint32_t begin, end;  // bytes of the run's text
        ImFont* font;
        float size;
        glm::vec2 at, shadowAt;
        unsigned color, shadow;
    };
    std::vector<Piece> pieces;
    std::uint64_t paintedInFrame = 0;
};

// The layouts of the texts painted, by their Text component.
class TextLayouts {
public:
    // The layout of `text` in window rect `rect` at canvas `scale` (a button's caption when `inButton`),
    // painted in `frame`: the one kept when nothing it was made from has changed, else made again.
    const TextLayout& For(const Text& text, const UIRectArea& rect, float scale, bool inButton,
                          const FontAtlas& fonts, std::uint64_t frame);
    // The box round the words of `text` as laid out for `frame` (window pixels, y down): their advance
    // and line height. False when it was not painted in that frame.
    bool Box(const Text& text, std::uint64_t frame, UIRectArea& box) const;
    // Drops the layouts of texts not painted in `frame` (hidden, or gone).
    void Forget(std::uint64_t frame);

private:
    static void LayOut(TextLayout& layout, const FontAtlas& fonts);
    std::unordered_map<const Text*, TextLayout> texts_;
};
