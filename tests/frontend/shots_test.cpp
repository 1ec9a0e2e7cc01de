// `roadstop --shots DIR` in a real (offscreen) window: a launch from the splash to the menu leaves
// one picture of each scene's first frame, named in order, each of the window's size, and the run
// says where they are.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> Pixels(const fs::path& file, int& width, int& height) {
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    if (!data) return {};
    std::vector<unsigned char> rgb(
        data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(data);
    return rgb;
}

TEST(WindowShots, EachScenesFirstFrameIsSavedInOrder) {
    const fs::path folder = fs::temp_directory_path() / ("roadstop-shots-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path shots = folder / "shots";
    const std::string command = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" ROADSTOP_BINARY
                                "' --data-dir '" +
                                (folder / "data").string() +
                                "' --locale en_US --quiet --network on --scene Splash --seconds 3 --shots '" +
                                shots.string() + "' > '" + (folder / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "roadstop failed; its output is in " << (folder / "out.txt");

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(shots))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"001-Splash.png", "002-MainMenu.png"}));

    int w = 0, h = 0;
    const std::vector<unsigned char> splash = Pixels(shots / "001-Splash.png", w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    const std::vector<unsigned char> menu = Pixels(shots / "002-MainMenu.png", w, h);
    ASSERT_EQ(menu.size(), splash.size());
    // Two different screens, not one picture twice.
    EXPECT_NE(menu, splash);

    std::ifstream out(folder / "out.txt");
    std::stringstream text;
    text << out.rdbuf();
    EXPECT_NE(text.str().find("screenshots: 2 in " + shots.string()), std::string::npos) << text.str();
    fs::remove_all(folder);
}

}  // namespace
