#include "app/SceneShots.h"

#include <fmt/format.h>

#include "core/PrefKeys.h"
#include "flow/PanelFadeIn.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/ads/AdService.h"

namespace {
constexpr std::string_view kLevelScreen = "LevelUnlockedScreen";
constexpr std::string_view kInHousePanel = "BigPanel";
constexpr std::string_view kLoadingCard = "FakeLoadingCanvas";
}  // namespace

SceneShots::SceneShots(std::filesystem::path folder) : folder_(std::move(folder)) {}

void SceneShots::SceneLoaded(Scene& scene) {
    // A scene whose view never cleared before the next came gives its place to the next.
    scene_ = scene.name();
    sceneWaited_ = 0;
    level_.clear();
    levelScreen_ = scene.FindAny(kLevelScreen);
    levelShown_ = false;
    inHousePanel_ = Ref<GameObject>();
    loadingCard_ = Ref<GameObject>();
    fades_.clear();
    for (auto& o : scene.objects())
        if (PanelFadeIn* fade = o->GetComponent<PanelFadeIn>()) fades_.emplace_back(fade);
}

bool SceneShots::Shown(Ref<GameObject>& cached, std::string_view name) {
    if (!cached)
        for (Scene* scene : Runtime::Current().loadedScenes())
            if (GameObject* found = scene->FindAny(name)) {
                cached = found;
                break;
            }
    const GameObject* o = cached.get();
    return o && o->activeInHierarchy();
}

bool SceneShots::ViewCovered() {
    if (AdService* adverts = Runtime::Current().Find<AdService>();
        adverts && adverts->adScreen().screen().card != AdCard::None)
        return true;
    for (const Ref<PanelFadeIn>& fade : fades_)
        if (const PanelFadeIn* f = fade.get(); f && f->isActiveAndEnabled() && f->fading()) return true;
    return Shown(inHousePanel_, kInHousePanel) || Shown(loadingCard_, kLoadingCard);
}

void SceneShots::AfterLateUpdate(float) {
    // The level screen is shown in an update; the frame that shows it first is drawn after this.
    const GameObject* screen = levelScreen_.get();
    const bool shown = screen && screen->activeInHierarchy();
    if (shown && !levelShown_) {
        level_ = fmt::format("level-{}", Prefs::GetInt(PrefKey::kLevel, 0));
        levelWaited_ = 0;
    }
    levelShown_ = shown;
    if (!scene_.empty()) {
        // A level screen coming up ends the scene's wait: the scene as it stands, then the screen.
        if (level_.empty() && ++sceneWaited_ < kMaxWaitFrames && ViewCovered()) return;
        shot_ = Next(scene_);
        scene_.clear();
        return;
    }
    if (level_.empty()) return;
    if (shown && ++levelWaited_ < kMaxLevelWaitFrames && ViewCovered()) return;
    shot_ = Next(level_);
    level_.clear();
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
