// The autoplay player in the window: the window hands it its frames, it plays from the consent
// question on, and the window lets go of the game only after the game has shut down. With --shots it
// leaves a picture of each scene's first frame, as a windowed game does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(AutoplayWindow, PlaysInTheWindowAndEndsWithOneSummaryLine) {
    const fs::path folder =
        fs::temp_directory_path() / ("roadstop-autoplay-window-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path out = folder / "out.txt";
    const std::string command = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" ROADSTOP_BINARY
                                "' --data-dir '" +
                                (folder / "data").string() + "' --quiet --autoplay --seconds 4 --shots '" +
                                (folder / "shots").string() + "' > '" + out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "roadstop failed";
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("autoplay: game 4.0", 0), 0u) << text.str();
    EXPECT_EQ(text.str().find('\n'), text.str().size() - 1) << text.str();
    // The question was answered in the window, as a player's tap answers it.
    std::ifstream prefs(folder / "data" / "preferences.json");
    std::stringstream saved;
    saved << prefs.rdbuf();
    EXPECT_NE(saved.str().find("\"UserConsent\": 1"), std::string::npos) << saved.str();
    // Four game seconds reach the menu: its scenes' first frames, in the order they came.
    std::set<std::string> shots;
    if (fs::is_directory(folder / "shots"))
        for (const auto& entry : fs::directory_iterator(folder / "shots"))
            shots.insert(entry.path().filename().string());
    const std::set<std::string> first{"001-Consent.png", "002-Splash.png", "003-MainMenu.png"};
    EXPECT_TRUE(std::includes(shots.begin(), shots.end(), first.begin(), first.end()))
        << shots.size() << " pictures";
    fs::remove_all(folder);
}

// The window's keyboard, mouse and pads stand idle while the autoplay player walks: its walk stick and
// view reach the game. It walks to the pump and serves the tutorial's car as it does headless.
TEST(AutoplayWindow, WalksToThePumpAndServesTheFirstCar) {
    const fs::path folder =
        fs::temp_directory_path() / ("roadstop-autoplay-walk-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path out = folder / "out.txt";
    const std::string command =
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" ROADSTOP_BINARY "' --data-dir '" +
        (folder / "data").string() + "' --quiet --autoplay --seconds 45 > '" + out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "roadstop failed";
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    const std::size_t at = text.str().find(", cars ");
    ASSERT_NE(at, std::string::npos) << text.str();
    EXPECT_GE(std::atoi(text.str().c_str() + at + 7), 1) << text.str();
    std::ifstream prefs(folder / "data" / "preferences.json");
    std::stringstream saved;
    saved << prefs.rdbuf();
    EXPECT_NE(saved.str().find("\"TutorialFinish\": 1"), std::string::npos) << saved.str();
    fs::remove_all(folder);
}

}  // namespace
