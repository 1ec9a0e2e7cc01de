// Every test process gets its own empty data folder, so nothing a test saves (the stock file, the
// preferences) ever lands in the player's real one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Application.h"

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

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DataFolderEnvironment);

}  // namespace
