// The UI painter against Dear ImGui's own drawing and against a fresh painter: its filled shapes cover
// exactly the pixels ImGui's do, what it keeps from frame to frame (texts' layouts, the components it
// reads) is made again whenever what it was made from changes, and what it leaves undrawn still
// catches taps, a patience ring shows its fill where it should, and an element turned about z draws
// turned with its children. Runs in SDL's offscreen window (Mesa's
// EGL and llvmpipe), no display needed.
#include <gtest/gtest.h>

#include <imgui.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/Renderer.h"
#include "frontend/UiPainter.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/ui/UiLayout.h"
#include "scenes/UiBuilder.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

// What a frame drew: its vertices and indices, in order, and the clip rects of its draws.
struct Drawn {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    std::vector<glm::vec4> clips;
};

Drawn DrawnThisFrame() {
    Drawn d;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        d.vertices.insert(d.vertices.end(), list->VtxBuffer.begin(), list->VtxBuffer.end());
        d.indices.insert(d.indices.end(), list->IdxBuffer.begin(), list->IdxBuffer.end());
        for (const ImDrawCmd& cmd : list->CmdBuffer)
            if (cmd.ElemCount > 0)
                d.clips.emplace_back(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
    }
    return d;
}

// The first vertex where two frames differ (npos when they are the same). A difference in the
// indices or clip rects alone counts at vertex 0.
std::size_t Difference(const Drawn& got, const Drawn& want) {
    const std::size_t n = std::min(got.vertices.size(), want.vertices.size());
    for (std::size_t i = 0; i < n; ++i)
        if (std::memcmp(&got.vertices[i], &want.vertices[i], sizeof(ImDrawVert)) != 0) return i;
    if (got.vertices.size() != want.vertices.size()) return n;
    return got.indices == want.indices && got.clips == want.clips ? std::string::npos : 0;
}

glm::vec2 Pos(const Drawn& d, std::size_t vertex) {
    return {d.vertices[vertex].pos.x, d.vertices[vertex].pos.y};
}

