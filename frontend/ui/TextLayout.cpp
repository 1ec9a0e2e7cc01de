/*
 * Turns a label into positioned words and keeps the result under the Text's address, so an
 * unchanged label costs a comparison rather than a layout. For finds the entry, stamps it with the
 * frame and calls LayOut when an input differs; LayOut splits the runs into words, wraps them into
 * lines, then places them. Box and Forget go by that stamp, so For must have run for a frame
 * before either is asked about it.
 */
#include "frontend/ui/TextLayout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string_view>

#include "frontend/ui/Draw.h"
#include "frontend/ui/FontAtlas.h"

const TextLayout& TextLayouts::For(const Text& text, const UIRectArea& w, float scale, bool inButton,
                                   const FontAtlas& fonts, std::uint64_t frame) {
    TextLayout& l = texts_[&text];
    l.paintedInFrame = frame;
    // A new entry holds fonts -1 while generations start at 0, so it is laid out on first use.
    // Comparing values also covers a new Text at an old one's address.
    if (l.fonts != fonts.generation() || l.text != text.text || l.color != text.color ||
        l.fontSize != text.fontSize || l.alignment != text.alignment || l.richText != text.richText ||
        l.inButton != inButton || l.rect.min != w.min || l.rect.max != w.max || l.scale != scale) {
        l.text = text.text;
        l.color = text.color;
        l.fontSize = text.fontSize;
        l.alignment = text.alignment;
        l.richText = text.richText;
        l.inButton = inButton;
        l.rect = w;
        l.scale = scale;
        l.fonts = fonts.generation();
        LayOut(l, fonts);
    }
    return l;
}

// Once per change: parse, measure the words, wrap them at the rect's width
// and place every word (and its shadow) in window pixels.
void TextLayouts::LayOut(TextLayout& l, const FontAtlas& fonts) {
    l.runs = ParseRichText(l.text, l.color, l.fontSize, l.inButton, l.richText);
    l.pieces.clear();
    struct Word {
        std::size_t run;
        std::size_t begin, end;
        ImFont* font;
        float size;
        float width;     // with trailing spaces
        float inkWidth;  // without them
        bool lineBreak;
    };
    std::vector<Word> words;
    for (std::size_t r = 0; r < l.runs.size(); ++r) {
        const TextRun& run = l.runs[r];
        float size = 0.0f;
        // `size` comes back as the size to draw at; measuring with it keeps the wrapping in step
        // with what is painted.
        ImFont* font = fonts.FontFor(run.size * l.scale, run.bold, size);
        const std::string_view s = run.text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                words.push_back({r, i, i, font, size, 0.0f, 0.0f, true});
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\n')
                ++end;
            // Spaces after a word belong to it: they push the next word along but don't count when
            // this one is fitted.
            std::size_t ink = end;
            while (end < s.size() && s[end] == ' ')
                ++end;
            const char* base = s.data();
            const float inkWidth = font->CalcTextSizeA(size, FLT_MAX, 0.0f, base + i, base + ink).x;
            const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, base + i, base + end).x;
            words.push_back({r, i, end, font, size, width, inkWidth, false});
            i = end;
        }
    }
    struct Line {
        std::size_t first = 0, last = 0;  // words [first, last)
        float width = 0.0f;
        float height = 0.0f;
    };
    std::vector<Line> lines(1);
    const UIRectArea& w = l.rect;
    const float maxWidth = std::max(1.0f, w.size().x);
    float x = 0.0f;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& p = words[i];
        Line& line = lines.back();
        // Only ink has to fit: in 100 pixels with x at 60, a word of ink 40 and width 45 stays, x
        // becomes 105 and the next word wraps. The x > 0 test lets a word wider than the rect
        // overflow its line instead of leaving an empty one before it.
        if (p.lineBreak || (x > 0.0f && x + p.inkWidth > maxWidth)) {
            line.last = i;
            lines.push_back(Line{i + (p.lineBreak ? 1 : 0), 0, 0.0f, 0.0f});
            x = 0.0f;
            if (p.lineBreak) continue;
        }
        // push_back may have moved the lines, leaving `line` dangling, so the last one is fetched
        // again.
        Line& current = lines.back();
        current.width = x + p.inkWidth;
        x += p.width;
        current.height = std::max(current.height, p.size * 1.17f);
    }
    lines.back().last = words.size();
    float total = 0.0f;
    for (Line& line : lines) {
        // A line without words, as between two newlines, still takes the label's own height: size
        // 20 at scale 1.5 gives 35.1 pixels.
        if (line.height <= 0.0f) line.height = l.fontSize * l.scale * 1.17f;
        total += line.height;
    }
    float y = (w.min.y + w.max.y) * 0.5f - total * 0.5f;
    const float shadow = std::max(1.0f, 2.0f * l.scale);
    for (const Line& line : lines) {
        float lx = w.min.x;
        if (l.alignment == Text::Align::Center) lx = (w.min.x + w.max.x) * 0.5f - line.width * 0.5f;
        if (l.alignment == Text::Align::Right) lx = w.max.x - line.width;
        for (std::size_t i = line.first; i < line.last; ++i) {
            const Word& p = words[i];
            // Glyphs of smaller runs sit on the line's baseline, not its top.
            const float py = y + (line.height - p.size * 1.17f) * 0.8f;
            const Color& color = l.runs[p.run].color;
            l.pieces.push_back({p.run,
                                static_cast<std::uint32_t>(p.begin),
                                static_cast<std::uint32_t>(p.end),
                                p.font,
                                p.size,
                                {lx, py},
                                {lx + shadow, py + shadow},
                                ui_draw::ToImColor(color),
                                IM_COL32(0, 0, 0, static_cast<int>(90 * color.a))});
            lx += p.width;
        }
        y += line.height;
    }
}
bool TextLayouts::Box(const Text& text, std::uint64_t frame, UIRectArea& box) const {
    auto it = texts_.find(&text);
    if (it == texts_.end() || it->second.paintedInFrame != frame || it->second.pieces.empty()) return false;
    const TextLayout& l = it->second;
    box.min = glm::vec2(1e9f);
    box.max = glm::vec2(-1e9f);
    for (const TextLayout::Piece& p : l.pieces) {
        // Pieces keep no width, so the word is measured again, without its trailing spaces.
        std::string_view word(l.runs[p.run].text.data() + p.begin, p.end - p.begin);
        while (!word.empty() && word.back() == ' ')
            word.remove_suffix(1);
        const float width =
            p.font->CalcTextSizeA(p.size, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x;
        box.min = glm::min(box.min, p.at);
        box.max = glm::max(box.max, p.at + glm::vec2(width, p.size));
    }
    return true;
}

void TextLayouts::Forget(std::uint64_t frame) {
    // A key may point at a destroyed Text, so only the stored stamp is read.
    std::erase_if(texts_, [&](const auto& entry) { return entry.second.paintedInFrame != frame; });
}
