#include "frontend/UiPainter.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "frontend/Renderer.h"
#include "frontend/RichText.h"
#include "frontend/UiLayout.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprites.h"

namespace {

constexpr float kPi = 3.14159265358979f;

ImU32 ToImColor(const Color& c, float alphaScale = 1.0f) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

Color Scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

ImVec2 V(glm::vec2 p) {
    return {p.x, p.y};
}

UIRectArea ToWindowAt(const UIRectArea& r, glm::vec2 origin, float scale) {
    UIRectArea w;
    w.min = {origin.x + r.min.x * scale, origin.y - r.max.y * scale};
    w.max = {origin.x + r.max.x * scale, origin.y - r.min.y * scale};
    return w;
}

std::filesystem::path FontFolder() {
    if (const char* dir = std::getenv("ROADSTOP_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

// Latin text, punctuation (the non-breaking and narrow spaces some locales group digits with), the
// currency signs money can be shown with, arrows and a few symbols.
const ImWchar kWideRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF,
                               0x2190, 0x21FF, 0x25A0, 0x25FF, 0x2600, 0x26FF, 0};
const ImWchar kNarrowRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x20A0, 0x20CF, 0};

}  // namespace

bool UiPainter::Init(Renderer& renderer, std::string& error) {
    renderer_ = &renderer;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    if (!ImGui_ImplOpenGL3_Init(gl::IsEs() ? "#version 300 es" : "#version 330 core")) {
        error = "the UI painter's GL back end did not start";
        ImGui::DestroyContext();
        return false;
    }
    BuildFonts(1.0f);
    ready_ = true;
    return true;
}

void UiPainter::Shutdown() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
}

void UiPainter::BuildFonts(float scale) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    fonts_.clear();
    const std::filesystem::path folder = FontFolder();
    const std::string regular = (folder / "DejaVuSans.ttf").string();
    const std::string bold = (folder / "DejaVuSans-Bold.ttf").string();
    const bool haveFiles = std::filesystem::exists(regular) && std::filesystem::exists(bold);
    if (!haveFiles) {
        Debug::LogError("DejaVu Sans was not found in " + folder.string() +
                        "; texts use the built-in font (install fonts-dejavu-core or set ROADSTOP_FONT_DIR)");
        ImFont* f = io.Fonts->AddFontDefault();
        fonts_.push_back({13.0f, f, f});
    } else {
        std::vector<float> sizes;
        for (float ref : {20.0f, 28.0f, 38.0f, 52.0f, 72.0f, 100.0f, 140.0f}) {
            const float px = std::clamp(std::round(ref * scale), 10.0f, 200.0f);
            if (sizes.empty() || px > sizes.back() + 1.0f) sizes.push_back(px);
        }
        for (float px : sizes) {
            ImFontConfig config;
            config.OversampleH = px < 40 ? 2 : 1;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            const ImWchar* ranges = px <= 64 ? kWideRanges : kNarrowRanges;
            ImFont* r = io.Fonts->AddFontFromFileTTF(regular.c_str(), px, &config, ranges);
            ImFont* b = io.Fonts->AddFontFromFileTTF(bold.c_str(), px, &config, ranges);
            if (r && b) fonts_.push_back({px, r, b});
        }
    }
    io.Fonts->Build();
    fontScale_ = scale;
}

ImFont* UiPainter::FontFor(float pixels, bool bold, float& drawSize) const {
    drawSize = pixels;
    for (const FontSize& f : fonts_)
        if (f.pixels >= pixels * 0.95f) return bold ? f.bold : f.regular;
    return bold ? fonts_.back().bold : fonts_.back().regular;
}

void UiPainter::BeginFrame(glm::vec2 window, float deltaTime) {
    window_ = window;
    ImGuiIO& io = ImGui::GetIO();
    if (std::abs(wantedFontScale_ - fontScale_) > 0.12f * fontScale_) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        BuildFonts(wantedFontScale_);
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    io.DisplaySize = ImVec2(window.x, window.y);
    io.DeltaTime = deltaTime > 0 ? deltaTime : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    draw_ = ImGui::GetBackgroundDrawList();
    building_.clear();
}

void UiPainter::EndFrame() {
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    drawCalls_ = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        drawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(data);
    hits_.swap(building_);
    draw_ = nullptr;
}

