#include "app/SceneShots.h"

#include <fmt/format.h>

#include "core/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"

namespace {
constexpr std::string_view kLevelScreen = "LevelUnlockedScreen";
}  // namespace

SceneShots::SceneShots(std::filesystem::path folder) : folder_(std::move(folder)) {}

void SceneShots::SceneLoaded(Scene& scene) {
    loaded_ = scene.name();
    levelScreen_ = scene.FindAny(kLevelScreen);
    levelShown_ = false;
}

void SceneShots::AfterLateUpdate(float) {
    // The level screen is shown in an update; the frame that shows it first is drawn after this.
    const GameObject* screen = levelScreen_.get();
    const bool shown = screen && screen->activeInHierarchy();
    const bool newlyShown = shown && !levelShown_;
    levelShown_ = shown;
    if (!loaded_.empty()) {
        shot_ = Next(loaded_);
        loaded_.clear();
    } else if (newlyShown) {
        shot_ = Next(fmt::format("level-{}", Prefs::GetInt(PrefKey::kLevel, 0)));
    }
}

std::filesystem::path SceneShots::TakeShot() {
    std::filesystem::path shot;
    shot.swap(shot_);
    return shot;
}

std::filesystem::path SceneShots::Next(std::string_view what) {
    ++count_;
    return folder_ / fmt::format("{:03}-{}.png", count_, what);
}
