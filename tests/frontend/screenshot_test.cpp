// The real program in a real (offscreen) window: the gameplay scene is drawn, and the head-up
// display's cash text appears where its rect says. Runs without a display or a GPU: SDL's offscreen
// video driver on Mesa's EGL and llvmpipe.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/ui/UiLayout.h"
#include "scenes/Scenes.h"
#include "scenes/UiBuilder.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

bool Load(const fs::path& file, Picture& out) {
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &out.width, &out.height, &channels, 3);
    if (!data) return false;
    out.rgb.assign(data,
                   data + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    stbi_image_free(data);
    return true;
}

bool Near(glm::ivec3 a, const Color& c, int tolerance) {
    const glm::ivec3 b{static_cast<int>(c.r * 255.0f), static_cast<int>(c.g * 255.0f),
                       static_cast<int>(c.b * 255.0f)};
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("roadstop-shot-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The cash text's rect in a window of this size, from the gameplay scene as it is built.
    UIRectArea CashRect(glm::vec2 window) {
        Debug::SetConsoleEcho(false);
        Prefs::Reset();
        Format::SetLocale("en_US");
        Runtime rt;
        RegisterGameScenes(rt);
        rt.LoadSceneNow("Gameplay");
        GameObject* cash = rt.activeScene().FindAny("CashText");
        EXPECT_NE(cash, nullptr);
        return ui_layout::ElementWindowRect(*cash->GetComponent<UIRect>(), window);
    }

    fs::path folder;
};

TEST_F(ScreenshotTest, TheGameplaySceneIsDrawnWithTheCashTextInItsPlace) {
    const fs::path shot = folder / "gameplay.png";
    const std::string command =
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" ROADSTOP_BINARY "' --data-dir '" +
        (folder / "data").string() + "' --locale en_US --quiet --scene Gameplay --frames 75 --screenshot '" +
        shot.string() + "' > '" + (folder / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "roadstop failed; its output is in " << (folder / "out.txt");
    Picture pic;
    ASSERT_TRUE(Load(shot, pic));
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);

    // Not blank: a lit scene has many colours, and the sky above differs from the ground below.
    std::set<int> colours;
    for (int y = 0; y < pic.height; y += 3)
        for (int x = 0; x < pic.width; x += 3) {
            const glm::ivec3 c = pic.At(x, y);
            colours.insert((c.x << 16) | (c.y << 8) | c.z);
        }
    EXPECT_GT(colours.size(), 500u);

    // The cash text is drawn in its colour inside its rect, and nowhere else along the top row of badges.
    const UIRectArea rect = CashRect({1280.0f, 720.0f});
    ASSERT_GT(rect.size().x, 50.0f);
    int inside = 0, outsideTopRow = 0;
    glm::ivec2 inkMin{pic.width, pic.height}, inkMax{-1, -1};
    const int rowBottom = static_cast<int>(rect.max.y);
    for (int y = 0; y < rowBottom; ++y)
        for (int x = 0; x < pic.width; ++x) {
            if (!Near(pic.At(x, y), palette::kAccent, 40)) continue;
            if (rect.Contains({static_cast<float>(x), static_cast<float>(y)})) {
                ++inside;
                inkMin = glm::min(inkMin, glm::ivec2(x, y));
                inkMax = glm::max(inkMax, glm::ivec2(x, y));
            } else {
                ++outsideTopRow;
            }
        }
    EXPECT_GT(inside, 150) << "the cash text's green glyphs inside " << rect.min.x << "," << rect.min.y
                           << " - " << rect.max.x << "," << rect.max.y;
    EXPECT_LT(outsideTopRow, inside / 10);
    // Centred in its rect, as the label says.
    EXPECT_NEAR((inkMin.x + inkMax.x) * 0.5f, rect.center().x, rect.size().x * 0.1f);
    EXPECT_NEAR((inkMin.y + inkMax.y) * 0.5f, rect.center().y, rect.size().y * 0.25f);
}

}  // namespace