UiPainter::Hit UiPainter::HitTest(glm::vec2 point) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (!it->rect.Contains(point)) continue;
        Hit h;
        h.kind = it->kind;
        h.button = it->button;
        h.slider = it->slider;
        h.rect = it->rect;
        // An element destroyed since the last paint no longer catches taps.
        if (h.kind == Hit::Kind::Button && !h.button) continue;
        if (h.kind == Hit::Kind::Slider && !h.slider) continue;
        return h;
    }
    return {};
}

void UiPainter::PaintScene(Runtime& runtime, const CameraPose& view) {
    // The list of canvases changes only when objects are created or destroyed.
    std::size_t objectCount = 0;
    for (Scene* s : runtime.loadedScenes())
        objectCount += s->objects().size();
    if (objectCount != canvasObjectCount_ || canvasScene_ != &runtime.activeScene()) {
        canvases_.clear();
        for (Scene* s : runtime.loadedScenes())
            for (auto& o : s->objects())
                if (auto* c = o->GetComponent<Canvas>()) canvases_.emplace_back(c);
        canvasObjectCount_ = objectCount;
        canvasScene_ = &runtime.activeScene();
    }

    struct Placed {
        Canvas* canvas;
        float depth;
        glm::vec2 center;
        float scale;
    };
    std::vector<Placed> world, screen;
    const float aspect = window_.x / std::max(1.0f, window_.y);
    const float pixelsPerUnitAtOne = window_.y / (2.0f * std::tan(glm::radians(view.fieldOfView) * 0.5f));
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->renderMode == Canvas::RenderMode::ScreenSpace) {
            screen.push_back({c, 0.0f, {}, ui_layout::CanvasScale(window_, c->referenceResolution)});
            continue;
        }
        const glm::vec3 v = Camera::WorldToViewport(view, aspect, c->transform().position());
        if (v.z <= view.nearClip) continue;
        const glm::vec2 center{v.x * window_.x, (1.0f - v.y) * window_.y};
        const float s = c->worldScale * pixelsPerUnitAtOne / v.z * c->transform().lossyScale().x;
        world.push_back({c, v.z, center, s});
    }
    std::sort(world.begin(), world.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    std::stable_sort(screen.begin(), screen.end(), [](const Placed& a, const Placed& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });

    for (const Placed& p : world) {
        UIRectArea area;
        area.max = p.canvas->referenceResolution;
        const glm::vec2 origin = p.center + glm::vec2(-area.max.x, area.max.y) * (0.5f * p.scale);
        PaintTree(p.canvas->gameObject(), area, origin, p.scale, nullptr);
    }
    float hudScale = 0.0f;
    for (const Placed& p : screen) {
        hudScale = std::max(hudScale, p.scale);
        PaintTree(p.canvas->gameObject(), ui_layout::CanvasArea(window_, p.scale), {0.0f, window_.y}, p.scale,
                  nullptr);
    }
    if (hudScale <= 0.0f) hudScale = ui_layout::CanvasScale(window_, {1920, 1080});
    lastScale_ = hudScale;
    wantedFontScale_ = hudScale;
}

