#pragma once
// The pictures of a whole run for a person to look through (`roadstop --shots DIR`): each scene as it
// is first shown, and each level-unlocked screen as it is first shown, named in the order they came:
// 001-Consent.png, 002-Splash.png, ..., 005-level-2.png (the shop level just unlocked),
// 006-Gameplay.png (the reload after the unlock show). A service of the runtime: it sees each load,
// and after each frame's updates decides whether that frame is one to keep; the window asks it
// (TakeShot) before the frame is shown.
//
// A picture is of the first frame with a clear view: no full-screen advert card (the advert
// provider's), no in-house advert panel, no gameplay "Loading…" card over the game and no panel of
// the scene still fading in (the consent question). Those come with a load and a level-up and go
// within seconds, so a picture waits for them, at most kMaxWaitFrames frames (kMaxLevelWaitFrames
// for a level screen), then is taken as the view stands. A level screen that goes before the view
// clears still has its picture (of the frame after it went), so no level is missing from the list.
// Panels of the game itself (the market, the fuel order) are what the player sees: a level-up while
// one is open is pictured under it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"

class PanelFadeIn;

class SceneShots : public RuntimeService {
public:
    static constexpr int kMaxWaitFrames = 1800;
    // A level screen's picture waits less: the unlock show reloads the scene 8.1 s after it began,
    // and a picture still waiting then would be lost.
    static constexpr int kMaxLevelWaitFrames = 240;

    explicit SceneShots(std::filesystem::path folder);

    void SceneLoaded(Scene& scene) override;
    void AfterLateUpdate(float deltaTime) override;

    // The file to write the frame just stepped to, once; empty when it is no frame to keep.
    std::filesystem::path TakeShot();
    // Pictures handed out so far.
    int count() const { return count_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path Next(std::string_view what);
    bool ViewCovered();
    static bool Shown(Ref<GameObject>& cached, std::string_view name);

    std::filesystem::path folder_;
    int count_ = 0;
    // The pictures waiting for a clear view ("" for none), and how many frames each has waited.
    std::string scene_, level_;
    int sceneWaited_ = 0, levelWaited_ = 0;
    Ref<GameObject> levelScreen_;
    bool levelShown_ = false;
    Ref<GameObject> inHousePanel_, loadingCard_;
    std::vector<Ref<PanelFadeIn>> fades_;  // the loaded scene's
    std::filesystem::path shot_;
};
