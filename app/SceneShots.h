#pragma once
// The pictures of a whole run for a person to look through (`roadstop --shots DIR`): the first frame
// of every scene as it is shown, and the first frame of every level-unlocked screen, named in the
// order they came: 001-Consent.png, 002-Splash.png, ..., 005-level-2.png (the shop level just
// unlocked), 006-Gameplay.png (the reload after the unlock show). A service of the runtime: it sees
// each load, and after each frame's updates decides whether that frame is one to keep; the window
// asks it (TakeShot) before the frame is shown.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"

class SceneShots : public RuntimeService {
public:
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

    std::filesystem::path folder_;
    int count_ = 0;
    std::string loaded_;  // a scene loaded since the last frame: the next frame is its first
    Ref<GameObject> levelScreen_;
    bool levelShown_ = false;
    std::filesystem::path shot_;
};
