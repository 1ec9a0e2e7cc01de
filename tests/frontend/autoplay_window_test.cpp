// The autoplay player in the window: the window hands it its frames, it plays from the consent
// question on, and the window lets go of the game only after the game has shut down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace
