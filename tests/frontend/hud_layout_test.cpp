// The head-up display as a player first sees it, in a landscape 1280x720 window and in a phone-like
// 480x720 portrait one: every label is drawn inside its own badge or button, no label runs into another
// box or label, no two boxes half cover each other, nothing lies in the advert banner's band at the top,
// and every caption's ink is on the screenshot; nor does anything of the main menu lie in that band. The
// pictures are kept in ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "frontend/GameWindow.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/ads/AdScreen.h"
#include "platform/ui/UiLayout.h"
#include "scenes/Scenes.h"
#include "scenes/UiBuilder.h"

namespace {

namespace fs = std::filesystem;

bool Overlap(const UIRectArea& a, const UIRectArea& b) {
    // Touching edges (badges side by side) are not an overlap; a pixel of slack for rounding.
    return a.min.x < b.max.x - 1 && b.min.x < a.max.x - 1 && a.min.y < b.max.y - 1 && b.min.y < a.max.y - 1;
}
bool Inside(const UIRectArea& inner, const UIRectArea& outer) {
    return inner.min.x >= outer.min.x - 1 && inner.min.y >= outer.min.y - 1 &&
           inner.max.x <= outer.max.x + 1 && inner.max.y <= outer.max.y + 1;
}
bool IsAncestor(const GameObject& a, const GameObject& of) {
    for (const Transform* t = of.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}
std::string Describe(const std::string& name, const UIRectArea& r) {
    return name + " [" + std::to_string(static_cast<int>(r.min.x)) + "," +
           std::to_string(static_cast<int>(r.min.y)) + " - " + std::to_string(static_cast<int>(r.max.x)) +
           "," + std::to_string(static_cast<int>(r.max.y)) + "]";
}

struct Box {
    GameObject* object;
    UIRectArea rect;
};
struct Label {
    GameObject* object;
    const Text* text;
    UIRectArea ink;
};

class HudLayoutTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.width = GetParam().x;
        settings.height = GetParam().y;
        ASSERT_TRUE(game.Open("hud", settings, RegisterGameScenes));
        game.LoadGameplay();
    }
    void TearDown() override { game.Close(); }

    TestGameWindow game;
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
};

