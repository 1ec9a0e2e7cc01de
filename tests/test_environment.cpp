// What every test starts from. Each test process gets its own empty data folder, so nothing a test
// saves (the stock file, the preferences) ever lands in the player's real one; and before each test
// the few process-wide states (the preference store, the log capture, the money locale, scripted
// random draws) are put back, so no test resets them by hand and none leaks into the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

namespace {

class DataFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadstop-tests-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            folder_ = made;
            Application::SetPersistentDataPath(folder_);
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
};

class FreshStateListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        Prefs::Reset();
        Debug::SetConsoleEcho(false);
        Debug::ClearCaptured();
        Format::SetLocale("en_US");
        Random::ClearScript();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DataFolderEnvironment);
const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
    return true;
}();

}  // namespace