void UiPainter::PaintTree(GameObject& object, const UIRectArea& parentCanvasRect, const glm::vec2& origin,
                          float scale, Button* enclosingButton) {
    if (!object.activeSelf()) return;
    UIRectArea canvasRect = parentCanvasRect;
    if (auto* r = object.GetComponent<UIRect>(); r && !object.GetComponent<Canvas>())
        canvasRect = r->Compute(parentCanvasRect);
    const UIRectArea w = ToWindowAt(canvasRect, origin, scale);
    const ImVec2 a = V(w.min), b = V(w.max);

    Button* button = object.GetComponent<Button>();
    if (button && !button->enabled()) button = nullptr;
    Button* owner = button ? button : enclosingButton;
    const bool fullWidth = w.size().x >= window_.x * 0.95f;

    if (Image* img = object.GetComponent<Image>(); img && img->enabled()) {
        Color color = img->color;
        if (button) {
            if (!button->interactable)
                color = Color{color.r * 0.55f + 0.2f, color.g * 0.55f + 0.2f, color.b * 0.55f + 0.2f,
                              color.a * 0.8f};
            else if (pressed == button)
                color = Scaled(color, 0.8f);
            else if (hovered == button)
                color = Scaled(color, 1.12f);
        }
        const float rounding =
            fullWidth ? 0.0f : std::min(std::min(w.size().x, w.size().y) * 0.2f, 16.0f * scale);
        const TextureRef sprite = Sprites::Find(img->sprite);
        bool clipped = false;
        if (img->type == Image::Type::Filled && img->fillMethod != Image::FillMethod::Radial360) {
            ImVec2 ca = a, cb = b;
            if (img->fillMethod == Image::FillMethod::Horizontal)
                cb.x = a.x + (b.x - a.x) * img->fillAmount();
            else
                ca.y = b.y - (b.y - a.y) * img->fillAmount();
            draw_->PushClipRect(ca, cb, true);
            clipped = true;
        }
        if (button && button->interactable && !fullWidth) {
            const float drop = std::max(2.0f, 5.0f * scale);
            draw_->AddRectFilled(ImVec2(a.x, a.y + drop), ImVec2(b.x, b.y + drop), IM_COL32(0, 0, 0, 70),
                                 rounding);
        }
        if (img->type == Image::Type::Filled && img->fillMethod == Image::FillMethod::Radial360) {
            const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            const float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
            const int steps = std::max(1, static_cast<int>(std::ceil(64 * img->fillAmount())));
            const float end = 2.0f * kPi * img->fillAmount();
            for (int i = 0; i < steps; ++i) {
                const float t0 = -kPi / 2 + end * static_cast<float>(i) / static_cast<float>(steps);
                const float t1 = -kPi / 2 + end * static_cast<float>(i + 1) / static_cast<float>(steps);
                draw_->AddTriangleFilled(c, ImVec2(c.x + std::cos(t0) * radius, c.y + std::sin(t0) * radius),
                                         ImVec2(c.x + std::cos(t1) * radius, c.y + std::sin(t1) * radius),
                                         ToImColor(color));
            }
        } else if (sprite) {
            const auto id =
                reinterpret_cast<ImTextureID>(static_cast<intptr_t>(renderer_->TextureFor(sprite)));
            draw_->AddImageRounded(id, a, b, ImVec2(0, 1), ImVec2(1, 0), ToImColor(color),
                                   img->sprite == "Circle" ? 0.0f : rounding);
        } else {
            draw_->AddRectFilled(a, b, ToImColor(color), rounding);
        }
        if (clipped) draw_->PopClipRect();
        building_.push_back({w, owner ? Hit::Kind::Button : Hit::Kind::Blocked, Ref<Button>(owner), {}});
    } else if (button) {
        building_.push_back({w, Hit::Kind::Button, Ref<Button>(button), {}});
    }

    if (Slider* slider = object.GetComponent<Slider>(); slider && slider->enabled()) {
        const float span = slider->maxValue - slider->minValue;
        const float t = span != 0.0f ? (slider->value() - slider->minValue) / span : 0.0f;
        const float h = w.size().y;
        const ImVec2 ta(a.x + h * 0.5f, a.y + h * 0.35f), tb(b.x - h * 0.5f, b.y - h * 0.35f);
        draw_->AddRectFilled(ta, tb, IM_COL32(16, 24, 36, 200), h * 0.15f);
        draw_->AddRectFilled(ta, ImVec2(ta.x + (tb.x - ta.x) * t, tb.y), IM_COL32(96, 200, 120, 255),
                             h * 0.15f);
        draw_->AddCircleFilled(
            ImVec2(ta.x + (tb.x - ta.x) * t, (a.y + b.y) * 0.5f), h * 0.42f,
            slider->interactable ? IM_COL32(250, 248, 240, 255) : IM_COL32(160, 160, 160, 255));
        building_.push_back({w, Hit::Kind::Slider, {}, Ref<Slider>(slider)});
    }

    if (Text* text = object.GetComponent<Text>(); text && text->enabled() && !text->text.empty())
        PaintText(*text, w, scale, owner != nullptr);

    for (Transform* child : object.transform().children())
        PaintTree(child->gameObject(), canvasRect, origin, scale, owner);

    if (paintControls && controlsAnchor == &object) {
        for (const UIRectArea& area : paintControls(*draw_, w, scale))
            building_.push_back({area, Hit::Kind::Controls, {}, {}});
    }
}