TEST_P(HudLayoutTest, EveryLabelSitsInItsOwnBoxAndCoversNoOther) {
    const glm::ivec2 size = GetParam();
    const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
    const char* keep = std::getenv("ROADSTOP_SHOT_DIR");
    const fs::path shot = (keep && *keep ? fs::path(keep) : folder) / ("hud-" + tag + ".png");
    std::string error;
    for (int i = 0; i < 3; ++i) {
        window.PumpEvents();
        ASSERT_TRUE(window.Frame(1.0f / 60.0f, i == 2 ? &shot : nullptr, error)) << error;
    }
    ASSERT_EQ(window.drawableSize(), size);

    // What the last frame showed of the display.
    GameObject* hud = runtime->activeScene().FindAny("HUD");
    ASSERT_NE(hud, nullptr);
    const glm::vec2 screen(size);
    std::vector<Box> boxes;
    std::vector<Label> labels;
    std::vector<std::string> unpainted;
    for (const auto& o : runtime->activeScene().objects()) {
        if (!o->activeInHierarchy() || !IsAncestor(*hud, *o)) continue;
        const UIRect* rect = o->GetComponent<UIRect>();
        if (!rect) continue;
        if (o->GetComponent<Image>()) boxes.push_back({o.get(), ui_layout::ElementWindowRect(*rect, screen)});
        if (const Text* t = o->GetComponent<Text>(); t && !t->text.empty()) {
            UIRectArea ink;
            if (window.painter().TextBox(*t, ink))
                labels.push_back({o.get(), t, ink});
            else
                unpainted.push_back(o->name);
        }
    }
    EXPECT_TRUE(unpainted.empty()) << "not painted: " << unpainted.front();
    ASSERT_GT(labels.size(), 10u);

    const UIRectArea whole{{0.0f, 0.0f}, screen};
    // The advert banner's band across the top is kept free.
    const UIRectArea band{
        {0.0f, 0.0f}, {screen.x, kBannerCanvasHeight * ui_layout::CanvasScale(screen, {1920.0f, 1080.0f})}};
    for (const Box& b : boxes)
        EXPECT_FALSE(Overlap(b.rect, band))
            << Describe(b.object->name, b.rect) << " under the banner at " << tag;
    for (const Label& l : labels)
        EXPECT_FALSE(Overlap(l.ink, band))
            << Describe(l.object->name, l.ink) << " under the banner at " << tag;
    for (const Label& l : labels) {
        const std::string name = Describe(l.object->name + " \"" + l.text->text + "\"", l.ink);
        EXPECT_TRUE(Inside(l.ink, whole)) << name << " runs off the " << tag << " screen";
        // Its own box: the nearest box it sits in.
        const Box* own = nullptr;
        for (const Box& b : boxes)
            if (b.object == l.object || IsAncestor(*b.object, *l.object))
                if (!own || IsAncestor(*own->object, *b.object) || own->object == b.object) own = &b;
        if (own) {
            EXPECT_TRUE(Inside(l.ink, own->rect))
                << name << " spills out of " << Describe(own->object->name, own->rect);
        }
        for (const Box& b : boxes) {
            if (b.object == l.object || IsAncestor(*b.object, *l.object)) continue;
            // A backdrop under its own box (a bar's track under the bar) is no other box.
            if (own && Inside(own->rect, b.rect)) continue;
            EXPECT_FALSE(Overlap(l.ink, b.rect))
                << name << " overlaps " << Describe(b.object->name, b.rect) << " at " << tag;
        }
        for (const Label& other : labels) {
            if (&other == &l || other.object == l.object) continue;
            EXPECT_FALSE(Overlap(l.ink, other.ink))
                << name << " overlaps the label " << Describe(other.object->name, other.ink) << " at " << tag;
        }
    }
    // Boxes lie side by side or one inside the other, never half over each other.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (!Overlap(a.rect, b.rect) || Inside(a.rect, b.rect) || Inside(b.rect, a.rect)) continue;
            ADD_FAILURE() << Describe(a.object->name, a.rect) << " and " << Describe(b.object->name, b.rect)
                          << " half cover each other at " << tag;
        }

    // The captions are on the picture: their colour is inside each caption's box.
    int width = 0, height = 0, channels = 0;
    unsigned char* rgb = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(glm::ivec2(width, height), size);
    const glm::ivec3 want{static_cast<int>(palette::kCaption.r * 255),
                          static_cast<int>(palette::kCaption.g * 255),
                          static_cast<int>(palette::kCaption.b * 255)};
    int captions = 0;
    for (const Label& l : labels) {
        if (l.text->color != palette::kCaption) continue;
        ++captions;
        int ink = 0;
        for (int y = static_cast<int>(l.ink.min.y); y < static_cast<int>(l.ink.max.y); ++y)
            for (int x = static_cast<int>(l.ink.min.x); x < static_cast<int>(l.ink.max.x); ++x) {
                const unsigned char* p = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
                const glm::ivec3 d = glm::abs(glm::ivec3(p[0], p[1], p[2]) - want);
                ink += d.x < 30 && d.y < 30 && d.z < 30;
            }
        EXPECT_GT(ink, 8) << l.object->name << " is not drawn at " << tag;
    }
    stbi_image_free(rgb);
    EXPECT_GE(captions, 5) << "the numbers' captions";
}

// The main menu keeps the banner's band free too: none of its elements lies in it (its backdrop, the
// canvas itself, aside).
TEST_P(HudLayoutTest, TheMenuLeavesTheBannersBandFree) {
    const glm::vec2 screen(GetParam());
    runtime->LoadSceneNow("MainMenu");
    ASSERT_TRUE(game.Frames(2));
    GameObject* menu = runtime->activeScene().FindAny("MenuCanvas");
    ASSERT_NE(menu, nullptr);
    const UIRectArea band{
        {0.0f, 0.0f}, {screen.x, kBannerCanvasHeight * ui_layout::CanvasScale(screen, {1920.0f, 1080.0f})}};
    int checked = 0;
    for (const auto& o : runtime->activeScene().objects()) {
        if (!o->activeInHierarchy() || !IsAncestor(*menu, *o)) continue;
        const UIRect* rect = o->GetComponent<UIRect>();
        if (!rect || !(o->GetComponent<Image>() || o->GetComponent<Text>())) continue;
        const UIRectArea r = ui_layout::ElementWindowRect(*rect, screen);
        ++checked;
        EXPECT_FALSE(Overlap(r, band)) << Describe(o->name, r) << " under the banner";
    }
    EXPECT_GT(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Windows, HudLayoutTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(480, 720)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