// A GL 3.3 context in a hidden offscreen window, with the renderer the painter takes its sprites from.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        std::string missing, error;
        ASSERT_TRUE(gl::Load(missing)) << missing;
        ASSERT_TRUE(renderer.Init(error)) << error;
    }
    void TearDown() override {
        if (context) renderer.Shutdown();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // The window's pixels after `draw` drew into the UI frame of `painter` over a plain background;
    // `indices` is what it indexed.
    std::vector<unsigned char> Pixels(UiPainter& painter, const std::function<void(ImDrawList&)>& draw,
                                      int& indices) {
        gl::ClearColor(0.35f, 0.55f, 0.75f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        painter.BeginFrame({kWidth, kHeight}, 1.0f / 60.0f);
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        draw(list);
        indices = list.IdxBuffer.Size;
        painter.EndFrame();
        std::vector<unsigned char> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    static Drawn Paint(UiPainter& painter, Runtime& runtime, glm::vec2 size) {
        painter.BeginFrame(size, 1.0f / 60.0f);
        painter.PaintScene(runtime, CameraPose{});
        painter.EndFrame();
        return DrawnThisFrame();
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Renderer renderer;
};

TEST_F(PainterTest, FilledShapesCoverExactlyThePixelsOfImGuisOwn) {
    const ImU32 opaque = IM_COL32(242, 167, 38, 255), seeThrough = IM_COL32(16, 24, 36, 200),
                shadow = IM_COL32(0, 0, 0, 70);
    struct Case {
        const char* name;
        std::function<void(ImDrawList&)> imgui, ours;
        bool lessDrawn;  // the shadow's hidden part is left out
    };
    auto rect = [](glm::vec2 a, glm::vec2 b, ImU32 color, float rounding) {
        return std::pair<std::function<void(ImDrawList&)>, std::function<void(ImDrawList&)>>{
            [=](ImDrawList& d) {
                d.AddRectFilled({a.x, a.y}, {b.x, b.y}, color, rounding);
            },
            [=](ImDrawList& d) { ui_draw::FillRect(d, a, b, color, rounding); }};
    };
    auto circle = [](glm::vec2 c, float radius, ImU32 color, int segments) {
        return std::pair<std::function<void(ImDrawList&)>, std::function<void(ImDrawList&)>>{
            [=](ImDrawList& d) {
                d.AddCircleFilled({c.x, c.y}, radius, color, segments);
            },
            [=](ImDrawList& d) { ui_draw::FillCircle(d, c, radius, color, segments); }};
    };
    // A button: its shadow `drop` below it, then its body.
    auto raised = [&](glm::vec2 a, glm::vec2 b, ImU32 color, float rounding, float drop) {
        const bool hides = (color >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
        return std::pair<std::function<void(ImDrawList&)>, std::function<void(ImDrawList&)>>{
            [=](ImDrawList& d) {
                d.AddRectFilled({a.x, a.y + drop}, {b.x, b.y + drop}, shadow, rounding);
                d.AddRectFilled({a.x, a.y}, {b.x, b.y}, color, rounding);
            },
            [=](ImDrawList& d) {
                ui_draw::DropShadow(d, a, b, rounding, drop, shadow, hides);
                ui_draw::FillRect(d, a, b, color, rounding);
            }};
    };
    auto make = [](const char* name, auto pair, bool lessDrawn = false) {
        return Case{name, pair.first, pair.second, lessDrawn};
    };
    const std::vector<Case> cases = {
        make("a badge off the pixel grid", rect({20.3f, 15.7f}, {260.9f, 72.2f}, seeThrough, 10.67f)),
        make("a panel on the pixel grid", rect({40, 40}, {600, 320}, seeThrough, 16.0f)),
        make("a bar thinner than its rounding", rect({50.5f, 30.25f}, {58.5f, 300.0f}, opaque, 16.0f)),
        make("a square corner", rect({10.5f, 10.5f}, {100.2f, 60.7f}, opaque, 0.0f)),
        make("a sliver", rect({300.2f, 100.6f}, {301.1f, 101.3f}, opaque, 0.4f)),
        make("a disc of 48 sides", circle({180.4f, 200.6f}, 100.0f, seeThrough, 48)),
        make("a knob of 40 sides", circle({400.0f, 180.0f}, 42.0f, opaque, 40)),
        make("a dot", circle({500.7f, 300.2f}, 2.5f, opaque, 0)),
        make("a button at 720p", raised({400.33f, 40.67f}, {583.67f, 96.67f}, opaque, 10.67f, 3.33f), true),
        make("a button at 4K", raised({100, 60}, {580, 250}, opaque, 32.0f, 10.0f), true),
        make("a button too small to cut", raised({30.2f, 300.4f}, {60.9f, 306.4f}, opaque, 2.0f, 2.0f)),
        make("a see-through button", raised({200.5f, 120.5f}, {400.5f, 200.5f}, seeThrough, 16.0f, 5.0f)),
    };
    UiPainter painter;
    std::string error;
    ASSERT_TRUE(painter.Init(renderer, error)) << error;
    for (const Case& c : cases) {
        int imguiIndices = 0, ourIndices = 0;
        const std::vector<unsigned char> want = Pixels(painter, c.imgui, imguiIndices);
        const std::vector<unsigned char> got = Pixels(painter, c.ours, ourIndices);
        int differing = 0, firstAt = -1;
        for (std::size_t i = 0; i < got.size(); i += 4)
            if (std::memcmp(&got[i], &want[i], 4) != 0 && differing++ == 0) firstAt = static_cast<int>(i / 4);
        EXPECT_EQ(differing, 0) << c.name << ": first at " << firstAt % kWidth << ","
                                << kHeight - 1 - firstAt / kWidth;
        if (c.lessDrawn)
            EXPECT_LT(ourIndices, imguiIndices) << c.name;
        else
            EXPECT_EQ(ourIndices, imguiIndices) << c.name;
    }
    painter.Shutdown();
}

TEST_F(PainterTest, WhatThePainterKeepsIsMadeAgainWhenWhatItWasMadeFromChanges) {
    // Elements as the HUD has them, one per change below, each in a row of its own.
    struct Screen {
        Runtime runtime;
        GameObject* canvas = nullptr;
        std::vector<std::pair<GameObject*, std::function<void(GameObject&)>>> elements;
        Screen() {
            UiBuilder ui(runtime.activeScene());
            canvas = &ui.Canvas("Canvas");
            auto label = [&](const char* name, const char* text, std::function<void(Text&)> change) {
                const float row = 20.0f + 90.0f * static_cast<float>(elements.size());
                Text& t = ui.Label(name, *canvas, Place{{0, 1}, {30, -row}, {900, 80}}, text, 40.0f);
                elements.emplace_back(&t.gameObject(),
                                      [change](GameObject& o) { change(*o.GetComponent<Text>()); });
            };
            label("its string", "$1,000", [](Text& t) { t.text = "$12,345"; });
            label("its size", "Shop", [](Text& t) { t.fontSize = 30.0f; });
            label("its colour", "30/30", [](Text& t) { t.color = palette::kGold; });
            label("the colour around its tags", "Pay <color=#ff0000>$5</color> <b>now</b>",
                  [](Text& t) { t.color = palette::kAccent; });
            label("rich text turned off", "<b>Level</b> 2", [](Text& t) { t.richText = false; });
            label("its alignment", "0/6", [](Text& t) { t.alignment = Text::Align::Right; });
            label("its rect's left edge", "500", [](Text& t) {
                UIRect& r = *t.GetComponent<UIRect>();
                r.anchoredPosition.x += 45.0f;
                r.sizeDelta.x -= 45.0f;
            });
            label("its rect's width, wrapping it", "Watch an advert for gold or cash",
                  [](Text& t) { t.GetComponent<UIRect>()->sizeDelta.x = 300.0f; });
            // Components put on and taken off between two frames.
            label("an image put on", "Gold", [](Text& t) { t.gameObject().AddComponent<Image>(); });
            Runtime* rt = &runtime;
            label("its text swapped for an image", "Energy", [rt](Text& t) {
                GameObject& o = t.gameObject();
                rt->DestroyImmediate(t);
                o.AddComponent<Image>().color = palette::kButton;
            });
            Button& button =
                ui.MakeButton("Go", *canvas, Place{{1, 1}, {-30, -24}, {200, 84}}, "Settings", {});
            // The caption of a button turned off is no longer drawn as a button's.
            elements.emplace_back(runtime.activeScene().FindAny("GoLabel"),
                                  [b = &button](GameObject&) { b->SetEnabled(false); });
            runtime.Step(1.0f / 60.0f);
        }
        // The element whose rect holds a window point, for the failure message.
        std::string At(glm::vec2 p, glm::vec2 window) const {
            for (const auto& [object, change] : elements)
                if (ui_layout::ElementWindowRect(*object->GetComponent<UIRect>(), window).Contains(p))
                    return object->name;
            return "?";
        }
    };
    const glm::vec2 first{1280.0f, 720.0f};
    std::string error;
    // A painter that painted the screen for a while, then once more after `change`, against a fresh
    // one with fonts made as the first's were (with nothing shown) that paints the changed screen.
    auto check = [&](const char* what, const std::function<void(Screen&, glm::vec2&)>& change) {
        Screen screen;
        glm::vec2 size = first;
        UiPainter kept;
        ASSERT_TRUE(kept.Init(renderer, error)) << error;
        for (int i = 0; i < 3; ++i)
            Paint(kept, screen.runtime, size);
        change(screen, size);
        Paint(kept, screen.runtime, size);  // fonts for a new scale are made at the next frame
        const Drawn got = Paint(kept, screen.runtime, size);
        kept.Shutdown();

        UiPainter fresh;
        ASSERT_TRUE(fresh.Init(renderer, error)) << error;
        screen.canvas->SetActive(false);
        for (int i = 0; i < 2; ++i)
            Paint(fresh, screen.runtime, first);
        screen.canvas->SetActive(true);
        Paint(fresh, screen.runtime, size);
        const Drawn want = Paint(fresh, screen.runtime, size);
        fresh.Shutdown();
        const std::size_t at = Difference(got, want);
        EXPECT_EQ(at, std::string::npos)
            << "after a change of " << what << ", the element "
            << (at < got.vertices.size() ? screen.At(Pos(got, at), size) : "?") << " differs";
    };
    check("every element's own", [](Screen& s, glm::vec2&) {
        for (auto& [object, change] : s.elements)
            change(*object);
    });
    check("the window's size, fonts kept", [](Screen&, glm::vec2& w) { w = {1300.0f, 731.0f}; });
    check("the window's size, fonts made again", [](Screen&, glm::vec2& w) { w = {1920.0f, 1080.0f}; });
}

TEST_F(PainterTest, AnUnchangedHudIsNotBuiltAgainAndAChangeIsDrawnInTheNextFrame) {
    // A HUD with a label, a panel, a bar, a group, a button and a turned element.
    struct Screen {
        Runtime runtime;
        GameObject* canvas = nullptr;
        Text* label = nullptr;
        Image* panel = nullptr;
        Image* bar = nullptr;
        GameObject* group = nullptr;
        Button* button = nullptr;
        GameObject* turned = nullptr;
        Screen() {
            UiBuilder ui(runtime.activeScene());
            canvas = &ui.Canvas("Canvas");
            label = &ui.Label("Cash", *canvas, Place{{0, 1}, {30, -20}, {500, 80}}, "$1,000");
            panel = &ui.Panel("Panel", *canvas, Place{{0, 0}, {30, 30}, {300, 200}});
            bar = &ui.Panel("Bar", *canvas, Place{{0, 0}, {400, 30}, {400, 40}}, palette::kGold);
            bar->type = Image::Type::Filled;
            bar->SetFillAmount(0.8f);
            group = &ui.Group("Group", *canvas);
            ui.Panel("InGroup", *group, Place{{1, 0}, {-300, 300}, {200, 120}}, palette::kAccent);
            button = &ui.MakeButton("Go", *canvas, Place{{1, 1}, {-30, -24}, {200, 84}}, "Settings", {});
            Text& number = ui.Label("Number", *canvas, Place{{0.5f, 0.5f}, {0, 0}, {200, 60}}, "25");
            turned = &number.gameObject();
            runtime.Step(1.0f / 60.0f);
        }
    };
    const glm::vec2 size{1280.0f, 720.0f};
    std::string error;
    using Change = std::function<void(Screen&, UiPainter&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"a text's string", [](Screen& s, UiPainter&) { s.label->text = "$12,345"; }},
        {"a text turned off", [](Screen& s, UiPainter&) { s.label->SetEnabled(false); }},
        {"a panel's colour", [](Screen& s, UiPainter&) { s.panel->color = palette::kButton; }},
        {"a panel's rect",
         [](Screen& s, UiPainter&) { s.panel->GetComponent<UIRect>()->anchoredPosition.x = 50.0f; }},
        {"a bar's fill", [](Screen& s, UiPainter&) { s.bar->SetFillAmount(0.3f); }},
        {"a group hidden", [](Screen& s, UiPainter&) { s.group->SetActive(false); }},
        {"a turn",
         [](Screen& s, UiPainter&) {
             s.turned->transform().localRotation = glm::angleAxis(0.4f, glm::vec3(0.0f, 0.0f, 1.0f));
         }},
        {"the pointer over the button", [](Screen& s, UiPainter& p) { p.hovered = Ref<Button>(s.button); }},
        {"the button held", [](Screen& s, UiPainter& p) { p.pressed = Ref<Button>(s.button); }},
        {"the button made inactive", [](Screen& s, UiPainter&) { s.button->interactable = false; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        Screen screen;
        UiPainter kept;
        ASSERT_TRUE(kept.Init(renderer, error)) << error;
        for (int i = 0; i < 3; ++i)
            Paint(kept, screen.runtime, size);
        const std::uint64_t builds = kept.hudBuilds();
        const Drawn before = Paint(kept, screen.runtime, size);
        EXPECT_EQ(kept.hudBuilds(), builds) << "an unchanged HUD was built again";
        change(screen, kept);
        const Drawn got = Paint(kept, screen.runtime, size);
        EXPECT_EQ(kept.hudBuilds(), builds + 1);
        EXPECT_NE(Difference(got, before), std::string::npos) << "the change was not drawn";
        Paint(kept, screen.runtime, size);
        EXPECT_EQ(kept.hudBuilds(), builds + 1) << "built again after the change with nothing new";
        kept.Shutdown();

        // A fresh painter with its fonts made as the first's were draws the changed HUD the same.
        UiPainter fresh;
        ASSERT_TRUE(fresh.Init(renderer, error)) << error;
        change(screen, fresh);  // once more, for the fresh painter's pointer and held button
        screen.canvas->SetActive(false);
        for (int i = 0; i < 2; ++i)
            Paint(fresh, screen.runtime, size);
        screen.canvas->SetActive(true);
        const Drawn want = Paint(fresh, screen.runtime, size);
        fresh.Shutdown();
        EXPECT_EQ(Difference(got, want), std::string::npos);
    }
}

TEST_F(PainterTest, APatienceRingShowsItsFillFromTheTopClockwiseInTheHeadUpsOneDraw) {
    // A head-up as customers carry it: its box, the wish and the ring over its back, at 640 x 360.
    Runtime runtime;
    UiBuilder ui(runtime.activeScene());
    GameObject& canvas = ui.Canvas("Canvas");
    ui.Panel("Box", canvas, Place{{0.5f, 0.5f}, {0, 0}, {1200, 330}}, Color::Rgb(16, 24, 36, 215));
    ui.Label("Wish", canvas, Place{{0.5f, 0.5f}, {-380, 0}, {400, 90}}, "Wanna Buy: ", 40.0f);
    Image& back =
        ui.Panel("RingBack", canvas, Place{{0.5f, 0.5f}, {0, 0}, {252, 252}}, Color::Rgb(60, 70, 84));
    back.sprite = "Circle";
    Image& ring = ui.Panel("Ring", canvas, Place{{0.5f, 0.5f}, {0, 0}, {252, 252}}, Color::Rgb(96, 200, 120));
    ring.sprite = "Circle";
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    runtime.Step(1.0f / 60.0f);
    UiPainter painter;
    std::string error;
    ASSERT_TRUE(painter.Init(renderer, error)) << error;
    const glm::vec2 centre{kWidth * 0.5f, kHeight * 0.5f};
    const float radius = 252.0f / 3.0f * 0.5f;  // the canvas scale of 640 x 360 is a third
    for (float fill : {0.0f, 0.07f, 0.3f, 0.5f, 0.62f, 0.875f, 0.97f, 1.0f}) {
        ring.SetFillAmount(fill);
        gl::ClearColor(0.35f, 0.55f, 0.75f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        painter.BeginFrame({kWidth, kHeight}, 1.0f / 60.0f);
        painter.PaintScene(runtime, CameraPose{});
        painter.EndFrame();
        // Panels, rings and texts share one texture: the head-up is one draw on the rasteriser.
        EXPECT_EQ(painter.drawCalls(), 1) << "fill " << fill;
        std::vector<unsigned char> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        auto green = [&](float turn, float r) {  // turn from the top, clockwise
            const float a = turn * 2.0f * 3.14159265f;
            const int x = static_cast<int>(centre.x + r * std::sin(a));
            const int y = kHeight - 1 - static_cast<int>(centre.y - r * std::cos(a));
            return px[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4 + 1];
        };
        int wrong = 0;
        for (float turn = 0.0f; turn < 1.0f; turn += 1.0f / 72.0f) {
            const bool inside = turn < fill;
            for (float r : {0.3f * radius, 0.85f * radius}) {
                // Within two pixels of the pie's straight edges either is right.
                const float margin = 2.0f / (2.0f * 3.14159265f * r);
                const bool partial = fill > 0.0f && fill < 1.0f;
                if (std::abs(turn - fill) < margin || (partial && (turn < margin || turn > 1.0f - margin)))
                    continue;
                const unsigned char g = green(turn, r);
                if (inside ? g < 180 : g > 90) {
                    ++wrong;
                    ADD_FAILURE() << "fill " << fill << ", " << turn * 360.0f << " degrees at " << r
                                  << " pixels: green " << int(g);
                }
            }
            // Outside the disc the box shows, whatever the fill.
            EXPECT_LT(green(turn, 1.12f * radius), 60)
                << "fill " << fill << ", " << turn * 360.0f << " degrees";
        }
        if (wrong > 8) break;
    }
    painter.Shutdown();
}

TEST_F(PainterTest, ATextDrawsItsShadowFirstUnlessItsShadowIsOff) {
    Runtime runtime;
    UiBuilder ui(runtime.activeScene());
    GameObject& canvas = ui.Canvas("Canvas");
    Text& text = ui.Label("Wish", canvas, Place{{0.5f, 0.5f}, {0, 0}, {600, 90}}, "Wanna Buy: ", 40.0f);
    runtime.Step(1.0f / 60.0f);
    UiPainter painter;
    std::string error;
    ASSERT_TRUE(painter.Init(renderer, error)) << error;
    const Drawn shadowed = Paint(painter, runtime, {kWidth, kHeight});
    text.shadow = false;
    const Drawn plain = Paint(painter, runtime, {kWidth, kHeight});
    painter.Shutdown();
    ASSERT_FALSE(plain.vertices.empty());
    ASSERT_EQ(shadowed.vertices.size(), 2 * plain.vertices.size()) << "the glyphs once more, for the shadow";
    // Each word's shadow comes before it: dark, and down to the right of the word's own glyphs, which
    // are drawn as they are without the shadow.
    std::vector<ImDrawVert> shadows, own;
    for (const ImDrawVert& v : shadowed.vertices)
        ((v.col & 0x00FFFFFFu) == 0 ? shadows : own).push_back(v);
    ASSERT_EQ(shadows.size(), plain.vertices.size());
    ASSERT_EQ(own.size(), plain.vertices.size());
    EXPECT_EQ((shadowed.vertices.front().col & 0x00FFFFFFu), 0u) << "the shadow is drawn first";
    for (std::size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(&own[i], &plain.vertices[i], sizeof(ImDrawVert)), 0);
        EXPECT_GT(shadows[i].pos.x, own[i].pos.x);
        EXPECT_GT(shadows[i].pos.y, own[i].pos.y);
    }
}

TEST_F(PainterTest, AnEmptyBarStillCoversTheButtonUnderIt) {
    Runtime runtime;
    UiBuilder ui(runtime.activeScene());
    GameObject& canvas = ui.Canvas("Canvas");
    ui.MakeButton("Under", canvas, Place{{0.5f, 0.5f}, {0, 0}, {400, 100}}, "Go", {});
    Image& bar = ui.Panel("Bar", canvas, Place{{0.5f, 0.5f}, {0, 0}, {560, 40}});
    bar.type = Image::Type::Filled;
    runtime.Step(1.0f / 60.0f);
    UiPainter painter;
    std::string error;
    ASSERT_TRUE(painter.Init(renderer, error)) << error;
    const glm::vec2 size{1280.0f, 720.0f}, centre = size * 0.5f, belowBar{640.0f, 380.0f};
    for (float fill : {0.0f, 0.5f}) {
        bar.SetFillAmount(fill);
        Paint(painter, runtime, size);
        EXPECT_EQ(painter.HitTest(centre).kind, UiPainter::Hit::Kind::Blocked) << "fill " << fill;
        EXPECT_EQ(painter.HitTest(belowBar).kind, UiPainter::Hit::Kind::Button) << "fill " << fill;
    }
    painter.Shutdown();
}

TEST_F(PainterTest, AnElementTurnedAboutZDrawsTurnedAboutItsPivotWithItsChildren) {
    // A thin bar across the middle with a dot on a child at its right end, as a wheel carries its
    // numbers, and a caption below it; turned anticlockwise by a quarter, the bar stands upright, its
    // dot on top.
    Runtime runtime;
    UiBuilder ui(runtime.activeScene());
    GameObject& canvas = ui.Canvas("Canvas");
    Image& bar = ui.Panel("Bar", canvas, Place{{0.5f, 0.5f}, {0, 0}, {600, 30}}, Color::Rgb(240, 40, 40));
    ui.Panel("Dot", bar.gameObject(), Place{{0.5f, 0.5f}, {270, 0}, {60, 60}}, Color::Rgb(40, 240, 40));
    ui.Label("Caption", bar.gameObject(), Place{{0.5f, 0.5f}, {0, -120}, {300, 80}}, "WWWW", 60.0f,
             Color::Rgb(40, 40, 240));
    runtime.Step(1.0f / 60.0f);
    UiPainter painter;
    std::string error;
    ASSERT_TRUE(painter.Init(renderer, error)) << error;
    const glm::vec2 centre{kWidth * 0.5f, kHeight * 0.5f};
    std::vector<unsigned char> px;
    auto paint = [&] {
        gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        painter.BeginFrame({kWidth, kHeight}, 1.0f / 60.0f);
        painter.PaintScene(runtime, CameraPose{});
        painter.EndFrame();
        px.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    };
    // The colour channel that is lit at a window point offset from the centre (y down): 0 red, 1 green,
    // 2 blue, -1 none.
    auto at = [&](float dx, float dy) {
        const int x = static_cast<int>(centre.x + dx), y = kHeight - 1 - static_cast<int>(centre.y + dy);
        const unsigned char* p =
            &px[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
        for (int c = 0; c < 3; ++c)
            if (p[c] > 150 && p[(c + 1) % 3] < 100 && p[(c + 2) % 3] < 100) return c;
        return -1;
    };
    // The caption's glyphs fill some pixels of its box, not all: any of them lit will do.
    auto captionAt = [&](float dx, float dy) {
        for (float ox = -40.0f; ox <= 40.0f; ox += 1.0f)
            for (float oy = -6.0f; oy <= 6.0f; oy += 1.0f) {
                const glm::vec2 o = dx == 0.0f ? glm::vec2(ox, oy) : glm::vec2(oy, ox);
                if (at(dx + o.x, dy + o.y) == 2) return true;
            }
        return false;
    };
    paint();
    EXPECT_EQ(at(60, 0), 0) << "unturned: the bar lies across";
    EXPECT_EQ(at(0, -60), -1);
    EXPECT_EQ(at(90, 0), 1) << "its dot at its right end";
    EXPECT_TRUE(captionAt(0, 40)) << "its caption below it";

    bar.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    paint();
    EXPECT_EQ(at(0, -60), 0) << "above its centre";
    EXPECT_EQ(at(0, 60), 0) << "below its centre";
    EXPECT_EQ(at(60, 0), -1) << "not beside it";
    EXPECT_EQ(at(-60, 0), -1) << "not beside it";
    EXPECT_EQ(at(0, -90), 1) << "its child turned with it, to the top";
    EXPECT_EQ(at(90, 0), -1);
    EXPECT_TRUE(captionAt(40, 0)) << "its text turned with it, to the right";
    EXPECT_FALSE(captionAt(0, 40));

    // Turned about its pivot, not its centre: pivoted at its left end, the bar stands above that end.
    bar.GetComponent<UIRect>()->pivot = {0.0f, 0.5f};
    paint();
    EXPECT_EQ(at(0, -60), 0);
    EXPECT_EQ(at(0, -150), 0);
    EXPECT_EQ(at(0, 30), -1) << "nothing below the pivot";
    EXPECT_EQ(at(60, 0), -1);
    painter.Shutdown();
}

}  // namespace