void UiPainter::PaintText(const Text& text, const UIRectArea& w, float scale, bool inButton) {
    const std::vector<TextRun> runs =
        ParseRichText(text.text, text.color, text.fontSize, inButton, text.richText);
    struct Piece {
        std::string_view text;
        const TextRun* run;
        ImFont* font;
        float size;
        float width;     // with trailing spaces
        float inkWidth;  // without them
        bool lineBreak;
    };
    std::vector<Piece> pieces;
    for (const TextRun& run : runs) {
        float size = 0.0f;
        ImFont* font = FontFor(run.size * scale, run.bold, size);
        std::string_view s = run.text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                pieces.push_back({s.substr(i, 0), &run, font, size, 0.0f, 0.0f, true});
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\n')
                ++end;
            std::size_t ink = end;
            while (end < s.size() && s[end] == ' ')
                ++end;
            const char* base = s.data();
            const float inkWidth = font->CalcTextSizeA(size, FLT_MAX, 0.0f, base + i, base + ink).x;
            const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, base + i, base + end).x;
            pieces.push_back({s.substr(i, end - i), &run, font, size, width, inkWidth, false});
            i = end;
        }
    }
    struct Line {
        std::size_t first = 0, last = 0;  // pieces [first, last)
        float width = 0.0f;
        float height = 0.0f;
    };
    std::vector<Line> lines(1);
    const float maxWidth = std::max(1.0f, w.size().x);
    float x = 0.0f;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        Line& line = lines.back();
        if (p.lineBreak || (x > 0.0f && x + p.inkWidth > maxWidth)) {
            line.last = i;
            lines.push_back(Line{i + (p.lineBreak ? 1 : 0), 0, 0.0f, 0.0f});
            x = 0.0f;
            if (p.lineBreak) continue;
        }
        Line& current = lines.back();
        current.width = x + p.inkWidth;
        x += p.width;
        current.height = std::max(current.height, p.size * 1.17f);
    }
    lines.back().last = pieces.size();
    float total = 0.0f;
    for (Line& l : lines) {
        if (l.height <= 0.0f) l.height = text.fontSize * scale * 1.17f;
        total += l.height;
    }
    float y = (w.min.y + w.max.y) * 0.5f - total * 0.5f;
    const float shadow = std::max(1.0f, 2.0f * scale);
    for (const Line& l : lines) {
        float lx = w.min.x;
        if (text.alignment == Text::Align::Center) lx = (w.min.x + w.max.x) * 0.5f - l.width * 0.5f;
        if (text.alignment == Text::Align::Right) lx = w.max.x - l.width;
        for (std::size_t i = l.first; i < l.last; ++i) {
            const Piece& p = pieces[i];
            // Glyphs of smaller runs sit on the line's baseline, not its top.
            const float py = y + (l.height - p.size * 1.17f) * 0.8f;
            const char* begin = p.text.data();
            const char* end = begin + p.text.size();
            if (!inButton)
                draw_->AddText(p.font, p.size, ImVec2(lx + shadow, py + shadow),
                               IM_COL32(0, 0, 0, static_cast<int>(90 * p.run->color.a)), begin, end);
            draw_->AddText(p.font, p.size, ImVec2(lx, py), ToImColor(p.run->color), begin, end);
            lx += p.width;
        }
        y += l.height;
    }
}

void UiPainter::PaintOverlay(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    float size = 0.0f;
    ImFont* font = FontFor(std::max(16.0f, 22.0f * lastScale_), false, size);
    float width = 0.0f;
    for (const std::string& l : lines)
        width = std::max(width, font->CalcTextSizeA(size, FLT_MAX, 0.0f, l.c_str()).x);
    const float pad = size * 0.5f;
    fg->AddRectFilled(
        ImVec2(8, 8),
        ImVec2(8 + width + pad * 2, 8 + pad * 2 + size * 1.2f * static_cast<float>(lines.size())),
        IM_COL32(0, 0, 0, 170), 6.0f);
    float y = 8 + pad;
    for (const std::string& l : lines) {
        fg->AddText(font, size, ImVec2(8 + pad, y), IM_COL32(230, 240, 255, 255), l.c_str());
        y += size * 1.2f;
    }
}
