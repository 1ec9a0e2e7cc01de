#pragma once
// Rich text as labels write it: <color=#rrggbb> or <color=#rrggbbaa> (or a colour name: red, green,
// blue, white, black, yellow, orange, grey), <b>, <i> and <size=N>, each closed by its </tag>, nested
// freely. A tag that is not one of these, or is not closed by '>', is shown as written, as the
// player would otherwise lose the text. Pure text work for the UI painter; no SDL or GL.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"

struct TextRun {
    std::string text;
    Color color;
    float size;
    bool bold;
};

// Splits `text` into runs of one style; untagged text gets the base style. Empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, float baseSize,
                                   bool baseBold, bool richText = true);
