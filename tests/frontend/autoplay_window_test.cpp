// The autoplay player in the window: the window hands it its frames, it plays from the consent
// question on, and the window lets go of the game only after the game has shut down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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
    const std::string command =
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" ROADSTOP_BINARY "' --data-dir '" +
        (folder / "data").string() + "' --quiet --autoplay --seconds 4 > '" + out.string() + "' 2>/dev/null";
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
    fs::remove_all(folder);
}

// The window's own keyboard, mouse and pads play no part while the autoplay drives: it walks the
// player with the walk stick, which the window must not set back to the keys held (none) each frame.
TEST(AutoplayWindow, WalksAndServesACarInTheWindow) {
    const fs::path folder =
        fs::temp_directory_path() / ("roadstop-autoplay-walk-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    std::ofstream(folder / "data" / "preferences.json")
        << R"({"FIRST_TIME":1,"TutorialFinish":1,"UserConsent":1,"C_LEVEL":1,"C_CASH":1000,)"
           R"("normal":100,"highoctane":100,"diesel":100})";
    const fs::path out = folder / "out.txt";
    const std::string command =
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" ROADSTOP_BINARY "' --data-dir '" +
        (folder / "data").string() + "' --quiet --autoplay --ads off --scene Gameplay --seconds 60 > '" +
        out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "roadstop failed";
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch cars;
    const std::string summary = text.str();
    ASSERT_TRUE(std::regex_search(summary, cars, std::regex("cars ([0-9]+)"))) << summary;
    EXPECT_GE(std::stoi(cars[1]), 1) << summary;
    fs::remove_all(folder);
}

}  // namespace
