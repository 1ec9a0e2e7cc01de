/*
 * Turns one string with markup into a list of styled runs in a single left-to-right pass. Plain
 * characters gather in a buffer; a recognised tag first closes that buffer as a run in the style
 * so far, then changes the style for what follows. Colours and sizes are kept on stacks and bold
 * as a counter, so each closing tag undoes the latest opening tag of its own kind, whatever order
 * the kinds were nested in.
 */
#include "frontend/RichText.h"

#include <charconv>
#include <optional>

namespace {

// Takes the value after "color=", with or without double quotes around it. Names must match
// exactly, lower case included; anything else gives nullopt, and the caller then shows the tag as
// text.
std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        unsigned value = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 16);
        // from_chars stops quietly at the first character that is not hex, so the end must be
        // checked too: "12zz56" would otherwise pass as 0x12.
        if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
        // Six digits get an opaque alpha, so both lengths unpack alike: ff8000 becomes ff8000ff,
        // read as 255, 128, 0, 255.
        if (v.size() == 6) value = (value << 8) | 0xffu;
        return Color::Rgb(static_cast<int>((value >> 24) & 0xff), static_cast<int>((value >> 16) & 0xff),
                          static_cast<int>((value >> 8) & 0xff), static_cast<int>(value & 0xff));
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"red", Color::Rgb(255, 0, 0)},      {"green", Color::Rgb(0, 128, 0)},
        {"blue", Color::Rgb(0, 0, 255)},     {"white", Color::Rgb(255, 255, 255)},
        {"black", Color::Rgb(0, 0, 0)},      {"yellow", Color::Rgb(255, 255, 0)},
        {"orange", Color::Rgb(255, 165, 0)}, {"grey", Color::Rgb(128, 128, 128)},
        {"gray", Color::Rgb(128, 128, 128)}};
    for (const Named& n : kNames)
        if (n.name == v) return n.color;
    return std::nullopt;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, float baseSize,
                                   bool baseBold, bool richText) {
    std::vector<TextRun> runs;
    // The base style stays at the bottom of each stack and is never popped, so back() is valid
    // even after surplus closing tags.
    std::vector<Color> colors{baseColor};
    std::vector<float> sizes{baseSize};
    int bold = baseBold ? 1 : 0;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        runs.push_back({current, colors.back(), sizes.back(), bold > 0});
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (richText && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.starts_with("color=")) {
                    if (auto c = ParseColor(tag.substr(6))) {
                        flush();
                        colors.push_back(*c);
                    } else {
                        known = false;
                    }
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b") {
                    flush();
                    // With a bold base the count starts at 1 and stops there, so a stray closing
                    // tag cannot make the base text thin.
                    if (bold > (baseBold ? 1 : 0)) --bold;
                } else if (tag == "i" || tag == "/i") {
                    // Italic has no face of its own here; the text reads the same upright.
                } else if (tag.starts_with("size=")) {
                    float size = 0.0f;
                    const std::string_view v = tag.substr(5);
                    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
                    if (ec == std::errc() && end == v.data() + v.size() && size > 0) {
                        flush();
                        sizes.push_back(size);
                    } else {
                        known = false;
                    }
                } else if (tag == "/size") {
                    flush();
                    if (sizes.size() > 1) sizes.pop_back();
                } else {
                    known = false;
                }
                // A known tag is skipped up to its '>'. For an unknown one only the '<' is added
                // below and the scan goes on right behind it, so a valid tag further along is
                // still found.
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        current += text[i];
    }
    flush();
    return runs;
}
